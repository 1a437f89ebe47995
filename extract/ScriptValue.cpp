/*
 * A lenient recursive-descent reader for JSON and loose script literals. ScriptScanner holds one
 * position in the text. readValue skips blanks and comments, then readKnownValue looks at the
 * first byte and reads an object, an array, a string, a number or a keyword. Anything else is
 * stepped over by skipUnknown, up to the comma or closing bracket that ends it at its level.
 * Strings without escapes are views into the text. Escaped ones are decoded into a new string in
 * the document's deque, and the value views that string. Depth counting keeps recursion within
 * ScriptValueDepthLimit.
 */
#include "extract/ScriptValue.h"

#include "extract/Utf8Append.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace pixtrawl {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
// Any byte from 0x80 up counts, so UTF-8 names read as identifiers. Number literals use this set
// as well, which keeps "1e5" or "0x1F" in one run.
bool IsIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool IsQuote(char c) { return c == '"' || c == '\'' || c == '`'; }
bool IsClosing(char c) { return c == '}' || c == ']' || c == ')'; }

// The bytes at which skipping an unknown value has to look: quotes, comment starts,
// brackets and the comma that may end the value.
constexpr std::array<bool, 256> SkipStops = [] {
    std::array<bool, 256> stops{};
    for (const char c : std::string_view("\"'`/{[(}]),"))
        stops[static_cast<unsigned char>(c)] = true;
    return stops;
}();

// Fails on an empty input or on any byte that is not hex; "4e" gives 0x4E. Callers pass at most
// four digits.
std::optional<char32_t> HexValue(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    char32_t value = 0;
    for (char c : digits) {
        value <<= 4;
        if (c >= '0' && c <= '9')
            value |= static_cast<char32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value |= static_cast<char32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value |= static_cast<char32_t>(c - 'A' + 10);
        else
            return std::nullopt;
    }
    return value;
}

class ScriptScanner final {
public:
    ScriptScanner(std::string_view text, std::size_t pos, std::deque<std::string>& decodedTexts,
                  const ScriptKeyFilter& keep)
        : m_text(text), m_pos(pos), m_decodedTexts(decodedTexts), m_keep(keep)
    {
    }

    std::size_t position() const { return m_pos; }

    // When readKnownValue declines (too deep, or an unknown word), the value stays Null and the
    // rest of it is skipped. The position then lands on the comma or closing bracket that follows
    // it.
    ScriptValue readValue(int depth)
    {
        ScriptValue value;
        skipBlanks();
        if (!readKnownValue(value, depth))
            skipUnknown();
        return value;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }

    // An unclosed block comment, or a line comment on the last line, moves the position to the
    // end.
    void skipBlanks()
    {
        while (!atEnd()) {
            if (IsBlank(m_text[m_pos])) {
                ++m_pos;
            } else if (m_text.substr(m_pos, 2) == "//") {
                const std::size_t lineEnd = m_text.find('\n', m_pos);
                m_pos = lineEnd == std::string_view::npos ? m_text.size() : lineEnd + 1;
            } else if (m_text.substr(m_pos, 2) == "/*") {
                const std::size_t close = m_text.find("*/", m_pos + 2);
                m_pos = close == std::string_view::npos ? m_text.size() : close + 2;
            } else {
                return;
            }
        }
    }

    // Moves over a value this reader does not understand (a function, an expression)
    // up to the comma or closing bracket that ends it at this level.
    void skipUnknown()
    {
        int nesting = 0;
        while (!atEnd()) {
            // Most of a skipped value is digits, letters and blanks: pass them in one run.
            while (m_pos < m_text.size() && !SkipStops[static_cast<unsigned char>(m_text[m_pos])])
                ++m_pos;
            if (atEnd())
                return;
            const char c = m_text[m_pos];
            if (IsQuote(c)) {
                skipString();
                continue;
            }
            if (c == '/' && (m_text.substr(m_pos, 2) == "//" || m_text.substr(m_pos, 2) == "/*")) {
                skipBlanks();
                continue;
            }
            if (c == '{' || c == '[' || c == '(') {
                ++nesting;
            } else if (IsClosing(c)) {
                if (nesting == 0)
                    return;
                --nesting;
            } else if (c == ',' && nesting == 0) {
                return;
            }
            ++m_pos;
        }
    }

