/*
 * Turns raw markup text into shown text in two separate steps. DecodeCharacterReferences replaces
 * numeric and known named references with their UTF-8 bytes, and CollapsedText folds runs of
 * blanks into single spaces. Neither step calls the other, so callers choose the order.
 */
#include "extract/MarkupText.h"

#include "extract/Utf8Append.h"

#include <array>
#include <utility>

namespace pixtrawl {
namespace {

// Named references the decoder knows; a name not listed here decodes to 0, so it stays as written.
constexpr std::array<std::pair<std::string_view, char32_t>, 16> kNamedReferences{{
    {"amp", '&'},
    {"lt", '<'},
    {"gt", '>'},
    {"quot", '"'},
    {"apos", '\''},
    {"nbsp", 0xA0},
    {"yen", 0xA5},
    {"times", 0xD7},
    {"middot", 0xB7},
    {"mdash", 0x2014},
    {"ndash", 0x2013},
    {"hellip", 0x2026},
    {"ldquo", 0x201C},
    {"rdquo", 0x201D},
    {"lsquo", 0x2018},
    {"rsquo", 0x2019},
}};

// The longest reference name or number this decoder looks at.
constexpr std::size_t kLongestReference = 10;

bool IsDigitIn(char c, bool hex)
{
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// The code point of the reference between "&" and ";" (e.g. "#x2F"), or 0 for none.
char32_t ReferenceValue(std::string_view name)
{
    if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty())
            return 0;
        char32_t value = 0;
        for (char c : digits) {
            if (!IsDigitIn(c, hex))
                return 0;
            // The digit's value: for "#x2F", '2' gives 2, then 'F' lowered to 'f' gives 15, so the
            // value is 2*16+15 = 47.
            const char32_t digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
            value = value * (hex ? 16 : 10) + digit;
        }
        // A reference whose digits all read as zero gives U+FFFD rather than 0, because 0 means
        // "no reference" to the caller.
        return value == 0 ? 0xFFFD : value;
    }
    for (const auto& [known, value] : kNamedReferences) {
        if (name == known)
            return value;
    }
    return 0;
}

bool IsAsciiBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

} // namespace

std::string DecodeCharacterReferences(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t amp = text.find('&', pos);
        if (amp == std::string_view::npos) {
            out += text.substr(pos);
            break;
        }
        out += text.substr(pos, amp - pos);
        // Looks for ';' only in the next kLongestReference+1 bytes, so a longer name is never
        // decoded; semicolon counts from the byte after '&'.
        const std::size_t semicolon = text.substr(amp + 1, kLongestReference + 1).find(';');
        const char32_t value =
            semicolon == std::string_view::npos ? 0 : ReferenceValue(text.substr(amp + 1, semicolon));
        // Unknown or malformed references keep their '&', and scanning resumes right behind it, so
        // the name is copied as plain text.
        if (value == 0) {
            out += '&';
            pos = amp + 1;
            continue;
        }
        AppendUtf8(out, value);
        // Skips the '&', the name and the ';': for "&amp;x", amp is 0 and semicolon is 3, so
        // scanning goes on at 5.
        pos = amp + 2 + semicolon;
    }
    return out;
}

std::string CollapsedText(std::string_view text)
{
    std::string out;
    bool pendingSpace = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // U+00A0 is C2 A0 in UTF-8.
        const bool noBreakSpace = text.substr(pos, 2) == "\xC2\xA0";
        if (IsAsciiBlank(text[pos]) || noBreakSpace) {
            pendingSpace = true;
            pos += noBreakSpace ? 2 : 1;
            continue;
        }
        // A blank run is written as one space only once a later non-blank byte arrives, and never
        // before the first byte written, so blanks at both ends vanish.
        if (pendingSpace && !out.empty())
            out += ' ';
        pendingSpace = false;
        out += text[pos++];
    }
    return out;
}

} // namespace pixtrawl
