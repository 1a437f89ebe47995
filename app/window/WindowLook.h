#pragma once

#include <QColor>
#include <QFont>

namespace pixtrawl {

// The window's colours and fonts. The named system colours come from the
// application's palette where it has a matching role, otherwise from the usual
// desktop values.
namespace WindowLook {

QColor WindowBackground();
QColor WindowFrame();
QColor ScrollBar();
QColor InactiveCaption();
QColor Menu();
inline QColor MoneyGreen() { return QColor(0xC0, 0xDC, 0xC0); }

// "Tahoma" where installed, else a close sans font; Chinese falls back to a CJK font.
QFont SansFont(int pixelHeight, bool bold = false);
// "Source Code Pro" where installed, else a close monospace font.
QFont CodeFont(int pixelHeight);

} // namespace WindowLook

} // namespace pixtrawl
