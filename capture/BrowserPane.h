#pragma once

#include "DocumentHandle.h"
#include "ElementHandle.h"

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
    // True from the return of Navigate until that load has finished, failed or not.
    virtual bool Busy() const = 0;
    // The current document, or none while there is none.
    virtual std::optional<DocumentHandle> Document() = 0;
    virtual ElementHandle Body(const DocumentHandle& document) = 0;
    // None exactly for the root element.
    virtual std::optional<ElementHandle> ParentElement(const ElementHandle& element) = 0;
    // The element's markup with its own start and end tags, as the pane holds it now.
    virtual QString OuterHtml(const ElementHandle& element) = 0;

signals:
    // The load has moved on, so Busy may answer differently: a caller that waits for
    // the pane asks again.
    void LoadStateChanged();
};

} // namespace pixtrawl
