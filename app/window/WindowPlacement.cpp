#include "window/WindowPlacement.h"

#include <algorithm>

namespace pixtrawl {
namespace {

// What a desktop's title bar and borders take around the window, at the most; the
// frame itself is only known once the window is shown.
constexpr QSize FrameAllowance(16, 48);

} // namespace

WindowPlacement WindowPlacement::forScreen(QSize designed, QRect available)
{
    if (available.isEmpty())
        return {QRect(QPoint(0, 0), designed), false};
    const QSize framed = designed + FrameAllowance;
    if (framed.width() <= available.width() && framed.height() <= available.height()) {
        QRect centred(QPoint(0, 0), designed);
        centred.moveCenter(available.center());
        return {centred, false};
    }
    // The size the window has should the window manager not maximize it.
    const QSize fitted = designed.boundedTo(available.size() - FrameAllowance);
    // The title bar above, a border of half the allowance's width on every other side.
    const int border = FrameAllowance.width() / 2;
    return {QRect(available.topLeft() + QPoint(border, FrameAllowance.height() - border), fitted), true};
}

} // namespace pixtrawl
