/*
 * Starts the bar at 0 of 100 without text, holds positions inside the range and refuses a maximum
 * below the minimum.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <stdexcept>

namespace pixtrawl {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

// On a 0–100 bar, 150 shows as 100.
void ProgressBar::SetPosition(int position) { setValue(std::clamp(position, minimum(), maximum())); }

void ProgressBar::SetMaximum(int maximum)
{
    if (maximum < minimum())
        throw std::range_error("Progress bar maximum " + std::to_string(maximum) + " is below its minimum " +
                               std::to_string(minimum()));
    setMaximum(maximum);
}

} // namespace pixtrawl
