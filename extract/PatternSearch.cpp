/*
 * Finds the occurrences with FindBytes and, in a double-byte code page, rejects a hit that starts
 * inside a character, judged by a character-start cursor that only moves forward.
 */
#include "PatternSearch.h"

#include "ByteSearch.h"
#include "CodePage.h"

#include <cstring>

namespace pixtrawl {

PatternSearch::PatternSearch(std::string_view text, std::string_view pattern, const CodePage& codePage)
    : m_text(text), m_pattern(pattern), m_codePage(codePage), m_doubleByte(codePage.isDoubleByte())
{
}

std::size_t PatternSearch::next(std::size_t from)
{
    const std::size_t size = m_pattern.size();
    // Stops on an empty pattern, or when from lies past the end or fewer bytes than the pattern
    // remain.
    while (size != 0 && from <= m_text.size() && size <= m_text.size() - from) {
        const std::size_t hit = FindBytes(m_text, m_pattern, from);
        if (hit == std::string_view::npos)
            break;
        if (!m_doubleByte || startsCharacter(hit))
            return hit;
        from = hit + 1; // the search goes on behind a place inside a character
    }
    return std::string_view::npos;
}

bool PatternSearch::startsCharacter(std::size_t position)
{
    // Steps by whole characters from the last known start. Lead at 4 and trail at 5 with a hit at
    // 5: the cursor jumps from 4 to 6, so the hit is refused.
    while (m_characterStart < position) {
        const bool pair = m_characterStart + 1 < m_text.size() &&
                          m_codePage.isLeadByte(static_cast<unsigned char>(m_text[m_characterStart])) &&
                          m_codePage.isTrailByte(static_cast<unsigned char>(m_text[m_characterStart + 1]));
        m_characterStart += pair ? 2 : 1;
    }
    return m_characterStart == position;
}

} // namespace pixtrawl
