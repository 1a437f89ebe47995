#pragma once

#include <cstddef>
#include <string_view>

namespace pixtrawl {

// The parts of the window that the item-page capture writes; all texts are 8-bit
// text in the program's code page.
class CaptureTarget {
public:
    virtual ~CaptureTarget() = default;

    // The length of the code area's text, in bytes for ASCII text: the range of the
    // progress bar while the capture writes.
    virtual std::size_t codeAreaLength() const = 0;
    virtual void setCodeArea(std::string_view text) = 0;
    // Throws when the progress bar refuses the maximum.
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressPosition(int position) = 0;
};

} // namespace pixtrawl
