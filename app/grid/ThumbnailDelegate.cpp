/*
 * Draws each cell through QStyledItemDelegate, at 0.3 opacity when DimmedRole is true, and handles
 * no editor event, which leaves every click on the tick box to the view.
 */
#include "grid/ThumbnailDelegate.h"

#include "grid/ThumbnailModel.h"

#include <QPainter>

namespace pixtrawl {

void ThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // save and restore keep the opacity from carrying over to the next cell this painter draws.
    painter->save();
    if (index.data(ThumbnailModel::DimmedRole).toBool())
        painter->setOpacity(0.3);
    QStyledItemDelegate::paint(painter, option, index);
    painter->restore();
}

bool ThumbnailDelegate::editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&)
{
    return false;
}

} // namespace pixtrawl
