#include "widgets/SnapSplitter.h"

namespace pixtrawl {

SnapSplitter::SnapSplitter(QWidget* left, QWidget* right, QWidget* parent) : QSplitter(Qt::Horizontal, parent)
{
    setOpaqueResize(false);
    setHandleWidth(4);
    setChildrenCollapsible(false);
    addWidget(left);
    addWidget(right);
    // A minimum of 1 lets the left side be dragged down to the snap width whatever its
    // contents ask for; the snap itself happens on release.
    left->setMinimumWidth(1);
    right->setMinimumWidth(SnapWidth);
    setCollapsible(0, true);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    connect(this, &QSplitter::splitterMoved, this, [this] { snapShut(); });
}

void SnapSplitter::snapShut()
{
    const QList<int> widths = sizes();
    if (widths.size() == 2 && widths[0] > 0 && widths[0] <= SnapWidth)
        setSizes({0, widths[0] + widths[1]});
}

} // namespace pixtrawl
