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
#include <vector>

namespace pixtrawl {

class CodePage;

// The item-page capture, as a sequence of steps that the pane's signals and the
// capture's timers drive: opens the item address in the pane, waits for the page, reads
// it (its markup with shadow roots and its data objects) and asks the item reader what
// structure it is; when its description is in the page, waits on until one of the
// containers that the structure names holds pictures. A description behind its own
// address is waited for by nobody here. Every wait has its limit. It ends once, with
// finished; the page as last read and the description cut out of it stay.
class ItemPageCapture final : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Captured,   // the page was read; the cut may be empty
        NoDocument, // the pane had no document; nothing was changed
        Failed,     // the page could not be captured, for the reason given; nothing was changed
        Stopped,    // the user stopped the wait; nothing was changed
        Dropped,    // the user moved on from this capture; nothing was changed
        Abandoned,  // the pane went during a wait; nothing was changed
        Walled,     // a login or slider page stood in the item's place (wall()); failure is its address
    };
    // Where the capture stands.
    enum class Step { Idle, WaitingForPage, WaitingForDescription, Ended };

    ItemPageCapture(BrowserPane& pane, const CodePage& codePage, CaptureSettings settings = {},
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

    // The page as the last read gave it: its markup (UTF-16) and data objects.
    const DocumentReading& page() const { return m_page; }
    // The description cut out of the page's markup, in the code page; maybe empty.
    const std::string& description() const { return m_description; }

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
    void firstMarkup(const DocumentReading& page);
    void polledMarkup(const DocumentReading& page);
    // Takes the page as read: its markup in the code page and the cut of it.
    void take(const DocumentReading& page);
    // Whether the containers the page's structure names are there, and filled.
    bool descriptionShown() const;
    bool descriptionFilled() const;
    // The id of the container to scroll into view; empty when it has none.
    QString revealedId() const;
    void schedulePoll();
    // Ends captured, or fails when the page was too slow.
    void conclude();
    void fail(const std::string& utf8Reason);
    void end(Outcome outcome, const QString& failure = {});

    QPointer<BrowserPane> m_pane;
    const CodePage& m_codePage;
    const CaptureSettings m_settings;
    QString m_address;
    Step m_step = Step::Idle;
    bool m_timedOut = false;
    // Whether the last read found a document.
    bool m_documentShown = false;
    PageWall m_wall = PageWall::None;
    QTimer m_pageTimer;
    QTimer m_pollTimer;
    QDeadlineTimer m_descriptionDeadline;
    // Answers of reads that an earlier step asked for go nowhere once it is over.
    quint64 m_reading = 0;
    DocumentReading m_page;
    // The markup as UTF-8 for the reader, and in the code page for the cut.
    std::string m_utf8;
    std::string m_markup;
    std::string m_description;
    // What the structure says of the page's description.
    DescriptionKind m_descriptionKind = DescriptionKind::InPage;
    std::vector<std::string> m_containers;
};

} // namespace pixtrawl
