/*
 * A single-selection list drawn by the entry delegate. It emits entryChosen when an entry is
 * clicked, when the keyboard moves the selection to another row, or on Enter with a selection.
 * When focused and empty, it also draws a focus frame where the first row would be.
 */
#include "widgets/PictureListView.h"

#include "widgets/PictureEntryDelegate.h"

#include <QKeyEvent>
#include <QPainter>

namespace pixtrawl {

PictureListView::PictureListView(QWidget* parent) : QListView(parent)
{
    setItemDelegate(new PictureEntryDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // clicked fires on an already selected row too, so a second click previews it again.
    connect(this, &QListView::clicked, this, &PictureListView::entryChosen);
}

int PictureListView::selectedRow() const
{
    // With no selection model, there is no selection and the result is -1.
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void PictureListView::keyPressEvent(QKeyEvent* event)
{
    // Enter previews the selected entry again, as a click on it does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && selectedRow() >= 0) {
        emit entryChosen();
        return;
    }
    // Comparing before and after keeps keys that leave the selection in place, such as Down on the
    // last row, from emitting.
    const int before = selectedRow();
    QListView::keyPressEvent(event);
    const int after = selectedRow();
    if (after >= 0 && after != before)
        emit entryChosen();
}

void PictureListView::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    // An empty list with the focus still shows where the first row would be.
    if (hasFocus() && (!model() || model()->rowCount() == 0)) {
        QPainter painter(viewport());
        const QRect row(0, 0, viewport()->width(), PictureEntryDelegate::RowHeight);
        // Base colour, since no selected row is behind the frame.
        PictureEntryDelegate::drawFocus(&painter, row, palette().color(QPalette::Base), this);
    }
}

} // namespace pixtrawl
