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
    connect(&m_pageTimer, &QTimer::timeout, this, &ItemPageCapture::pageTimeUp);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { judgeWall([this] { read(Reading::Poll); }); });
}

bool ItemPageCapture::holdsDescriptionArea(std::string_view markup)
{
    return markup.find(DescriptionStartMarker) != std::string_view::npos;
}

bool ItemPageCapture::descriptionHasAddresses(std::string_view description)
{
    return description.find("//") != std::string_view::npos;
}

void ItemPageCapture::start(const QUrl& address)
{
    m_address = address.toString();
    m_step = Step::WaitingForPage;
    connect(m_pane, &QObject::destroyed, this, [this] { end(Outcome::Abandoned); });
    m_pane->navigate(m_address);
    if (m_step != Step::WaitingForPage)
        return;
    connect(m_pane, &BrowserPane::loadStateChanged, this, &ItemPageCapture::checkLoad);
    m_pageTimer.start(m_settings.pageLimit);
    checkLoad();
}

void ItemPageCapture::stop()
{
    if (m_step == Step::Ended || m_step == Step::Idle || m_writing)
        return;
    // Ended first: the pane's stop reports a load state that must not move it on.
    end(Outcome::Stopped);
    if (m_pane)
        m_pane->stop();
}

void ItemPageCapture::drop()
{
    // The target's own change, as the capture writes it, moves nothing on.
    if (m_step != Step::Ended && m_step != Step::Idle && !m_writing)
        end(Outcome::Dropped);
}

void ItemPageCapture::checkLoad()
{
    if (m_step != Step::WaitingForPage || !m_pageTimer.isActive() || m_pane->busy())
        return;
    pageLoaded();
}

void ItemPageCapture::pageTimeUp()
{
    if (m_step != Step::WaitingForPage)
        return;
    // Captured as it stands: what has arrived may hold the description already.
    m_timedOut = true;
    m_pane->stop();
    judgeWall([this] { read(Reading::AfterLoad); });
}

void ItemPageCapture::pageLoaded()
{
    m_pageTimer.stop();
    // A login page comes after a redirect, and a slider page may come with an error
    // status: either is named as what it is, before the load's failure.
    const QString failure = m_pane->loadFailure();
    judgeWall([this, failure] {
        if (!failure.isEmpty())
            fail(std::string(PageFailedUtf8) + m_address.toStdString() + "（" + failure.toStdString() + "）");
        else
            read(Reading::AfterLoad);
    });
}

void ItemPageCapture::judgeWall(std::function<void()> noWall)
{
    const quint64 asked = ++m_reading;
    m_pageTimer.stop();
    m_pane->readWallSigns(m_settings.answerLimit, this,
                          [this, asked, noWall = std::move(noWall)](const PageWallSigns& signs) {
                              if (asked != m_reading || m_step == Step::Ended)
                                  return;
                              m_wall = JudgePageWall(signs);
                              if (m_wall == PageWall::None)
                                  noWall();
                              else
                                  end(Outcome::Walled, QString::fromStdString(signs.address));
                          });
}

void ItemPageCapture::read(Reading reading)
{
    const quint64 asked = ++m_reading;
    // No load step reacts to the pane's news any more: only the read's answer counts.
    m_pageTimer.stop();
    m_pane->readRootMarkup(m_settings.answerLimit, this, [this, asked, reading](const DocumentReading& answer) {
        if (asked == m_reading && m_step != Step::Ended)
            readingArrived(reading, answer);
    });
}

void ItemPageCapture::readingArrived(Reading reading, const DocumentReading& answer)
{
    if (!answer.failure.isEmpty()) {
        fail(answer.failure.toStdString());
        return;
    }
    std::optional<std::string> markup;
    if (answer.markup)
        markup = m_codePage.fromUtf16(Utf16Of(*answer.markup));
    if (reading == Reading::Poll) {
        polledMarkup(std::move(markup));
        return;
    }
    if (markup) {
        firstMarkup(std::move(*markup));
    } else if (m_timedOut) {
        fail(std::string(PageTooSlowUtf8) + m_address.toStdString());
    } else {
        end(Outcome::NoDocument);
    }
}

void ItemPageCapture::firstMarkup(std::string markup)
{
    m_markup = std::move(markup);
    m_description = CutItemDescription(m_markup, m_codePage);
    // Marketplaces fill the description by script after the page has loaded, some
    // only once it is scrolled into view: while its area is there but holds no
    // address yet, the live page is read again until it does or its time is up.
    if (m_timedOut || m_settings.descriptionLimit <= std::chrono::milliseconds::zero() ||
        !holdsDescriptionArea(m_markup) || descriptionHasAddresses(m_description)) {
        conclude();
        return;
    }
    m_step = Step::WaitingForDescription;
    m_pane->revealElement(DescriptionAreaId);
    m_descriptionDeadline = QDeadlineTimer(m_settings.descriptionLimit);
    emit waitingForDescription();
    schedulePoll();
}

void ItemPageCapture::polledMarkup(std::optional<std::string> markup)
{
    // The wait follows the document shown: while the page goes to another one there
    // is none for a moment, and the wait goes on for the next.
    m_documentShown = markup.has_value();
    if (markup) {
        m_markup = std::move(*markup);
        m_description = CutItemDescription(m_markup, m_codePage);
        if (descriptionHasAddresses(m_description)) {
            conclude();
            return;
        }
    }
    if (!m_descriptionDeadline.hasExpired())
        schedulePoll();
    else if (m_documentShown)
        fail(std::string(DescriptionNotFilledUtf8) + m_address.toStdString());
    else
        end(Outcome::NoDocument);
}

void ItemPageCapture::schedulePoll()
{
    const auto remaining = std::chrono::milliseconds(std::max<qint64>(0, m_descriptionDeadline.remainingTime()));
    m_pollTimer.start(std::min(m_settings.descriptionPoll, remaining));
}

void ItemPageCapture::conclude()
{
    if (m_timedOut && (!holdsDescriptionArea(m_markup) || m_description.empty())) {
        fail(std::string(PageTooSlowUtf8) + m_address.toStdString());
        return;
    }
    m_writing = true;
    try {
        const int maximum = ProgressMaximumFor(m_target.codeAreaLength());
        m_target.setProgressMaximum(maximum);
        for (int position = 0; position <= maximum; ++position)
            m_target.setProgressPosition(position);
        m_target.setCodeArea(m_description);
    } catch (const std::exception& error) {
        m_writing = false;
        fail(error.what());
        return;
    }
    m_writing = false;
    end(Outcome::Captured);
}

void ItemPageCapture::fail(const std::string& utf8Reason) { end(Outcome::Failed, QString::fromStdString(utf8Reason)); }

void ItemPageCapture::end(Outcome outcome, const QString& failure)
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
