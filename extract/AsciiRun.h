#pragma once

#include <cstddef>
#include <string_view>

namespace pixtrawl {

// What ends a run of ASCII bytes.
enum class AsciiRunStop {
    NonAscii,          // a byte of 0x80 or above
    NonAsciiOrLineEnd, // that, or a CR or an LF
};

// The first byte at or after from that stops the run, or the text's size; sixteen
// bytes at a time where the processor allows it.
std::size_t AsciiRunEnd(std::string_view bytes, std::size_t from, AsciiRunStop stop);

} // namespace pixtrawl
