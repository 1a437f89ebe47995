#pragma once

#include <cstddef>
#include <string_view>

namespace pixtrawl {

class CodePage;

// Finds the occurrences of a pattern in a text from left to right. In a double-byte
// code page a place where the pattern would begin on the second byte of a character
// is no occurrence. Positions asked for must not decrease, which keeps a whole
// search linear in the text.
class PatternSearch final {
public:
    PatternSearch(std::string_view text, std::string_view pattern, const CodePage& codePage);

    // The first occurrence at or after from, or npos. An empty pattern never occurs.
    std::size_t next(std::size_t from);

private:
    bool startsCharacter(std::size_t position);

    std::string_view m_text;
    std::string_view m_pattern;
    const CodePage& m_codePage;
    bool m_doubleByte;
    std::size_t m_characterStart = 0; // a character start at or before every position asked for
};

} // namespace pixtrawl
