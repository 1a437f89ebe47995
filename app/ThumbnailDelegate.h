#pragma once

#include <QStyledItemDelegate>

namespace pixtrawl {

// Paints a thumbnail entry, faded when the size filter dims it. Ticks change through
// the view's clicks only, so the tick box is drawn but does not take clicks itself.
class ThumbnailDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

} // namespace pixtrawl
