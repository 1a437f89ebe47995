#pragma once

#include "extract/LineList.h"

#include <string>
#include <string_view>

namespace pixtrawl::test {

// Puts text in place of line index, as a pass of the program's commands replaces a line:
// the line end and the other lines stay; the same text changes nothing.
inline void ReplaceLine(LineList& list, std::ptrdiff_t index, std::string_view text)
{
    std::ptrdiff_t visited = 0;
    list.runPass([&](std::string_view, std::string& replacement) {
        if (visited++ != index)
            return PassAction::Keep;
        replacement.assign(text);
        return PassAction::Replace;
    });
}

} // namespace pixtrawl::test
