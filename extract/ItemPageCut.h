#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace pixtrawl {

class CodePage;

// The id of the page's element that holds the item description.
inline constexpr std::string_view DescriptionElementId = "J_DivItemDesc";
// The attribute that names that element; the description starts behind the end of its tag.
inline constexpr auto DescriptionIdBytes = [] {
    constexpr std::string_view before = "id=\"";
    constexpr std::string_view after = "\"";
    std::array<char, before.size() + DescriptionElementId.size() + after.size()> bytes{};
    auto out = std::copy(before.begin(), before.end(), bytes.begin());
    out = std::copy(DescriptionElementId.begin(), DescriptionElementId.end(), out);
    std::copy(after.begin(), after.end(), out);
    return bytes;
}();
inline constexpr std::string_view DescriptionIdAttribute(DescriptionIdBytes.data(), DescriptionIdBytes.size());
inline constexpr std::string_view DescriptionEndMarker = "<div id=\"reviews\"";

// What is said of a page without an item description, in UTF-8.
inline constexpr std::string_view NoDescriptionUtf8 = "页面上没有宝贝描述";

// Where the description begins in the text: the element's id attribute and the rest of
// its tag, whatever other attributes it holds ("id=\"J_DivItemDesc\" class=\"content\">");
// empty when the text has no such element or its tag never ends.
std::string_view DescriptionStartMarkerIn(std::string_view text, const CodePage& codePage);

// The item description of a captured page: the markup normalised (CR LF line ends,
// nothing behind a NUL), then cut between the description's start and the end marker.
// A page without the description element has none (the cut of a missing start marker
// would be the page from its beginning), nor has one whose element is empty.
std::string CutItemDescription(std::string_view pageMarkup, const CodePage& codePage);

} // namespace pixtrawl
