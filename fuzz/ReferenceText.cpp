/*
 * These are the plain-walk versions of splitting, joining, normalising, searching, replacing,
 * cutting and scanning that the fuzz targets check the fast code against. Every search here,
 * ReferenceFind, ReferenceReplaceAll and ReferenceCutBetween, starts from CharacterStarts, so in a
 * double-byte page a hit is counted only where a character begins. The cut works in 1-based
 * positions with a signed count, and the scan visits the bytes one position at a time.
 */
#include "ReferenceText.h"

#include "extract/CodePage.h"

namespace pixtrawl::fuzz {

std::vector<ReferenceLine> SplitLines(std::string_view text)
{
    std::vector<ReferenceLine> lines;
    std::string current;
    // The walk stops at the first NUL, and the bytes after it are dropped.
    for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
        const char c = text[i];
        // A CR followed by an LF is one line end, so the LF is skipped.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            lines.push_back({current, LineEnd::CrLf});
            ++i;
        } else if (c == '\r') {
            lines.push_back({current, LineEnd::Cr});
        } else if (c == '\n') {
            lines.push_back({current, LineEnd::Lf});
        } else {
            current += c;
            // A plain byte skips the clear below and grows the current line.
            continue;
        }
        current.clear();
    }
    // A last piece without line end is a line; after a final line end there is none.
    if (!current.empty())
        lines.push_back({current, LineEnd::None});
    return lines;
}

std::string JoinLines(const std::vector<ReferenceLine>& lines)
{
    std::string text;
    for (const ReferenceLine& line : lines)
        text += line.text + std::string(LineEndBytes(line.end));
    return text;
}

std::string ReferenceNormalise(std::string_view text)
{
    std::string result;
    for (const ReferenceLine& line : SplitLines(text))
        result += line.text + "\r\n";
    return result;
}

bool ReferenceContains(std::string_view text, std::string_view pattern)
{
    // An empty pattern is never contained.
    return !pattern.empty() && text.find(pattern) != std::string_view::npos;
}

std::vector<bool> CharacterStarts(std::string_view text, const CodePage& codePage)
{
    // There is one extra slot so that the end of the text counts as a start.
    std::vector<bool> starts(text.size() + 1, false);
    std::size_t i = 0;
    while (i < text.size()) {
        starts[i] = true;
        // A lead byte at the end of the text, or one followed by a byte that is not a trail byte,
        // is a character on its own.
        const bool pair = codePage.isDoubleByte() && i + 1 < text.size() &&
                          codePage.isLeadByte(static_cast<unsigned char>(text[i])) &&
                          codePage.isTrailByte(static_cast<unsigned char>(text[i + 1]));
        i += pair ? 2 : 1;
    }
    starts[text.size()] = true;
    return starts;
}

namespace {

std::size_t FindAtStart(std::string_view text, std::string_view pattern, const std::vector<bool>& starts,
                        std::size_t from)
{
    if (pattern.empty())
        return std::string_view::npos;
    // The bound keeps every compared piece inside the text.
    for (std::size_t at = from; at + pattern.size() <= text.size(); ++at)
        if (starts[at] && text.substr(at, pattern.size()) == pattern)
            return at;
    return std::string_view::npos;
}

} // namespace

std::size_t ReferenceFind(std::string_view text, std::string_view pattern, const CodePage& codePage, std::size_t from)
{
    return FindAtStart(text, pattern, CharacterStarts(text, codePage), from);
}

std::string ReferenceReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement,
                                const CodePage& codePage)
{
    const std::vector<bool> starts = CharacterStarts(text, codePage);
    std::string result;
    std::size_t done = 0;
    for (std::size_t hit = FindAtStart(text, pattern, starts, 0); hit != std::string_view::npos;
         hit = FindAtStart(text, pattern, starts, done)) {
        result += text.substr(done, hit - done);
        result += replacement;
        done = hit + pattern.size();
    }
    result += text.substr(done);
    return result;
}

std::string ReferenceCutBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                                const CodePage& codePage)
{
    auto position = [&](std::string_view marker) -> long long {
        const std::size_t hit = ReferenceFind(text, marker, codePage);
        // A missing marker counts as position 0.
        return hit == std::string_view::npos ? 0 : static_cast<long long>(hit) + 1;
    };
    const long long from = position(startMarker) + static_cast<long long>(startMarker.size());
    // For "xSabEy" with markers "S" and "E", S is at position 2, so from is 3; E is at position 5,
    // so count is 2 and the cut is "ab". A missing end marker makes count negative and the cut
    // empty.
    long long count = position(endMarker) - from;
    const long long length = static_cast<long long>(text.size());
    // A start marker that ends the text puts from at length + 1, which gives an empty cut.
    if (length == 0 || from > length || count < 0)
        return {};
    // The cap keeps the last position, from + count - 1, at or before length.
    count = std::min(count, length - from + 1);
    std::string result;
    for (long long p = from; p < from + count; ++p)
        result += text[static_cast<std::size_t>(p - 1)];
    return result;
}

std::string ReferenceScan(std::string_view codeArea)
{
    std::string result;
    bool capturing = false;
    const std::size_t length = codeArea.size();
    // Positions 1 .. L-2; byte p is codeArea[p - 1].
    for (std::size_t p = 1; length >= 3 && p <= length - 2; ++p) {
        const char byte = codeArea[p - 1];
        if (!capturing) {
            if (byte == '/' && codeArea[p] == '/')
                capturing = true;
        } else if (byte == '"') {
            // A quote ends the capture, and only a new "//" starts another; captures are joined
            // with nothing in between.
            capturing = false;
        } else {
            result += byte;
        }
    }
    return result;
}

} // namespace pixtrawl::fuzz
