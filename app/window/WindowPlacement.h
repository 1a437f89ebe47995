#pragma once

#include <QRect>
#include <QSize>

namespace pixtrawl {

// Where the main window opens on a screen: at its designed size, centred, when that
// size and the frame around it fit the screen's free area; otherwise maximized, so the
// window manager fits it to that area with its title bar, menus and status bar shown.
struct WindowPlacement {
    // The window without its frame.
    QRect geometry;
    bool maximized = false;

    // designed: the window without its frame. An empty available area (no screen
    // known) takes the designed size as it is.
    static WindowPlacement forScreen(QSize designed, QRect available);
};

} // namespace pixtrawl
