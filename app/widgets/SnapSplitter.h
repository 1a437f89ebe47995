#pragma once

#include <QSplitter>

namespace pixtrawl {

// The splitter between the code side and the browser: dragging shows a line and
// changes the widths on release; the browser side keeps at least SnapWidth, and a
// code side dragged to SnapWidth or less snaps shut.
class SnapSplitter final : public QSplitter {
public:
    static constexpr int SnapWidth = 30;

    SnapSplitter(QWidget* left, QWidget* right, QWidget* parent = nullptr);

private:
    void snapShut();
};

} // namespace pixtrawl
