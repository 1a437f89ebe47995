#pragma once

#include <string>
#include <string_view>

namespace pixtrawl {

class CodePage;

inline constexpr std::string_view DescriptionStartMarker = "id=\"J_DivItemDesc\">";
inline constexpr std::string_view DescriptionEndMarker = "<div id=\"reviews\"";

// The item description of a captured page: the markup normalised (CR LF line ends,
// nothing behind a NUL), then cut between the two markers.
std::string CutItemDescription(std::string_view pageMarkup, const CodePage& codePage);

} // namespace pixtrawl
