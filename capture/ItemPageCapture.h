#pragma once

#include "BrowserPane.h"
#include "CaptureSettings.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>

namespace pixtrawl {

class CaptureTarget;
class CodePage;

// The item-page capture of the parse command, as a sequence of steps that the pane's
// signals and the capture's timers drive: opens the item address in the pane, waits
// for the page, waits on for a description that the page fills in late, and puts the
// item description cut out of the live page markup into the target. Every wait has
// its limit. It ends once, with finished.
class ItemPageCapture final : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Captured,   // the target holds the cut, maybe empty
        NoDocument, // the pane had no document; nothing was changed
        Failed,     // the page could not be captured, for the reason given; nothing was changed
        Stopped,    // the user stopped the wait; nothing was changed
        Dropped,    // the user moved on from this capture; nothing was changed
        Abandoned,  // the pane went during a wait; nothing was changed
        Walled,     // a login or slider page stood in the item's place (wall()); failure is its address
    };
    // Where the capture stands.
    enum class Step { Idle, WaitingForPage, WaitingForDescription, Ended };

    ItemPageCapture(BrowserPane& pane, CaptureTarget& target, const CodePage& codePage, CaptureSettings settings = {},
                    QObject* parent = nullptr);

    // Opens the address, which must be a web page's, and returns at once; the steps
    // follow from the event loop.
    void start(const QUrl& address);
    // The user gives up the wait: the load stops, and the capture ends Stopped.
    void stop();
    // The user moved on: the capture ends Dropped and leaves the pane alone.
    void drop();

    Step step() const { return m_step; }
    // What stood in the item page's place, after Walled.
    PageWall wall() const { return m_wall; }
    // Whether the whole item can be read from the page after the capture ended so: it
    // was captured, or it failed only after its markup was read (the page stood, but its
    // description did not fill in time).
    bool leftItemToRead(Outcome outcome) const
    {
        return outcome == Outcome::Captured || (outcome == Outcome::Failed && !m_markup.empty());
    }

    // Whether the markup holds the description area and the description holds a
    // picture address yet.
    static bool holdsDescriptionArea(std::string_view markup);
    static bool descriptionHasAddresses(std::string_view description);

signals:
    // The capture has ended; failure says why for Failed, in words for the user.
    void finished(pixtrawl::ItemPageCapture::Outcome outcome, const QString& failure);
    // The page has loaded and the capture waits for its description to fill.
    void waitingForDescription();

private:
    enum class Reading { AfterLoad, Poll };

    void checkLoad();
    void pageTimeUp();
    void pageLoaded();
    // Reads whether a login or slider page is shown: ends Walled if one is, else goes on.
    void judgeWall(std::function<void()> noWall);
    void read(Reading reading);
    void readingArrived(Reading reading, const DocumentReading& answer);
    void firstMarkup(std::string markup);
    void polledMarkup(std::optional<std::string> markup);
    void schedulePoll();
    // Writes the description into the target, or fails when the page was too slow.
    void conclude();
    void fail(const std::string& utf8Reason);
    void end(Outcome outcome, const QString& failure = {});

    QPointer<BrowserPane> m_pane;
    CaptureTarget& m_target;
    const CodePage& m_codePage;
    const CaptureSettings m_settings;
    QString m_address;
    Step m_step = Step::Idle;
    bool m_timedOut = false;
    bool m_writing = false;
    // Whether the last read found a document.
    bool m_documentShown = false;
    PageWall m_wall = PageWall::None;
    QTimer m_pageTimer;
    QTimer m_pollTimer;
    QDeadlineTimer m_descriptionDeadline;
    // Answers of reads that an earlier step asked for go nowhere once it is over.
    quint64 m_reading = 0;
    std::string m_markup;
    std::string m_description;
};

} // namespace pixtrawl
