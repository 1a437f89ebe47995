#include "ItemPageCut.h"

#include "TextFunctions.h"

namespace pixtrawl {

std::string_view DescriptionStartMarkerIn(std::string_view text, const CodePage& codePage)
{
    const std::size_t id = FindInCodePage(text, DescriptionIdAttribute, codePage);
    if (id == std::string_view::npos)
        return {};
    // '>' is never a trail byte of a double-byte code page.
    const std::size_t tagEnd = text.find('>', id + DescriptionIdAttribute.size());
    return tagEnd == std::string_view::npos ? std::string_view() : text.substr(id, tagEnd + 1 - id);
}

std::string CutItemDescription(std::string_view pageMarkup, const CodePage& codePage)
{
    const std::string text = NormaliseText(pageMarkup);
    const std::string_view start = DescriptionStartMarkerIn(text, codePage);
    return start.empty() ? std::string() : CutBetween(text, start, DescriptionEndMarker, codePage);
}

} // namespace pixtrawl
