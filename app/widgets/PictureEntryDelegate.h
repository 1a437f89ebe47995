#pragma once

#include <QAbstractItemDelegate>

namespace pixtrawl {

// Draws a picture list entry: a 20-pixel row as wide as the list, filled with the
// selection or list colour, the text 2 pixels in, centred vertically, cut off at the
// row's edge with no ellipsis, an ampersand drawn as it is, and the focus frame.
class PictureEntryDelegate final : public QAbstractItemDelegate {
public:
    static constexpr int RowHeight = 20;
    static constexpr int TextIndent = 2;

    using QAbstractItemDelegate::QAbstractItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The dotted frame around a row that has the keyboard focus.
    static void drawFocus(QPainter* painter, const QRect& row, const QColor& background, const QWidget* widget);
};

} // namespace pixtrawl
