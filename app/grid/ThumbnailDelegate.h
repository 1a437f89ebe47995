#pragma once

#include <QStyledItemDelegate>

namespace pixtrawl {

// Paints a thumbnail entry, faded when the size filter dims it, in a cell of one size
// whatever its state: the view takes every entry's size from the first one, which may
// still wait for its picture. Ticks change through the view's clicks only, so the tick
// box is drawn but does not take clicks itself.
class ThumbnailDelegate final : public QStyledItemDelegate {
public:
    ThumbnailDelegate(QSize cell, QObject* parent) : QStyledItemDelegate(parent), m_cell(cell) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return m_cell; }

private:
    QSize m_cell;
};

} // namespace pixtrawl