    // Returns true at the end of the text, leaving a null that consumed nothing.
    bool readKnownValue(ScriptValue& value, int depth)
    {
        if (atEnd())
            return true;
        const char c = m_text[m_pos];
        if (c == '{' || c == '[') {
            // Returns false here, so skipUnknown passes over the whole bracketed run instead of
            // recursing into it.
            if (depth >= ScriptValueDepthLimit)
                return false;
            if (c == '{')
                readObject(value, depth + 1);
            else
                readArray(value, depth + 1);
            return true;
        }
        if (IsQuote(c)) {
            value.kind = ScriptValue::Kind::String;
            value.text = readString();
            return true;
        }
        // Greedy and unchecked: "-1.5e+3" is kept as one literal, exactly as written.
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            const std::size_t start = m_pos;
            while (!atEnd() && (IsIdentifierChar(m_text[m_pos]) || m_text[m_pos] == '.' || m_text[m_pos] == '-' ||
                                m_text[m_pos] == '+'))
                ++m_pos;
            value.kind = ScriptValue::Kind::Number;
            value.text = m_text.substr(start, m_pos - start);
            return true;
        }
        const std::string_view word = readIdentifier();
        if (word == "true" || word == "false") {
            value.kind = ScriptValue::Kind::Boolean;
            value.text = word;
            return true;
        }
        // Any other word returns false. So does an empty word, as when a value is missing before
        // ',' or '}', and skipUnknown then stops at once.
        return word == "null" || word == "undefined";
    }

    std::string_view readIdentifier()
    {
        const std::size_t start = m_pos;
        while (!atEnd() && IsIdentifierChar(m_text[m_pos]))
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

    // Reads the text behind an opening quote up to its closing one, escapes decoded:
    // a view into the script where it holds no escape.
    std::string_view readString()
    {
        const char quote = m_text[m_pos++];
        const std::size_t start = m_pos;
        const std::size_t stop = std::min(m_text.find(quote, start), m_text.size());
        if (const std::size_t escape = m_text.substr(start, stop - start).find('\\');
            escape != std::string_view::npos) {
            std::string& out = m_decodedTexts.emplace_back(m_text.substr(start, escape));
            m_pos = start + escape;
            decodeRestOfString(quote, out);
            return out;
        }
        m_pos = std::min(stop + 1, m_text.size());
        return m_text.substr(start, stop - start);
    }

    void skipString()
    {
        // For "a\"b" the first quote found has one backslash before it, which is odd, so the
        // search goes on. For "a\\" there are two, which is even, so the string ends there. The
        // count never goes back past the opening quote.
        const char quote = m_text[m_pos++];
        const std::size_t start = m_pos;
        while (!atEnd()) {
            const void* found = std::memchr(m_text.data() + m_pos, quote, m_text.size() - m_pos);
            if (!found) {
                m_pos = m_text.size();
                return;
            }
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(found) - m_text.data());
            // The quote ends the string unless an odd run of backslashes escapes it.
            std::size_t backslashes = 0;
            while (at - backslashes > start && m_text[at - backslashes - 1] == '\\')
                ++backslashes;
            m_pos = at + 1;
            if (backslashes % 2 == 0)
                return;
        }
    }

    void decodeRestOfString(char quote, std::string& out)
    {
        while (!atEnd()) {
            const char c = m_text[m_pos++];
            if (c == quote)
                return;
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the text's last byte ends decoding.
            if (atEnd())
                return;
            readEscape(out);
        }
    }

    void readEscape(std::string& out)
    {
        const char c = m_text[m_pos++];
        switch (c) {
        case 'n': out += '\n'; return;
        case 't': out += '\t'; return;
        case 'r': out += '\r'; return;
        case 'b': out += '\b'; return;
        case 'f': out += '\f'; return;
        case 'v': out += '\v'; return;
        case '0': out += '\0'; return;
        case '\r':
        case '\n': return; // a line continuation
        case 'x':
            // Needs two hex digits within the text. Otherwise only 'x' is written, and the digits
            // after it are read as ordinary bytes.
            if (const auto value = HexValue(m_text.substr(m_pos, 2)); value && m_pos + 2 <= m_text.size()) {
                AppendUtf8(out, *value);
                m_pos += 2;
                return;
            }
            out += c;
            return;
        case 'u':
            if (const auto value = readUnicodeEscape()) {
                AppendUtf8(out, *value);
                return;
            }
            out += c;
            return;
        default: out += c; return; // \" \' \/ \\ and any other character stand for themselves
        }
    }

    // The four hex digits behind "\u" (pos at the first), joined with a low surrogate's
    // escape that follows a high one.
    std::optional<char32_t> readUnicodeEscape()
    {
        if (m_pos + 4 > m_text.size())
            return std::nullopt;
        const auto unit = HexValue(m_text.substr(m_pos, 4));
        if (!unit)
            return std::nullopt;
        m_pos += 4;
        if (*unit >= 0xD800 && *unit <= 0xDBFF && m_text.substr(m_pos, 2) == "\\u" && m_pos + 6 <= m_text.size()) {
            const auto low = HexValue(m_text.substr(m_pos + 2, 4));
            if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
                m_pos += 6;
                return 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
            }
        }
        return *unit;
    }

    // After a container's element: true when the container goes on. A closing bracket
    // that is not its own ends it too, and is left to the enclosing one.
    bool continues(char closing)
    {
        skipBlanks();
        if (atEnd())
            return false;
        const char c = m_text[m_pos];
        if (c == closing) {
            ++m_pos;
            return false;
        }
        return !IsClosing(c);
    }

    void readObject(ScriptValue& value, int depth)
    {
        value.kind = ScriptValue::Kind::Object;
        ++m_pos;
        while (continues('}')) {
            const char c = m_text[m_pos];
            // Commas are dropped one at a time, so a trailing or doubled comma reads as nothing.
            if (c == ',') {
                ++m_pos;
                continue;
            }
            ScriptMember member;
            if (IsQuote(c))
                member.key = readString();
            else
                member.key = readIdentifier();
            skipBlanks();
            // A key with no ':' behind it, or a stray byte where a key should be, is skipped
            // together with its value.
            if (atEnd() || m_text[m_pos] != ':') {
                skipUnknown();
                continue;
            }
            ++m_pos;
            // The filter is asked at every depth. A kept path therefore needs each of its keys
            // kept, and a rejected member is never decoded or descended into.
            if (m_keep && !m_keep(member.key)) {
                skipBlanks();
                skipUnknown();
                continue;
            }
            member.value = readValue(depth);
            // Most objects are small: one allocation for the first few members.
            if (value.members.empty())
                value.members.reserve(4);
            // Duplicate keys are all kept; member returns the first of them.
            value.members.push_back(std::move(member));
        }
    }

    void readArray(ScriptValue& value, int depth)
    {
        value.kind = ScriptValue::Kind::Array;
        ++m_pos;
        // "[1,,2]" gives two items, not a hole.
        while (continues(']')) {
            if (m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (value.items.empty())
                value.items.reserve(4);
            value.items.push_back(readValue(depth));
        }
    }

    std::string_view m_text;
    std::size_t m_pos;
    std::deque<std::string>& m_decodedTexts;
    // The filter is a reference to the caller's; an empty function keeps every member.
    const ScriptKeyFilter& m_keep;
};

} // namespace

