#include "widgets/PictureEntryDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace pixtrawl {

void PictureEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QColor background = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
    const QColor foreground = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);

    painter->save();
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, background);
    painter->setPen(foreground);
    painter->setFont(option.font);
    // Without Qt::TextShowMnemonic an ampersand is an ordinary character; without
    // eliding the text simply ends at the clip.
    painter->drawText(option.rect.adjusted(TextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
    if (option.state.testFlag(QStyle::State_HasFocus))
        drawFocus(painter, option.rect, background, option.widget);
}

QSize PictureEntryDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The view stretches every row across its width; a narrow hint keeps long
    // addresses from making the list scroll sideways.
    return {1, RowHeight};
}

void PictureEntryDelegate::drawFocus(QPainter* painter, const QRect& row, const QColor& background,
                                     const QWidget* widget)
{
    QStyleOptionFocusRect focus;
    focus.rect = row;
    focus.backgroundColor = background;
    focus.state = QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
}

} // namespace pixtrawl
