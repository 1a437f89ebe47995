#include "ItemPageCapture.h"

#include "CaptureTexts.h"
#include "DescriptionContainers.h"
#include "extract/CodePage.h"
#include "extract/ItemPageCut.h"

#include <algorithm>

namespace pixtrawl {

namespace {

// The element the description's start marker belongs to.
const QString DescriptionAreaId = QString::fromLatin1(DescriptionElementId.data(), std::ssize(DescriptionElementId));

std::u16string_view Utf16Of(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

} // namespace

ItemPageCapture::ItemPageCapture(BrowserPane& pane, const CodePage& codePage, CaptureSettings settings, QObject* parent)
    : QObject(parent), m_pane(&pane), m_codePage(codePage), m_settings(settings)
{
    m_pageTimer.setSingleShot(true);
    m_pollTimer.setSingleShot(true);
    connect(&m_pageTimer, &QTimer::timeout, this, &ItemPageCapture::pageTimeUp);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { judgeWall([this] { read(Reading::Poll); }); });
}

bool ItemPageCapture::holdsDescriptionArea(std::string_view markup)
{
    return markup.find(DescriptionIdAttribute) != std::string_view::npos;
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
    if (m_step == Step::Ended || m_step == Step::Idle)
        return;
    // Ended first: the pane's stop reports a load state that must not move it on.
    end(Outcome::Stopped);
    if (m_pane)
        m_pane->stop();
}

void ItemPageCapture::drop()
{
    if (m_step != Step::Ended && m_step != Step::Idle)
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
    // The first read asks for the data objects too: they tell the structure.
    const auto answered = [this, asked, reading](const DocumentReading& answer) {
        if (asked == m_reading && m_step != Step::Ended)
            readingArrived(reading, answer);
    };
    if (reading == Reading::AfterLoad)
        m_pane->readItemPage(m_settings.answerLimit, this, answered);
    else
        m_pane->readMarkupWithShadowRoots(m_settings.answerLimit, this, answered);
}

void ItemPageCapture::readingArrived(Reading reading, const DocumentReading& answer)
{
    if (!answer.failure.isEmpty()) {
        fail(answer.failure.toStdString());
        return;
    }
    if (reading == Reading::Poll) {
        polledMarkup(answer);
        return;
    }
    if (answer.markup) {
        firstMarkup(answer);
    } else if (m_timedOut) {
        fail(std::string(PageTooSlowUtf8) + m_address.toStdString());
    } else {
        end(Outcome::NoDocument);
    }
}

void ItemPageCapture::take(const DocumentReading& page)
{
    // A poll reads no data objects: those of the first read stand.
    std::vector<LiveDataObject> liveObjects = std::move(m_page.liveObjects);
    m_page = page;
    if (m_page.liveObjects.empty())
        m_page.liveObjects = std::move(liveObjects);
    m_utf8 = page.markup->toStdString();
    m_markup = m_codePage.fromUtf16(Utf16Of(*page.markup));
    m_description = CutItemDescription(m_markup, m_codePage);
}

bool ItemPageCapture::descriptionShown() const
{
    return holdsDescriptionArea(m_markup) || !FindDescriptionContainers(m_utf8, m_containers).empty();
}

bool ItemPageCapture::descriptionFilled() const
{
    return descriptionHasAddresses(m_description) || FilledDescriptionContainer(m_utf8, m_containers).has_value();
}

void ItemPageCapture::firstMarkup(const DocumentReading& page)
{
    take(page);
    const ItemContents item = ReadItemPage(m_utf8, m_page.liveObjects);
    m_descriptionKind = item.descriptionKind;
    m_containers = item.descriptionContainers;
    // Marketplaces fill the description by script after the page has loaded, some
    // only once it is scrolled into view: while a container that the page's structure
    // names is there but holds no picture yet, the live page is read again until it
    // does or its time is up. A description behind its own address fills none.
    if (m_timedOut || m_settings.descriptionLimit <= std::chrono::milliseconds::zero() ||
        m_descriptionKind != DescriptionKind::InPage || !descriptionShown() || descriptionFilled()) {
        conclude();
        return;
    }
    m_step = Step::WaitingForDescription;
    if (const QString id = revealedId(); !id.isEmpty())
        m_pane->revealElement(id);
    m_descriptionDeadline = QDeadlineTimer(m_settings.descriptionLimit);
    emit waitingForDescription();
    schedulePoll();
}

QString ItemPageCapture::revealedId() const
{
    if (holdsDescriptionArea(m_markup))
        return DescriptionAreaId;
    for (const DescriptionContainer& container : FindDescriptionContainers(m_utf8, m_containers)) {
        if (!container.id.empty())
            return QString::fromStdString(container.id);
    }
    return {};
}

void ItemPageCapture::polledMarkup(const DocumentReading& page)
{
    // The wait follows the document shown: while the page goes to another one there
    // is none for a moment, and the wait goes on for the next.
    m_documentShown = page.markup.has_value();
    if (page.markup) {
        take(page);
        if (descriptionFilled()) {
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
    // A page stopped at its limit counts only when it holds its description or says
    // where it is.
    if (m_timedOut && m_descriptionKind == DescriptionKind::InPage &&
        (!holdsDescriptionArea(m_markup) || m_description.empty()) && !descriptionFilled()) {
        fail(std::string(PageTooSlowUtf8) + m_address.toStdString());
        return;
    }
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
