#pragma once

#include <cstddef>
#include <string_view>

namespace pixtrawl {

// Position of the first place at or after from where the pattern's bytes stand, or
// npos. An empty pattern is never found. Looks at sixteen places at a time where the
// processor allows it: the whole-list searches of a big page run at memory speed.
std::size_t FindBytes(std::string_view text, std::string_view pattern, std::size_t from = 0);

} // namespace pixtrawl
