/*
 * Text helpers for line splitting, byte search and cutting. NormaliseText rebuilds the text line
 * by line through ForEachLine, while FindInCodePage, ReplaceAll and CutBetween all search through
 * PatternSearch, so a match beginning on a trail byte of a double-byte code page is never used.
 */
#include "TextFunctions.h"

#include "ByteSearch.h"
#include "CodePage.h"
#include "PatternSearch.h"

#include <algorithm>

namespace pixtrawl {

std::string NormaliseText(std::string_view text)
{
    std::string result;
    // Lines ending in a lone CR or LF grow by one byte each, and a last line without an end gains
    // CR LF, hence the extra room.
    result.reserve(text.size() + text.size() / 16 + 2);
    // The line's own end is ignored, so every kind of line end becomes CR LF and bytes behind a
    // NUL are dropped.
    ForEachLine(text, [&result](std::string_view line, LineEnd) {
        result.append(line);
        result.append("\r\n");
    });
    return result;
}

bool LinesStandApart(std::string_view hostFilter, const CodePage& codePage)
{
    // The explicit length 3 keeps the NUL in the set; a view built from the literal alone would
    // stop before it.
    return hostFilter.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos &&
           codePage.lineEndsStandAlone();
}

bool Contains(std::string_view text, std::string_view pattern)
{
    return FindBytes(text, pattern, 0) != std::string_view::npos;
}

std::size_t FindInCodePage(std::string_view text, std::string_view pattern, const CodePage& codePage, std::size_t from)
{
    return PatternSearch(text, pattern, codePage).next(from);
}

std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement,
                       const CodePage& codePage)
{
    PatternSearch search(text, pattern, codePage);
    std::string result;
    std::size_t done = 0;
    // Searching again from done, the byte behind the last hit, keeps occurrences from overlapping
    // and never looks inside the inserted replacement.
    for (std::size_t hit = search.next(0); hit != std::string_view::npos; hit = search.next(done)) {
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
        // Example: in "a[b]c", "[" found at index 1 gives position 2 and "]" at index 3 gives
        // position 4.
        return hit == std::string_view::npos ? 0 : static_cast<long long>(hit) + 1;
    };
    const long long length = static_cast<long long>(text.size());
    // Continuing the example: from = 2 + 1 = 3, so count = 4 - 3 = 1 and substr(2, 1) gives "b".
    const long long from = std::max(1LL, position(startMarker) + static_cast<long long>(startMarker.size()));
    const long long count = position(endMarker) - from;
    // A missing end marker gives position 0, so count is negative and the result is empty.
    if (length == 0 || from > length || count < 0)
        return {};
    return std::string(
        text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(std::min(count, length - from + 1))));
}

} // namespace pixtrawl
