/*
 * Drives one parse at a time through its states: parse and parseSavedPage first call begin, which
 * drops any session or wall wait and the earlier item, then make an ItemSession whose signals move
 * the state on. A session that meets a wall is released and a WallWait takes over, starting a
 * fresh session once the wall clears or giving up at the shared deadline. A finished session's
 * item and note are kept, the state goes back to Idle, and itemChanged comes before codeAreaReady,
 * or before captureGaveUp and failed.
 */
#include "flows/ParseController.h"

#include "widgets/QtText.h"
#include "capture/BrowserPane.h"
#include "capture/CaptureTarget.h"
#include "capture/CaptureTexts.h"
#include "capture/WallWait.h"

#include <algorithm>
#include <utility>

namespace pixtrawl {

ParseController::ParseController(BrowserPane& pane, std::unique_ptr<CaptureTarget> target, const CodePage& codePage,
                                 QObject* parent)
    : QObject(parent), m_pane(pane), m_target(std::move(target)), m_codePage(codePage)
{
}

ParseController::~ParseController()
{
    // The session goes with the controller, and tells nobody.
    if (m_session)
        m_session->disconnect(this);
}

void ParseController::begin()
{
    moveOn();
    // itemChanged goes out only when an item was there, so a parse after one that read nothing
    // sends no signal.
    if (m_item) {
        m_item.reset();
        m_itemNote.clear();
        emit itemChanged({});
    }
    m_target->setProgressPosition(0);
}

void ParseController::parse(const std::optional<QUrl>& itemAddress)
{
    begin();
    m_pane.refresh();
    // Without an address no session is made: the code area is ready at once.
    if (!itemAddress) {
        emit codeAreaReady();
        return;
    }
    m_itemAddress = *itemAddress;
    // Forever marks the wall deadline as unset, so only the first wall of this parse starts the
    // limit and later walls use what is left.
    m_wallDeadline = QDeadlineTimer(QDeadlineTimer::Forever);
    startSession();
}

void ParseController::makeSession()
{
    m_session = new ItemSession(m_pane, *m_target, m_codePage, m_settings, this);
    connect(m_session, &ItemSession::finished, this, &ParseController::sessionEnded);
    connect(m_session, &ItemSession::waitingForDescription, this, [this] { setState(State::WaitingForDescription); });
    connect(m_session, &ItemSession::readingItem, this, [this] { setState(State::ReadingItem); });
}

void ParseController::startSession()
{
    makeSession();
    setState(State::WaitingForPage);
    try {
        m_session->start(m_itemAddress);
    } catch (...) {
        moveOn();
        throw;
    }
}

void ParseController::parseSavedPage(const std::string& utf8Markup, const QUrl& pageAddress)
{
    begin();
    m_itemAddress = pageAddress;
    makeSession();
    // A saved page has no page to wait for and no wall, so the parse goes straight to ReadingItem.
    setState(State::ReadingItem);
    m_session->openSaved(pageAddress, utf8Markup);
}

void ParseController::waitAtWall(PageWall wall)
{
    if (m_wallDeadline.isForever())
        m_wallDeadline = QDeadlineTimer(m_settings.wallLimit);
    m_wall = wall;
    // With a wall limit of 120 s and a first wall that took 50 s, a second wall in the same parse
    // has 70 s left.
    m_wallWait = new WallWait(m_pane, m_settings, m_wallDeadline, this);
    // The prompt goes with the wall; the item's page opens once the pause has passed.
    connect(m_wallWait, &WallWait::gone, this, [this] { setState(State::WaitingForPage); });
    connect(m_wallWait, &WallWait::cleared, this, [this] {
        endWallWait();
        // A fresh session tries the same address again; it may meet another wall, which keeps the
        // same deadline.
        startSession();
    });
    connect(m_wallWait, &WallWait::timedOut, this, [this] {
        endWallWait();
        setState(State::Idle);
        emit captureGaveUp();
        emit failed(FromUtf8(WallWaitOverUtf8(m_wall)) + m_itemAddress.toString());
    });
    setState(State::WaitingAtWall);
    m_wallWait->start();
}

void ParseController::endWallWait() { EndWallWait(m_wallWait, this); }

void ParseController::stop()
{
    // A stop during a wall wait ends it here; otherwise the session is asked to stop, and its
    // Stopped outcome gives captureGaveUp in sessionEnded.
    if (m_wallWait) {
        endWallWait();
        setState(State::Idle);
        emit captureGaveUp();
        return;
    }
    if (m_session)
        m_session->stop();
}

void ParseController::moveOn()
{
    if (m_session)
        m_session->drop();
    if (m_wallWait) {
        endWallWait();
        setState(State::Idle);
    }
}

void ParseController::sessionEnded(ItemSession::Outcome outcome, const QString& failure)
{
    if (outcome == ItemSession::Outcome::Walled) {
        // The wall is read before the release, which empties m_session.
        const PageWall wall = m_session->wall();
        releaseSession();
        waitAtWall(wall);
        return;
    }
    // Item and note are copied out before the release for the same reason.
    std::optional<ItemContents> item = m_session->item();
    const QString note = m_session->note();
    releaseSession();
    // The item stands when the parse is idle again, and is told before the parse proper,
    // which tells by it whether the page gave anything.
    const bool read = item.has_value();
    if (read) {
        m_item = std::move(item);
        m_itemNote = note;
    }
    setState(State::Idle);
    if (read)
        emit itemChanged(note);
    switch (outcome) {
    case ItemSession::Outcome::Captured:
    // A page without a document is handled as a capture: the parse proper still runs.
    case ItemSession::Outcome::NoDocument: emit codeAreaReady(); break;
    case ItemSession::Outcome::Stopped: emit captureGaveUp(); break;
    case ItemSession::Outcome::Failed:
        emit captureGaveUp();
        emit failed(failure);
        break;
    default: break;
    }
}

void ParseController::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    // The timer restarts on each real change, so waitingText counts the seconds of the current
    // state only.
    m_stateSince.start();
    emit stateChanged(state);
}

QString ParseController::wallPrompt() const
{
    if (m_state != State::WaitingAtWall)
        return {};
    return FromUtf8(WallPromptUtf8(m_wall));
}

QString ParseController::waitingText() const
{
    using std::chrono::duration_cast, std::chrono::seconds;
    if (m_state == State::WaitingAtWall)
        return wallPrompt() + FromUtf8("（已等待 %1 秒，最多 %2 秒）")
                                  .arg(m_stateSince.elapsed() / 1000)
                                  .arg(duration_cast<seconds>(m_settings.wallLimit).count());
    std::chrono::milliseconds limit = m_settings.pageLimit;
    if (m_state == State::WaitingForDescription)
        limit = m_settings.descriptionLimit;
    else if (m_state == State::ReadingItem)
        limit = m_settings.answerLimit + std::max(m_settings.descriptionFetchLimit, m_settings.descriptionLimit);
    const std::string_view doing = m_state == State::ReadingItem ? ReadingItemUtf8 : OpeningItemPageUtf8;
    return FromUtf8(doing) + FromUtf8("已等待 %1 秒（最多 %2 秒）")
                                 .arg(m_stateSince.elapsed() / 1000)
                                 .arg(duration_cast<seconds>(limit).count());
}

void ParseController::releaseSession()
{
    // The session is released from inside its own finished signal, so it is disconnected now and
    // deleted only once control is back in the event loop.
    ItemSession* const ended = std::exchange(m_session, nullptr);
    ended->disconnect(this);
    ended->deleteLater();
}

} // namespace pixtrawl
