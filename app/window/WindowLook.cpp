/*
 * Supplies the window's colours and fonts: two colours follow the application palette's Base and
 * Window roles, the rest are fixed RGB values, and both fonts are built from a family list at a
 * pixel height.
 */
#include "window/WindowLook.h"

#include <QGuiApplication>
#include <QPalette>
#include <QStringList>

namespace pixtrawl::WindowLook {

namespace {

// Families are tried in list order, so later ones stand in where earlier ones are missing or lack
// a glyph.
QFont FontOf(const QStringList& families, int pixelHeight)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelHeight);
    return font;
}

} // namespace

// Read from the palette on each call, so a palette change after start-up is picked up.
QColor WindowBackground() { return QGuiApplication::palette().color(QPalette::Base); }
QColor WindowFrame() { return QColor(100, 100, 100); }
QColor ScrollBar() { return QColor(200, 200, 200); }
QColor InactiveCaption() { return QColor(191, 205, 219); }
QColor Menu() { return QGuiApplication::palette().color(QPalette::Window); }

QFont SansFont(int pixelHeight, bool bold)
{
    QFont font = FontOf({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")},
                        pixelHeight);
    font.setBold(bold);
    return font;
}

QFont CodeFont(int pixelHeight)
{
    QFont font = FontOf({QStringLiteral("Source Code Pro"), QStringLiteral("DejaVu Sans Mono"),
                         QStringLiteral("Noto Sans Mono CJK SC")},
                        pixelHeight);
    // Page code and addresses need no text shaping; skipping it makes their long
    // lines lay out much faster.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace pixtrawl::WindowLook
