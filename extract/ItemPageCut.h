#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace pixtrawl {

class CodePage;

// The id of the page's element that holds the item description.
inline constexpr std::string_view DescriptionElementId = "J_DivItemDesc";
// The description starts behind the attribute that names that element.
inline constexpr auto DescriptionStartBytes = [] {
    constexpr std::string_view before = "id=\"";
    constexpr std::string_view after = "\">";
    std::array<char, before.size() + DescriptionElementId.size() + after.size()> bytes{};
    auto out = std::copy(before.begin(), before.end(), bytes.begin());
    out = std::copy(DescriptionElementId.begin(), DescriptionElementId.end(), out);
    std::copy(after.begin(), after.end(), out);
    return bytes;
}();
inline constexpr std::string_view DescriptionStartMarker(DescriptionStartBytes.data(), DescriptionStartBytes.size());
inline constexpr std::string_view DescriptionEndMarker = "<div id=\"reviews\"";

// What is said of a page without an item description, in UTF-8.
inline constexpr std::string_view NoDescriptionUtf8 = "页面上没有宝贝描述";

// The item description of a captured page: the markup normalised (CR LF line ends,
// nothing behind a NUL), then cut between the two markers.
std::string CutItemDescription(std::string_view pageMarkup, const CodePage& codePage);

} // namespace pixtrawl
