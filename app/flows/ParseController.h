#pragma once

#include "capture/CaptureSettings.h"
#include "capture/ItemSession.h"
#include "extract/ItemPageReader.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace pixtrawl {

class BrowserPane;
class CaptureTarget;
class CodePage;
class WallWait;

// The parse command's course: the start that every parse takes, the item-page capture
// of the item-page mode with its waits, and the word that the code area is ready for
// the parse proper. A new command, a stop or the window's close ends what runs.
class ParseController final : public QObject {
    Q_OBJECT
public:
    // ReadingItem: the parse proper is done, and the whole item (main, colour, description
    // pictures and videos) is being read from the page. WaitingAtWall: a login or slider
    // page stands in the item page's place, and the person deals with it in the pane.
    enum class State { Idle, WaitingForPage, WaitingForDescription, ReadingItem, WaitingAtWall };

    ParseController(BrowserPane& pane, std::unique_ptr<CaptureTarget> target, const CodePage& codePage,
                    QObject* parent = nullptr);
    ~ParseController() override;

    void setCaptureSettings(const CaptureSettings& settings) { m_settings = settings; }
    const CaptureSettings& captureSettings() const { return m_settings; }
    State state() const { return m_state; }
    // While a capture waits: what it waits for, how many seconds the wait has lasted
    // and its limit, for the status bar.
    QString waitingText() const;
    // While it waits at a wall: what the person is to do there.
    QString wallPrompt() const;

    // Starts a parse: leaves a waiting parse behind, empties the progress bar and
    // reloads the pane (which may throw BrowserError). Without an item address the
    // code area is ready at once; with one, once its page is captured.
    void parse(const std::optional<QUrl>& itemAddress);
    // Takes a saved item page as the item-page mode takes a captured one: the whole
    // item, with a description behind its address fetched, and its description into the
    // code area. pageAddress is where it was saved from.
    void parseSavedPage(const std::string& utf8Markup, const QUrl& pageAddress);
    // The user stops the wait; the parse ends without a change.
    void stop();
    // A command left the waiting parse behind, or the window closes: its capture is
    // dropped and changes nothing.
    void moveOn();

    // The whole item that the last item-page parse read, and the address it was read
    // from; nothing before one has ended, or once a new parse has begun.
    const std::optional<ItemContents>& item() const { return m_item; }
    const QUrl& itemAddress() const { return m_itemAddress; }
    // What of that item could not be read (its description behind an address that
    // failed, say), in words for the user; empty when all was.
    const QString& itemNote() const { return m_itemNote; }

signals:
    void stateChanged(pixtrawl::ParseController::State state);
    // The code area holds what the parse reads: the parse proper runs now.
    void codeAreaReady();
    // The parse ended with this error, in words for the user.
    void failed(const QString& message);
    // item() has changed: read, or gone with a new parse. note says what of the item
    // could not be read.
    void itemChanged(const QString& note);
    // The capture failed or was stopped: the code area and the lists still hold what
    // they held before. Comes before failed.
    void captureGaveUp();

private:
    // What every parse starts with: the parse before is left, its item goes and the
    // progress bar empties.
    void begin();
    // A new session, whose signals move the parse on.
    void makeSession();
    void startSession();
    // A login or slider page came in the item page's place: the wait for the person,
    // and the session again once the page is gone.
    void waitAtWall(PageWall wall);
    void endWallWait();
    void sessionEnded(ItemSession::Outcome outcome, const QString& failure);
    void setState(State state);
    // The session is let go once its signal has returned.
    void releaseSession();

    BrowserPane& m_pane;
    std::unique_ptr<CaptureTarget> m_target;
    const CodePage& m_codePage;
    CaptureSettings m_settings;
    State m_state = State::Idle;
    QElapsedTimer m_stateSince;
    ItemSession* m_session = nullptr;
    WallWait* m_wallWait = nullptr;
    PageWall m_wall = PageWall::None;
    // The waits at walls of one parse share one limit.
    QDeadlineTimer m_wallDeadline{QDeadlineTimer::Forever};
    std::optional<ItemContents> m_item;
    QString m_itemNote;
    QUrl m_itemAddress;
};

} // namespace pixtrawl
