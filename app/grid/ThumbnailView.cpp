#include "grid/ThumbnailView.h"

#include "grid/ThumbnailDelegate.h"
#include "grid/ThumbnailLoader.h"
#include "grid/ThumbnailModel.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace pixtrawl {

ThumbnailView::ThumbnailView(QWidget* parent) : QListView(parent)
{
    setViewMode(QListView::IconMode);
    setUniformItemSizes(true);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setLayoutMode(QListView::Batched);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    const int side = ThumbnailLoader::ThumbnailSide;
    setIconSize(QSize(side, side));
    // Room below the picture for one line: the tick and the caption.
    const QSize cell(side + 20, side + 24);
    setFrameShape(QFrame::NoFrame);
    setGridSize(cell + QSize(4, 2));
    setTextElideMode(Qt::ElideRight);
    setWordWrap(false);
    setItemDelegate(new ThumbnailDelegate(cell, this));
}

void ThumbnailView::setThumbnails(ThumbnailModel* model)
{
    m_model = model;
    setModel(model);
}

void ThumbnailView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // A click makes its entry the current one, and a moment later (after the double
    // click's time) the list view would scroll that entry into sight.
    if (index.isValid() && index == m_clickedEntry)
        return;
    QListView::scrollTo(index, hint);
}

void ThumbnailView::mousePressEvent(QMouseEvent* event)
{
    m_clickedEntry = indexAt(event->position().toPoint());
    QListView::mousePressEvent(event);
    const QModelIndex clicked = indexAt(event->position().toPoint());
    if (!m_model || !clicked.isValid() || event->button() != Qt::LeftButton)
        return;
    if (event->modifiers().testFlag(Qt::ShiftModifier) && m_anchor.isValid()) {
        // Taken by value: std::minmax of two temporaries would give references to them.
        const int first = std::min(m_anchor.row(), clicked.row());
        const int last = std::max(m_anchor.row(), clicked.row());
        std::vector<int> rows;
        for (int row = first; row <= last; ++row)
            rows.push_back(row);
        m_model->setTicked(rows, m_anchor.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked);
        return;
    }
    m_model->toggle({clicked.row()});
    m_anchor = clicked;
}

void ThumbnailView::keyPressEvent(QKeyEvent* event)
{
    m_clickedEntry = QPersistentModelIndex(); // the keys scroll to the entry they move to
    if (!m_model || event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier) {
        QListView::keyPressEvent(event);
        return;
    }
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    if (rows.empty() && currentIndex().isValid())
        rows.push_back(currentIndex().row());
    std::sort(rows.begin(), rows.end());
    m_model->toggle(rows);
}

} // namespace pixtrawl
