/*
 * Fills the pane with plain white, since no browser engine ever draws over it.
 */
#include "OfflinePane.h"

#include <QPalette>

namespace pixtrawl {

OfflinePane::OfflinePane(QWidget* parent) : BrowserPane(parent)
{
    setAutoFillBackground(true);
    QPalette blank = palette();
    blank.setColor(QPalette::Window, Qt::white);
    setPalette(blank);
}

} // namespace pixtrawl
