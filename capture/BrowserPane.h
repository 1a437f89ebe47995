#pragma once

#include "DocumentReading.h"
#include "extract/PageWall.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace pixtrawl {

// The embedded browser as the window and the item-page capture drive it. All
// operations run on the main thread and return at once; Navigate and Refresh may
// throw BrowserError.
class BrowserPane : public QWidget {
    Q_OBJECT
public:
    using ReadingAnswer = std::function<void(const DocumentReading& reading)>;
    using WallAnswer = std::function<void(const PageWallSigns& signs)>;

    // The largest data object taken from a running page.
    static constexpr qsizetype MaxLiveObjectBytes = 16 * 1024 * 1024;

    explicit BrowserPane(QWidget* parent = nullptr) : QWidget(parent) {}
    ~BrowserPane() override = default;

    // Starts loading the address and returns at once.
    virtual void navigate(const QString& address) = 0;
    // Reloads what the pane shows; returns at once.
    virtual void refresh() = 0;
    // Stops the load under way; the pane keeps what it has shown so far and is no
    // longer busy.
    virtual void stop() = 0;
    // True from the return of Navigate until that load has ended: finished, failed,
    // stopped, or its page's renderer ended.
    virtual bool busy() const = 0;
    // Why the load of the last Navigate failed, in words for the user; empty when it
    // did not (yet).
    virtual QString loadFailure() const = 0;
    // Reads the markup of the current document's root element, with its own start and
    // end tags, as the pane holds it then. The answer comes later, from the event
    // loop, exactly once while the receiver lives; a document without a body, a page
    // that does not answer within the limit, and a renderer that ends are failures.
    // A page that did not answer is hung: the pane replaces it before its next load.
    virtual void readRootMarkup(std::chrono::milliseconds limit, QObject* receiver, ReadingAnswer answer) = 0;
    // The same, with the content of each open shadow root written into its host as a
    // <template shadowrootmode="open"> first child, as a browser serialises it: pages
    // that draw their description inside one hold it nowhere else. A pane without
    // shadow roots reads the root markup.
    virtual void readMarkupWithShadowRoots(std::chrono::milliseconds limit, QObject* receiver, ReadingAnswer answer)
    {
        readRootMarkup(limit, receiver, std::move(answer));
    }
    // Reads the current document's address, title and which of PageWallSelectors()
    // match an element that is shown, to tell a login or slider page by. Answers as
    // readRootMarkup does; a read that fails answers empty signs.
    virtual void readWallSigns(std::chrono::milliseconds limit, QObject* receiver, WallAnswer answer) = 0;
    // The data objects of the running page (LiveDataObjectNames), each as JSON.stringify
    // writes it, bounded by MaxLiveObjectBytes; a name the page does not hold, or whose
    // value cannot be written, is left out. Answers like the markup reads, in
    // liveObjects; a pane without scripts answers none.
    virtual void readLiveObjects(std::chrono::milliseconds limit, QObject* receiver, ReadingAnswer answer);
    // The item page as the capture reads it: the markup with shadow roots, then the
    // page's data objects; a failure of either is the reading's.
    void readItemPage(std::chrono::milliseconds limit, QObject* receiver, ReadingAnswer answer);
    // A pane of the same browser that nobody sees, for a page the item only links to
    // (a description drawn by script); none when this pane has no browser to share.
    virtual std::unique_ptr<BrowserPane> makeHiddenPane() { return nullptr; }
    // Scrolls the element with this id into view, when the document has one, so
    // that what the page loads only once it is seen gets loaded. Nothing answers.
    virtual void revealElement(const QString& id) = 0;
    // Puts a fresh page in the pane, on the same browser profile (its cookies and login
    // stay): the page before goes, and with it the memory its renderer grew. The pane is
    // idle afterwards; a pane without a renderer of its own has nothing to renew.
    virtual void renewPage() {}

signals:
    // The load has moved on, so Busy may answer differently: a caller that waits for
    // the pane asks again.
    void loadStateChanged();
};

} // namespace pixtrawl
