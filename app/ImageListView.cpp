/*
 * A single-selection, read-only list whose rows are drawn by ImageEntryDelegate at a uniform
 * height. EntryChosen is emitted on a click and whenever a key moves the selection to another row.
 */
#include "ImageListView.h"

#include "ImageEntryDelegate.h"

#include <QKeyEvent>
#include <QPainter>

namespace pixtrawl {

ImageListView::ImageListView(QWidget* parent) : QListView(parent)
{
    setItemDelegate(new ImageEntryDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QListView::clicked, this, &ImageListView::EntryChosen);
}

int ImageListView::SelectedRow() const
{
    // Without a selection model, or with nothing selected, the row is -1.
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ImageListView::keyPressEvent(QKeyEvent* event)
{
    // Comparing the selected row before and after the key lets arrows and paging choose an entry.
    // Keys that move nothing, or that clear the selection, emit nothing.
    const int before = SelectedRow();
    QListView::keyPressEvent(event);
    const int after = SelectedRow();
    if (after >= 0 && after != before)
        emit EntryChosen();
}

void ImageListView::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    // An empty list with the focus still shows where the first row would be.
    if (hasFocus() && (!model() || model()->rowCount() == 0)) {
        QPainter painter(viewport());
        const QRect row(0, 0, viewport()->width(), ImageEntryDelegate::RowHeight);
        ImageEntryDelegate::DrawFocus(&painter, row, palette().color(QPalette::Base), this);
    }
}

} // namespace pixtrawl
