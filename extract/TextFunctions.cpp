#include "TextFunctions.h"

#include "CodePage.h"

#include <algorithm>

namespace pixtrawl {
namespace {

std::size_t FindBytes(std::string_view text, std::string_view pattern, std::size_t from)
{
    if (pattern.empty() || from > text.size() || pattern.size() > text.size() - from)
        return std::string_view::npos;
    const void* hit = memmem(text.data() + from, text.size() - from, pattern.data(), pattern.size());
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
}

// Walks a double-byte text from character start to character start, so that it can
// tell whether a byte position begins a character or is a trail byte. It only moves
// forward, which keeps a whole search linear.
class CharacterCursor final {
public:
    CharacterCursor(std::string_view text, const CodePage& codePage)
        : m_text(text)
        , m_codePage(codePage)
    {
    }

    bool StartsCharacter(std::size_t position)
    {
        while (m_position < position) {
            const bool pair = m_position + 1 < m_text.size()
                && m_codePage.IsLeadByte(static_cast<unsigned char>(m_text[m_position]))
                && m_codePage.IsTrailByte(static_cast<unsigned char>(m_text[m_position + 1]));
            m_position += pair ? 2 : 1;
        }
        return m_position == position;
    }

private:
    std::string_view m_text;
    const CodePage& m_codePage;
    std::size_t m_position = 0;
};

// The search behind FindInCodePage and ReplaceAll: one cursor for all occurrences.
class PatternSearch final {
public:
    PatternSearch(std::string_view text, std::string_view pattern, const CodePage& codePage)
        : m_text(text)
        , m_pattern(pattern)
        , m_doubleByte(codePage.IsDoubleByte())
        , m_cursor(text, codePage)
    {
    }

    std::size_t Next(std::size_t from)
    {
        for (std::size_t hit = FindBytes(m_text, m_pattern, from); hit != std::string_view::npos;
             hit = FindBytes(m_text, m_pattern, hit + 1)) {
            if (!m_doubleByte || m_cursor.StartsCharacter(hit))
                return hit;
        }
        return std::string_view::npos;
    }

private:
    std::string_view m_text;
    std::string_view m_pattern;
    bool m_doubleByte;
    CharacterCursor m_cursor;
};

} // namespace

std::string NormaliseText(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 16 + 2);
    ForEachLine(text, [&result](std::string_view line, LineEnd) {
        result.append(line);
        result.append("\r\n");
    });
    return result;
}

bool Contains(std::string_view text, std::string_view pattern)
{
    return FindBytes(text, pattern, 0) != std::string_view::npos;
}

std::size_t FindInCodePage(std::string_view text, std::string_view pattern, const CodePage& codePage, std::size_t from)
{
    return PatternSearch(text, pattern, codePage).Next(from);
}

std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement,
                       const CodePage& codePage)
{
    PatternSearch search(text, pattern, codePage);
    std::string result;
    std::size_t done = 0;
    for (std::size_t hit = search.Next(0); hit != std::string_view::npos; hit = search.Next(done)) {
        if (result.empty())
            result.reserve(text.size() + text.size() / 8);
        result.append(text.substr(done, hit - done));
        result.append(replacement);
        done = hit + pattern.size();
    }
    result.append(text.substr(done));
    return result;
}

std::string CutBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                       const CodePage& codePage)
{
    // Positions count from 1, and 0 means "not found".
    auto position = [&](std::string_view marker) -> long long {
        const std::size_t hit = FindInCodePage(text, marker, codePage);
        return hit == std::string_view::npos ? 0 : static_cast<long long>(hit) + 1;
    };
    const long long length = static_cast<long long>(text.size());
    const long long from = std::max(1LL, position(startMarker) + static_cast<long long>(startMarker.size()));
    const long long count = position(endMarker) - from;
    if (length == 0 || from > length || count < 0)
        return {};
    return std::string(text.substr(static_cast<std::size_t>(from - 1),
                                   static_cast<std::size_t>(std::min(count, length - from + 1))));
}

} // namespace pixtrawl
