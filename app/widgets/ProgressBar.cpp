/*
 * Wraps QProgressBar so that positions are clamped into range and a maximum below the minimum
 * throws. The count text appears only after setTotal with Label::Count, and startOver clears it.
 * paintEvent draws an empty range as a full bar.
 */
#include "widgets/ProgressBar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>

#include <algorithm>
#include <stdexcept>

namespace pixtrawl {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(true);
}

// Out-of-range positions stop at the nearer end: with range 0..10, 15 shows 10.
void ProgressBar::setPosition(int position) { setValue(std::clamp(position, minimum(), maximum())); }

void ProgressBar::startOver()
{
    m_label = Label::None;
    setValue(minimum());
    update();
}

void ProgressBar::setTotal(int maximum, Label label)
{
    // Checked before anything changes, so a refused maximum leaves the range and label untouched.
    if (maximum < minimum())
        throw std::range_error("Progress bar maximum " + std::to_string(maximum) + " is below its minimum " +
                               std::to_string(minimum()));
    m_label = label;
    setMaximum(maximum);
    update();
}

QString ProgressBar::text() const
{
    if (m_label == Label::None)
        return {};
    // A value below the minimum reads as the minimum.
    return QStringLiteral("%1 / %2").arg(std::max(value(), minimum())).arg(maximum());
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    // An empty range is Qt's busy state; here it means there was nothing to do: all done.
    if (option.minimum == option.maximum) {
        option.maximum = option.minimum + 1;
        option.progress = option.maximum;
    }
    option.text = text();
    painter.drawControl(QStyle::CE_ProgressBar, option);
}

} // namespace pixtrawl
