#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace pixtrawl {

class CodePage;

// The two-byte characters of a double-byte page that one round through UTF-16 gives
// back unchanged: a text made of them (and of ASCII) needs no conversion to be
// checked. Built once a page, on first use, by asking iconv about every pair.
class DoubleBytePairs final {
public:
    // Null for a page without double-byte characters.
    static std::shared_ptr<const DoubleBytePairs> forCodePage(const CodePage& codePage);

    // The one code unit the pair stands for when it converts alone to that unit and
    // the unit alone back to the pair; else 0.
    char16_t unitOf(unsigned char lead, unsigned char trail) const { return m_units[lead << 8 | trail]; }

    explicit DoubleBytePairs(const CodePage& codePage);

private:
    std::array<char16_t, 1 << 16> m_units{};
};

} // namespace pixtrawl
