#include "ItemPageCapture.h"

#include "CaptureTarget.h"
#include "CaptureTexts.h"
#include "extract/CodePage.h"
#include "extract/ItemPageCut.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace pixtrawl {

namespace {

// The element the description's start marker belongs to.
const QString DescriptionAreaId = QString::fromLatin1(DescriptionElementId.data(), std::ssize(DescriptionElementId));

std::u16string_view Utf16Of(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

int ProgressMaximumFor(std::size_t length)
{
    if (length > static_cast<std::size_t>(INT_MAX))
        throw std::range_error("Progress bar maximum " + std::to_string(length) + " is out of range");
    return static_cast<int>(length);
}

} // namespace

ItemPageCapture::ItemPageCapture(BrowserPane& pane, CaptureTarget& target, const CodePage& codePage,
                                 CaptureSettings settings, QObject* parent)
    : QObject(parent), m_pane(&pane), m_target(target), m_codePage(codePage), m_settings(settings)
{
    m_pageTimer.setSingleShot(true);
    m_pollTimer.setSingleShot(true);
    connect(&m_pageTimer, &QTimer::timeout, this, &ItemPageCapture::PageTimeUp);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { Read(Reading::Poll); });
}

bool ItemPageCapture::HoldsDescriptionArea(std::string_view markup)
{
    return markup.find(DescriptionStartMarker) != std::string_view::npos;
}

bool ItemPageCapture::DescriptionHasAddresses(std::string_view description)
{
    return description.find("//") != std::string_view::npos;
}

void ItemPageCapture::Start(const QUrl& address)
{
    m_address = address.toString();
    m_step = Step::WaitingForPage;
    connect(m_pane, &QObject::destroyed, this, [this] { End(Outcome::Abandoned); });
    m_pane->Navigate(m_address);
    if (m_step != Step::WaitingForPage)
        return;
    connect(m_pane, &BrowserPane::LoadStateChanged, this, &ItemPageCapture::CheckLoad);
    m_pageTimer.start(m_settings.pageLimit);
    CheckLoad();
}

void ItemPageCapture::Stop()
{
    if (m_step == Step::Ended || m_step == Step::Idle || m_writing)
        return;
    // Ended first: the pane's stop reports a load state that must not move it on.
    End(Outcome::Stopped);
    if (m_pane)
        m_pane->Stop();
}

void ItemPageCapture::Drop()
{
    // The target's own change, as the capture writes it, moves nothing on.
    if (m_step != Step::Ended && m_step != Step::Idle && !m_writing)
        End(Outcome::Dropped);
}

void ItemPageCapture::CheckLoad()
{
    if (m_step != Step::WaitingForPage || !m_pageTimer.isActive() || m_pane->Busy())
        return;
    PageLoaded();
}

void ItemPageCapture::PageTimeUp()
{
    if (m_step != Step::WaitingForPage)
        return;
    // Captured as it stands: what has arrived may hold the description already.
    m_timedOut = true;
    m_pane->Stop();
    Read(Reading::AfterLoad);
}

void ItemPageCapture::PageLoaded()
{
    m_pageTimer.stop();
    if (const QString failure = m_pane->LoadFailure(); !failure.isEmpty()) {
        Fail(std::string(PageFailedUtf8) + m_address.toStdString() + "（" + failure.toStdString() + "）");
        return;
    }
    Read(Reading::AfterLoad);
}

void ItemPageCapture::Read(Reading reading)
{
    const quint64 asked = ++m_reading;
    // No load step reacts to the pane's news any more: only the read's answer counts.
    m_pageTimer.stop();
    m_pane->ReadRootMarkup(m_settings.answerLimit, this, [this, asked, reading](const DocumentReading& answer) {
        if (asked == m_reading && m_step != Step::Ended)
            ReadingArrived(reading, answer);
    });
}

void ItemPageCapture::ReadingArrived(Reading reading, const DocumentReading& answer)
{
    if (!answer.failure.isEmpty()) {
        Fail(answer.failure.toStdString());
        return;
    }
    std::optional<std::string> markup;
    if (answer.markup)
        markup = m_codePage.FromUtf16(Utf16Of(*answer.markup));
    if (reading == Reading::Poll) {
        PolledMarkup(std::move(markup));
        return;
    }
    if (markup) {
        FirstMarkup(std::move(*markup));
    } else if (m_timedOut) {
        Fail(std::string(PageTooSlowUtf8) + m_address.toStdString());
    } else {
        End(Outcome::NoDocument);
    }
}

void ItemPageCapture::FirstMarkup(std::string markup)
{
    m_markup = std::move(markup);
    m_description = CutItemDescription(m_markup, m_codePage);
    // Marketplaces fill the description by script after the page has loaded, some
    // only once it is scrolled into view: while its area is there but holds no
    // address yet, the live page is read again until it does or its time is up.
    if (m_timedOut || m_settings.descriptionLimit <= std::chrono::milliseconds::zero() ||
        !HoldsDescriptionArea(m_markup) || DescriptionHasAddresses(m_description)) {
        Conclude();
        return;
    }
    m_step = Step::WaitingForDescription;
    m_pane->RevealElement(DescriptionAreaId);
    m_descriptionDeadline = QDeadlineTimer(m_settings.descriptionLimit);
    emit waitingForDescription();
    SchedulePoll();
}

void ItemPageCapture::PolledMarkup(std::optional<std::string> markup)
{
    // The wait follows the document shown: while the page goes to another one there
    // is none for a moment, and the wait goes on for the next.
    m_documentShown = markup.has_value();
    if (markup) {
        m_markup = std::move(*markup);
        m_description = CutItemDescription(m_markup, m_codePage);
        if (DescriptionHasAddresses(m_description)) {
            Conclude();
            return;
        }
    }
    if (!m_descriptionDeadline.hasExpired())
        SchedulePoll();
    else if (m_documentShown)
        Fail(std::string(DescriptionNotFilledUtf8) + m_address.toStdString());
    else
        End(Outcome::NoDocument);
}

void ItemPageCapture::SchedulePoll()
{
    const auto remaining = std::chrono::milliseconds(std::max<qint64>(0, m_descriptionDeadline.remainingTime()));
    m_pollTimer.start(std::min(m_settings.descriptionPoll, remaining));
}

void ItemPageCapture::Conclude()
{
    if (m_timedOut && (!HoldsDescriptionArea(m_markup) || m_description.empty())) {
        Fail(std::string(PageTooSlowUtf8) + m_address.toStdString());
        return;
    }
    m_writing = true;
    try {
        const int maximum = ProgressMaximumFor(m_target.CodeAreaLength());
        m_target.SetProgressMaximum(maximum);
        for (int position = 0; position <= maximum; ++position)
            m_target.SetProgressPosition(position);
        m_target.SetCodeArea(m_description);
    } catch (const std::exception& error) {
        m_writing = false;
        Fail(error.what());
        return;
    }
    m_writing = false;
    End(Outcome::Captured);
}

void ItemPageCapture::Fail(const std::string& utf8Reason) { End(Outcome::Failed, QString::fromStdString(utf8Reason)); }

void ItemPageCapture::End(Outcome outcome, const QString& failure)
{
    if (m_step == Step::Ended)
        return;
    m_step = Step::Ended;
    m_pageTimer.stop();
    m_pollTimer.stop();
    ++m_reading;
    if (m_pane)
        m_pane->disconnect(this);
    emit finished(outcome, failure);
}

} // namespace pixtrawl
