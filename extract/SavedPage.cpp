/*
 * Turns the bytes of a page a browser saved into UTF-8 markup and the address it came from,
 * reading both from the first 8192 bytes only. The address comes from the browser's "saved from
 * url" note, else from a canonical link; one with a blank or control byte is dropped, and one
 * starting with "//" gets "https:" in front. The code page is the first usable "charset=" name in
 * the lowercased head. With no name, or a UTF-8 one, the bytes stay as they are; any other name
 * goes through CodePage::forName(...).toUtf8.
 */
#include "SavedPage.h"

#include "CodePage.h"

#include <algorithm>

namespace pixtrawl {

namespace {

// Where the browser's notes and the meta tags stand.
constexpr std::size_t HeadBytes = 8192;

// Lowers ASCII letters only, so every byte keeps its place: an offset found in the copy also
// indexes the original head, and non-ASCII bytes stay unchanged.
std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':';
}

// The code page that a meta tag names, from "charset=NAME" in the head.
std::string MetaCodePage(const std::string& head)
{
    // Each "charset" is tried in turn; 7 is its length. A hit with no '=' after it is passed over.
    // For charset="gbk" (lowercased from "GBK"), the quote after '=' is skipped and the name stops
    // at the closing quote.
    for (std::size_t at = head.find("charset"); at != std::string::npos; at = head.find("charset", at + 1)) {
        std::size_t value = head.find_first_not_of(" \t", at + 7);
        if (value == std::string::npos || head[value] != '=')
            continue;
        value = head.find_first_not_of(" \t\"'", value + 1);
        if (value == std::string::npos)
            break;
        std::size_t end = value;
        while (end < head.size() && IsNameChar(head[end]))
            ++end;
        if (end > value)
            return head.substr(value, end - value);
    }
    return {};
}

std::string SavedFromAddress(std::string_view head)
{
    // Chrome and Edge: <!-- saved from url=(0049)https://… -->
    constexpr std::string_view note = "saved from url=(";
    const std::size_t at = head.find(note);
    if (at == std::string_view::npos)
        return {};
    const std::size_t start = head.find(')', at);
    if (start == std::string_view::npos)
        return {};
    const std::size_t end = head.find_first_of(" \t\r\n>", start + 1);
    std::string address(
        head.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1));
    if (address.ends_with("--"))
        address.resize(address.size() - 2);
    return address;
}

// Finds the '<' and '>' around rel="canonical", and href=" must lie between them. The offsets come
// from the lowered copy but cut the original, so the address keeps its case. Only a double-quoted
// href is read.
std::string CanonicalAddress(std::string_view head, const std::string& lowerHead)
{
    const std::size_t link = lowerHead.find("rel=\"canonical\"");
    if (link == std::string::npos)
        return {};
    const std::size_t tagStart = lowerHead.rfind('<', link);
    const std::size_t tagEnd = lowerHead.find('>', link);
    const std::size_t href = lowerHead.find("href=\"", tagStart);
    if (tagStart == std::string::npos || href == std::string::npos || href > tagEnd)
        return {};
    const std::size_t end = head.find('"', href + 6);
    return end == std::string_view::npos ? std::string() : std::string(head.substr(href + 6, end - href - 6));
}

} // namespace

SavedPage ReadSavedPage(std::string_view bytes)
{
    const std::string_view head = bytes.substr(0, std::min(bytes.size(), HeadBytes));
    const std::string lowerHead = LowerAscii(head);
    SavedPage page;
    page.address = SavedFromAddress(head);
    if (page.address.empty())
        page.address = CanonicalAddress(head, lowerHead);
    // An address holds no blank or line end: a broken note names none.
    if (std::any_of(page.address.begin(), page.address.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }))
        page.address.clear();
    if (page.address.starts_with("//"))
        page.address.insert(0, "https:");
    const std::string codePage = MetaCodePage(lowerHead);
    // The name is already lowercase, since it comes from lowerHead. UTF-8 bytes are kept as they
    // are, without being checked.
    if (codePage.empty() || codePage == "utf-8" || codePage == "utf8")
        page.markup = bytes;
    else
        page.markup = CodePage::forName(codePage).toUtf8(bytes);
    return page;
}

} // namespace pixtrawl
