#pragma once

#include "CaptureSettings.h"
#include "ItemPageCapture.h"
#include "extract/ItemPageReader.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>
#include <string>

namespace pixtrawl {

class BrowserPane;
class CaptureTarget;
class CodePage;
class ItemReading;

// One item page as the window's item mode and the command line take it: the capture
// (open, wait for what the page's structure names), the reading of the whole item, the
// description behind its own address, and then the description into the target's code
// area: the page's cut, or else the description's own markup, from its address or a
// shadow root. How each capture outcome goes on is decided here alone. Ends once, with
// finished.
class ItemSession final : public QObject {
    Q_OBJECT
public:
    using Outcome = ItemPageCapture::Outcome;
    enum class Step { Idle, WaitingForPage, WaitingForDescription, ReadingItem, Ended };

    ItemSession(BrowserPane& pane, CaptureTarget& target, const CodePage& codePage, CaptureSettings settings = {},
                QObject* parent = nullptr);
    ~ItemSession() override;

    // Opens the address, which must be a web page's, and returns at once; may throw
    // BrowserError.
    void start(const QUrl& address);
    // Reads the item from a page saved as a file instead of opening its address: its
    // description behind its address is still fetched. Returns at once.
    void openSaved(const QUrl& pageAddress, const std::string& utf8Markup);
    // The user gives up: the load stops, and the session ends Stopped.
    void stop();
    // The user moved on: the session ends Dropped and leaves the pane alone.
    void drop();

    Step step() const { return m_step; }
    // The whole item, once the session has ended with one: captured, or failed only
    // after the page was read (its description did not fill).
    const std::optional<ItemContents>& item() const { return m_item; }
    // What of the item could not be read, in words for the user; empty when all was.
    const QString& note() const { return m_note; }
    // What stood in the item page's place, after Walled.
    PageWall wall() const { return m_wall; }
    // What the target's code area got, in the code page; empty before.
    const std::string& description() const { return m_written; }

signals:
    // The page has loaded and the session waits for its description to fill.
    void waitingForDescription();
    // The page was captured, and the whole item is being read.
    void readingItem();
    // The session has ended; failure says why for Failed, in words for the user.
    void finished(pixtrawl::ItemSession::Outcome outcome, const QString& failure);

private:
    void captureEnded(Outcome outcome, const QString& failure);
    void itemRead(const ItemContents& contents, const QString& note);
    // Writes the description into the target, moving its progress bar; throws when
    // the bar refuses.
    void writeTarget(const std::string& description);
    void end(Outcome outcome, const QString& failure = {});

    QPointer<BrowserPane> m_pane;
    CaptureTarget& m_target;
    const CodePage& m_codePage;
    const CaptureSettings m_settings;
    QUrl m_address;
    Step m_step = Step::Idle;
    bool m_writing = false;
    ItemPageCapture* m_capture = nullptr;
    ItemReading* m_reading = nullptr;
    // How the capture ended, while the item is read.
    Outcome m_captureOutcome = Outcome::Captured;
    QString m_captureFailure;
    std::optional<ItemContents> m_item;
    QString m_note;
    std::string m_written;
    PageWall m_wall = PageWall::None;
    // A saved page's own cut, in place of the capture's.
    std::optional<std::string> m_savedCut;
};

} // namespace pixtrawl
