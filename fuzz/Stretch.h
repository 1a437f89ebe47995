#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace pixtrawl::fuzz {

// Sometimes a run of one byte, 4,000 to 6,000 long, put into a text: libFuzzer keeps
// its inputs short, and lines over the 4,096-byte read limit need long runs. The
// choices are taken before the text (from the input's end), the run put in after.
class Stretch final {
public:
    explicit Stretch(FuzzedDataProvider& data);

    std::string apply(std::string text) const;

private:
    std::size_t m_length = 0;
    char m_byte = 0;
    std::uint16_t m_place = 0; // where in the text, in 65,536ths of its length
};

} // namespace pixtrawl::fuzz
