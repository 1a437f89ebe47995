#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace pixtrawl {

// The embedded browser as the window and the item-page capture drive it. All
// operations run on the main thread; one that fails throws BrowserError.
class BrowserPane : public QWidget {
    Q_OBJECT
public:
    explicit BrowserPane(QWidget* parent = nullptr) : QWidget(parent) {}
    ~BrowserPane() override = default;

    // Starts loading the address and returns at once.
    virtual void Navigate(const QString& address) = 0;
    // Reloads what the pane shows; returns at once.
    virtual void Refresh() = 0;
    // Stops the load under way; the pane keeps what it has shown so far and is no
    // longer busy.
    virtual void Stop() = 0;
    // True from the return of Navigate until that load has ended: finished, failed,
    // stopped, or its page's renderer ended.
    virtual bool Busy() const = 0;
    // Why the load of the last Navigate failed, in words for the user; empty when it
    // did not (yet).
    virtual QString LoadFailure() const = 0;
    // The markup of the current document's root element, with its own start and end
    // tags, as the pane holds it now; none while there is no document. Throws
    // BrowserError for a document without a body.
    virtual std::optional<QString> RootMarkup() = 0;
    // Scrolls the element with this id into view, when the document has one, so
    // that what the page loads only once it is seen gets loaded.
    virtual void RevealElement(const QString& id) = 0;

signals:
    // The load has moved on, so Busy may answer differently: a caller that waits for
    // the pane asks again.
    void LoadStateChanged();
};

} // namespace pixtrawl