// A linear search, so the first match wins. A non-object has no members and gives nullptr.
const ScriptValue* ScriptValue::member(std::string_view key) const
{
    for (const ScriptMember& candidate : members) {
        if (candidate.key == key)
            return &candidate.value;
    }
    return nullptr;
}

std::string_view ScriptValue::memberText(std::string_view key) const
{
    const ScriptValue* value = member(key);
    return value == nullptr ? std::string_view() : value->scalarText();
}

// An empty path returns this value itself.
const ScriptValue* ScriptValue::at(std::initializer_list<std::string_view> path) const
{
    const ScriptValue* value = this;
    for (std::string_view key : path) {
        value = value->member(key);
        if (value == nullptr)
            return nullptr;
    }
    return value;
}

std::string_view ScriptValue::textAt(std::initializer_list<std::string_view> path) const
{
    const ScriptValue* value = at(path);
    return value == nullptr ? std::string_view() : value->scalarText();
}

// The values view into text, so text must outlive the document. pos is set to where the scanner
// stopped.
ScriptDocument ReadScriptValue(std::string_view text, std::size_t& pos, const ScriptKeyFilter& keep)
{
    ScriptDocument document;
    ScriptScanner scanner(text, pos, document.decodedTexts, keep);
    document.root = scanner.readValue(0);
    pos = scanner.position();
    return document;
}

// Reads only the first value of the text, and reports no end position.
ScriptDocument ReadScriptText(std::string text, const ScriptKeyFilter& keep)
{
    ScriptDocument document;
    // The deque keeps the text in place while the values read from it view into it.
    const std::string_view kept = document.decodedTexts.emplace_back(std::move(text));
    ScriptScanner scanner(kept, 0, document.decodedTexts, keep);
    document.root = scanner.readValue(0);
    return document;
}

} // namespace pixtrawl
