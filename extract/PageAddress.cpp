/*
 * Normalises addresses taken from a page and sorts out video ones. ResolvedAddress trims ASCII
 * blanks, puts https in front of a scheme-relative address, keeps an http(s) address with its
 * scheme lowered, and gives "" for anything else. IsVideoAddress looks for a video extension on
 * the path alone. Both match case-insensitively by lowering only the text's ASCII letters against
 * a prefix or suffix already written in lower case.
 */
#include "extract/PageAddress.h"

#include <algorithm>
#include <array>

namespace pixtrawl {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix)
{
    if (text.size() < lowerPrefix.size())
        return false;
    return std::equal(lowerPrefix.begin(), lowerPrefix.end(), text.begin(),
                      [](char prefixChar, char c) { return prefixChar == Lower(c); });
}

// The size check comes first, so a text shorter than the suffix gives false before the subtraction
// could wrap.
bool EndsWithIgnoringCase(std::string_view text, std::string_view lowerSuffix)
{
    return text.size() >= lowerSuffix.size() &&
           StartsWithIgnoringCase(text.substr(text.size() - lowerSuffix.size()), lowerSuffix);
}

} // namespace

std::string ResolvedAddress(std::string_view address)
{
    while (!address.empty() && IsBlank(address.front()))
        address.remove_prefix(1);
    while (!address.empty() && IsBlank(address.back()))
        address.remove_suffix(1);
    auto withScheme = [](std::string_view scheme, std::string_view rest) {
        std::string resolved;
        resolved.reserve(scheme.size() + rest.size());
        return resolved.append(scheme).append(rest);
    };
    if (address.starts_with("//") && address.size() > 2)
        return withScheme("https:", address);
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (StartsWithIgnoringCase(address, scheme) && address.size() > scheme.size())
            return withScheme(scheme, address.substr(scheme.size()));
    }
    return {};
}

bool IsVideoAddress(std::string_view address)
{
    // Query and fragment are cut off first, so "a.mp4?x=1" counts and "a.jpg?f=.mp4" does not;
    // with neither, npos is clamped to the whole size.
    const std::string_view path = address.substr(0, std::min(address.find_first_of("?#"), address.size()));
    static constexpr std::array<std::string_view, 5> kVideoExtensions{".mp4", ".m3u8", ".webm", ".mov", ".flv"};
    return std::any_of(kVideoExtensions.begin(), kVideoExtensions.end(),
                       [path](std::string_view extension) { return EndsWithIgnoringCase(path, extension); });
}

} // namespace pixtrawl
