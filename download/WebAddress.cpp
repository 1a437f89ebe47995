/*
 * Rewrites a typed line into the address a browser would request. WebAddress drops tabs and line
 * breaks, trims blanks and controls at both ends, and, only when SchemeOf finds http or https,
 * repairs the slashes after the scheme. It then sends path, query and fragment in turn through
 * AppendEscaped, which asks Escaped about each byte. Other text comes back only trimmed.
 */
#include "WebAddress.h"

#include <algorithm>
#include <cctype>

namespace pixtrawl {
namespace {

enum class Part { Path, Query, Fragment };

bool IsControlOrBlank(unsigned char c) { return c <= 0x20; }

// The characters that a browser escapes in each part of an http address, beside
// controls, blanks and non-ASCII bytes.
bool Escaped(unsigned char c, Part part)
{
    // Shared by all parts: 0x7F and above covers DEL and every byte of a multi-byte UTF-8
    // character, so "é" (C3 A9) becomes "%C3%A9".
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>')
        return true;
    switch (part) {
    case Part::Path: return c == '`' || c == '{' || c == '}';
    case Part::Query: return c == '\'';
    case Part::Fragment: return c == '`';
    }
    return false;
}

void AppendEscaped(std::string& out, std::string_view text, Part part)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // A backslash becomes "/" only in the path; in the query or fragment Escaped does not
        // select it, so it stays.
        if (part == Part::Path && c == '\\') {
            out += '/';
        } else if (Escaped(c, part)) {
            out += '%';
            // High nibble first, then low: a blank (0x20) becomes "%20".
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        } else {
            out += ch;
        }
    }
}

} // namespace

std::string AsciiLowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return lower;
}

bool IsWebScheme(std::string_view scheme)
{
    const std::string name = AsciiLowerCase(scheme);
    return name == "http" || name == "https";
}

bool IsSecureWebScheme(std::string_view scheme) { return AsciiLowerCase(scheme) == "https"; }

std::string_view SchemeOf(std::string_view address)
{
    // A scheme must start with a letter and end at the first ':'; "1http:", "/a:b" or text without
    // ':' give an empty result.
    if (address.empty() || !std::isalpha(static_cast<unsigned char>(address[0])))
        return {};
    for (std::size_t i = 1; i < address.size(); ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        if (c == ':')
            return address.substr(0, i);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return {};
}

std::string WebAddress(std::string_view utf8Line)
{
    std::string line;
    line.reserve(utf8Line.size());
    for (const char c : utf8Line) {
        if (c != '\t' && c != '\n' && c != '\r')
            line += c;
    }
    const auto first = std::find_if_not(line.begin(), line.end(), [](char c) { return IsControlOrBlank(c); });
    // base() of the reverse iterator points just past the last kept character; an all-blank line
    // has first >= last and yields an empty view.
    const auto last = std::find_if_not(line.rbegin(), line.rend(), [](char c) { return IsControlOrBlank(c); }).base();
    const std::string_view text =
        first < last ? std::string_view(&*first, static_cast<std::size_t>(last - first)) : std::string_view();

    const std::size_t schemeLength = SchemeOf(text).size();
    if (schemeLength == 0 || !IsWebScheme(text.substr(0, schemeLength)))
        return std::string(text);

    // "http:/host", "http:\\host" and "http:///host" all name the host as a browser reads them.
    std::size_t at = schemeLength + 1;
    while (at < text.size() && (text[at] == '/' || text[at] == '\\'))
        ++at;
    // The host ends at the first '/', '\', '?' or '#', or at the text's end, and is copied without
    // escaping.
    const std::size_t hostEnd = std::min(text.find_first_of("/\\?#", at), text.size());
    std::string out(text.substr(0, schemeLength));
    out += "://";
    out += text.substr(at, hostEnd - at);

    std::string_view rest = text.substr(hostEnd);
    const std::size_t hash = rest.find('#');
    const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : rest.substr(hash);
    // std::min turns a missing '#' (npos) into the whole rest.
    rest = rest.substr(0, std::min(hash, rest.size()));
    const std::size_t question = rest.find('?');
    AppendEscaped(out, rest.substr(0, std::min(question, rest.size())), Part::Path);
    if (question != std::string_view::npos)
        AppendEscaped(out, rest.substr(question), Part::Query);
    AppendEscaped(out, fragment, Part::Fragment);
    return out;
}

} // namespace pixtrawl
