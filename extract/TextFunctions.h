#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace pixtrawl {

class CodePage;

enum class LineEnd : unsigned char { None, CrLf, Cr, Lf };

inline std::string_view LineEndBytes(LineEnd end)
{
    switch (end) {
    case LineEnd::CrLf: return "\r\n";
    case LineEnd::Cr: return "\r";
    case LineEnd::Lf: return "\n";
    case LineEnd::None: break;
    }
    return {};
}

// The text up to its first NUL byte: nothing behind a NUL counts as text.
inline std::string_view UpToNul(std::string_view text)
{
    const void* nul = text.empty() ? nullptr : std::memchr(text.data(), '\0', text.size());
    return nul ? text.substr(0, static_cast<const char*>(nul) - text.data()) : text;
}

// Calls onLine(line, end) for every line of the text: CR LF, a lone CR and a lone LF
// each end a line; a text ending in a line end has no empty line behind it; a NUL
// ends the text. Linear: the next CR and the next LF are looked up with memchr.
template <class OnLine>
void ForEachLine(std::string_view whole, OnLine&& onLine)
{
    const std::string_view text = UpToNul(whole);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    auto find = [end](const char* from, char c) -> const char* {
        const void* hit = from < end ? std::memchr(from, c, static_cast<std::size_t>(end - from)) : nullptr;
        return hit ? static_cast<const char*>(hit) : end;
    };
    const char* pos = begin;
    const char* nextCr = find(pos, '\r');
    const char* nextLf = find(pos, '\n');
    while (pos < end) {
        if (nextCr < pos)
            nextCr = find(pos, '\r');
        if (nextLf < pos)
            nextLf = find(pos, '\n');
        const char* stop = nextCr < nextLf ? nextCr : nextLf;
        const std::string_view line(pos, static_cast<std::size_t>(stop - pos));
        if (stop == end) {
            onLine(line, LineEnd::None);
            return;
        }
        if (*stop == '\r' && stop + 1 < end && stop[1] == '\n') {
            onLine(line, LineEnd::CrLf);
            pos = stop + 2;
        } else {
            onLine(line, *stop == '\r' ? LineEnd::Cr : LineEnd::Lf);
            pos = stop + 1;
        }
    }
}

// Whether the lines of a text can be looked at one by one with this host filter: the
// filter holds no CR, LF or NUL, and the code page's line ends always end a line.
bool LinesStandApart(std::string_view hostFilter, const CodePage& codePage);

// Every line of the text followed by CR LF, the last one too; the empty text stays empty.
std::string NormaliseText(std::string_view text);

// Byte-wise, case-sensitive containment at any byte position. An empty pattern is never contained.
bool Contains(std::string_view text, std::string_view pattern);

// Position of the first occurrence of the pattern at or after from, or npos. In a
// double-byte code page a place where the pattern would begin on a trail byte is no
// occurrence. An empty pattern is never found.
std::size_t FindInCodePage(std::string_view text, std::string_view pattern, const CodePage& codePage,
                           std::size_t from = 0);

// Every occurrence replaced, left to right, never overlapping; the replacement is not
// searched again. Occurrences follow FindInCodePage.
std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement,
                       const CodePage& codePage);

// The bytes between the first start marker and the first end marker, each searched
// from the beginning of the text on its own (see the table in the tests).
std::string CutBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                       const CodePage& codePage);

} // namespace pixtrawl
