/*
 * Runs one parse for the main window: with no item address it signals codeAreaReady at once,
 * otherwise it starts an ItemPageCapture on the browser pane and, when the capture ends, reads the
 * item through ItemReading. A capture stopped by a verification or login wall is replaced by a
 * WallWait, and when the wall clears a new capture starts on the same address. Finished helpers
 * are disconnected and deleted later, so their late signals never reach the controller. m_state
 * follows these steps, emitting stateChanged only on a real change and timing each state for
 * waitingText.
 */
#include "ParseController.h"

#include "QtText.h"
#include "capture/BrowserPane.h"
#include "capture/CaptureTarget.h"
#include "capture/CaptureTexts.h"
#include "capture/ItemReading.h"
#include "capture/WallWait.h"
#include "extract/CodePage.h"
#include "extract/ItemPageCut.h"

#include <utility>

namespace pixtrawl {

ParseController::ParseController(BrowserPane& pane, std::unique_ptr<CaptureTarget> target, const CodePage& codePage,
                                 QObject* parent)
    : QObject(parent), m_pane(pane), m_target(std::move(target)), m_codePage(codePage)
{
}

ParseController::~ParseController()
{
    // The capture goes with the controller, and tells nobody.
    if (m_capture)
        m_capture->disconnect(this);
    if (m_reading)
        m_reading->drop();
}

void ParseController::parse(const std::optional<QUrl>& itemAddress)
{
    moveOn();
    // A new parse drops the old item and tells listeners with an empty note.
    if (m_item) {
        m_item.reset();
        emit itemChanged({});
    }
    m_target->setProgressPosition(0);
    m_pane.refresh();
    // Without an address the state stays as it is and the code area is parsed at once.
    if (!itemAddress) {
        emit codeAreaReady();
        return;
    }
    m_itemAddress = *itemAddress;
    // A forever deadline marks a parse that has met no wall yet; waitAtWall then starts the wall
    // limit, and later walls of the same parse share it.
    m_wallDeadline = QDeadlineTimer(QDeadlineTimer::Forever);
    startCapture();
}

void ParseController::startCapture()
{
    m_capture = new ItemPageCapture(m_pane, *m_target, m_codePage, m_settings, this);
    connect(m_capture, &ItemPageCapture::finished, this, &ParseController::captureEnded);
    connect(m_capture, &ItemPageCapture::waitingForDescription, this,
            [this] { setState(State::WaitingForDescription); });
    setState(State::WaitingForPage);
    // A start that throws leaves the capture behind before the exception goes on.
    try {
        m_capture->start(m_itemAddress);
    } catch (...) {
        moveOn();
        throw;
    }
}

void ParseController::parseSavedPage(const std::string& utf8Markup, const QUrl& pageAddress)
{
    moveOn();
    if (m_item) {
        m_item.reset();
        emit itemChanged({});
    }
    m_itemAddress = pageAddress;
    const std::string markup = m_codePage.fromUtf8(utf8Markup);
    m_target->setProgressPosition(0);
    // The code area is filled from the saved markup at once, and codeAreaReady follows while the
    // item reading still runs.
    m_target->setCodeArea(CutItemDescription(markup, m_codePage));
    setState(State::ReadingItem);
    m_reading = new ItemReading(m_pane, m_settings, this);
    connect(m_reading, &ItemReading::finished, this, &ParseController::itemRead);
    m_reading->readMarkup(QString::fromStdString(utf8Markup), pageAddress);
    emit codeAreaReady();
}

void ParseController::waitAtWall(PageWall wall)
{
    // Only the first wall of a parse sets the deadline; see parse.
    if (m_wallDeadline.isForever())
        m_wallDeadline = QDeadlineTimer(m_settings.wallLimit);
    m_wall = wall;
    m_wallWait = new WallWait(m_pane, m_settings, m_wallDeadline, this);
    // A cleared wall starts a fresh capture of the same address.
    connect(m_wallWait, &WallWait::cleared, this, [this] {
        endWallWait();
        startCapture();
    });
    // On timeout the state turns Idle before captureGaveUp and the failure message with the page
    // address are sent.
    connect(m_wallWait, &WallWait::timedOut, this, [this] {
        endWallWait();
        setState(State::Idle);
        emit captureGaveUp();
        emit failed(FromUtf8(m_wall == PageWall::Verification ? SliderWaitOverUtf8 : LoginWaitOverUtf8) +
                    m_itemAddress.toString());
    });
    setState(State::WaitingAtWall);
    m_wallWait->start();
}

void ParseController::endWallWait()
{
    if (!m_wallWait)
        return;
    m_wallWait->drop();
    m_wallWait->disconnect(this);
    // The pointer is nulled before deletion is scheduled, so later calls find no wall wait.
    std::exchange(m_wallWait, nullptr)->deleteLater();
}

void ParseController::stop()
{
    // A wall wait ends at once; a capture is only asked to stop and reports Stopped through
    // captureEnded.
    if (m_wallWait) {
        endWallWait();
        setState(State::Idle);
        emit captureGaveUp();
        return;
    }
    if (m_capture)
        m_capture->stop();
    else
        moveOn();
}

void ParseController::moveOn()
{
    // The capture is dropped but kept: captureEnded still releases it.
    if (m_capture)
        m_capture->drop();
    if (m_wallWait) {
        endWallWait();
        setState(State::Idle);
    }
    // The reading is dropped and deleted at once, and its finished signal no longer matters.
    if (m_reading) {
        m_reading->drop();
        m_reading->deleteLater();
        m_reading = nullptr;
        setState(State::Idle);
    }
}

void ParseController::captureEnded(ItemPageCapture::Outcome outcome, const QString& failure)
{
    // The whole item is read from the page, also when only the description did not
    // fill; the reading starts first, so that a box of the parse proper does not hold
    // it up.
    if (outcome == ItemPageCapture::Outcome::Walled) {
        // The wall is read before releaseCapture clears m_capture.
        const PageWall wall = m_capture->wall();
        releaseCapture();
        waitAtWall(wall);
        return;
    }
    // Asked before the release, for the same reason as the wall.
    const bool readsItem = m_capture->leftItemToRead(outcome);
    releaseCapture();
    // The state is set before the signals below, so their handlers already see ReadingItem or
    // Idle.
    setState(readsItem ? State::ReadingItem : State::Idle);
    if (readsItem)
        readItem();
    switch (outcome) {
    case ItemPageCapture::Outcome::Captured:
    case ItemPageCapture::Outcome::NoDocument: emit codeAreaReady(); break;
    case ItemPageCapture::Outcome::Stopped: emit captureGaveUp(); break;
    case ItemPageCapture::Outcome::Failed:
        emit captureGaveUp();
        emit failed(failure);
        break;
    // Walled returns above, so no other outcome reaches this point.
    default: break;
    }
}

void ParseController::readItem()
{
    m_reading = new ItemReading(m_pane, m_settings, this);
    connect(m_reading, &ItemReading::finished, this, &ParseController::itemRead);
    m_reading->start(m_itemAddress);
}

void ParseController::itemRead(const ItemContents& contents, const QString& note)
{
    // The reading is deleted later, as it is still sending this signal.
    m_reading->deleteLater();
    m_reading = nullptr;
    m_item = contents;
    setState(State::Idle);
    emit itemChanged(note);
}

void ParseController::setState(State state)
{
    // A repeated state neither restarts the timer nor emits stateChanged.
    if (m_state == state)
        return;
    m_state = state;
    // waitingText counts the seconds from here.
    m_stateSince.start();
    emit stateChanged(state);
}

QString ParseController::wallPrompt() const
{
    if (m_state != State::WaitingAtWall)
        return {};
    return FromUtf8(m_wall == PageWall::Verification ? SlideInThePaneUtf8 : LogInInThePaneUtf8);
}

QString ParseController::waitingText() const
{
    using std::chrono::duration_cast, std::chrono::seconds;
    // Elapsed milliseconds are divided down to whole seconds: 12,500 ms shows as 12.
    if (m_state == State::WaitingAtWall)
        return wallPrompt() + FromUtf8("（已等待 %1 秒，最多 %2 秒）")
                                  .arg(m_stateSince.elapsed() / 1000)
                                  .arg(duration_cast<seconds>(m_settings.wallLimit).count());
    // The page limit applies while waiting for the page; reading the item allows the answer limit
    // plus the description fetch limit.
    std::chrono::milliseconds limit = m_settings.pageLimit;
    if (m_state == State::WaitingForDescription)
        limit = m_settings.descriptionLimit;
    else if (m_state == State::ReadingItem)
        limit = m_settings.answerLimit + m_settings.descriptionFetchLimit;
    const std::string_view doing = m_state == State::ReadingItem ? ReadingItemUtf8 : OpeningItemPageUtf8;
    return FromUtf8(doing) + FromUtf8("已等待 %1 秒（最多 %2 秒）")
                                 .arg(m_stateSince.elapsed() / 1000)
                                 .arg(duration_cast<seconds>(limit).count());
}

void ParseController::releaseCapture()
{
    // The pointer is cleared first, then the capture is disconnected and deleted once control
    // returns to the event loop.
    ItemPageCapture* const ended = std::exchange(m_capture, nullptr);
    ended->disconnect(this);
    ended->deleteLater();
}

} // namespace pixtrawl
