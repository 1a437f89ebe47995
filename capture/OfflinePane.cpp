#include "OfflinePane.h"

#include "BrowserError.h"

namespace pixtrawl {

namespace {
constexpr const char* NoDocument = "The browser pane has no document";
}

OfflinePane::OfflinePane(QWidget* parent) : BrowserPane(parent)
{
    setAutoFillBackground(true);
    QPalette blank = palette();
    blank.setColor(QPalette::Window, Qt::white);
    setPalette(blank);
}

// This pane never hands out a document, so no handle can name one of its elements.
ElementHandle OfflinePane::Body(const DocumentHandle&) { throw BrowserError(NoDocument); }
std::optional<ElementHandle> OfflinePane::ParentElement(const ElementHandle&) { throw BrowserError(NoDocument); }
QString OfflinePane::OuterHtml(const ElementHandle&) { throw BrowserError(NoDocument); }

} // namespace pixtrawl
