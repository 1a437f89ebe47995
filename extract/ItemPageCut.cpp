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

namespace {

// Nothing but white space and the tags that close the element: the element is empty.
bool ClosesOnly(std::string_view cut)
{
    for (std::size_t at = 0; at < cut.size();) {
        if (cut[at] == ' ' || cut[at] == '\t' || cut[at] == '\r' || cut[at] == '\n') {
            ++at;
            continue;
        }
        if (cut.substr(at, 2) != "</")
            return false;
        const std::size_t end = cut.find('>', at);
        if (end == std::string_view::npos)
            return false;
        at = end + 1;
    }
    return true;
}

} // namespace

std::string CutItemDescription(std::string_view pageMarkup, const CodePage& codePage)
{
    const std::string text = NormaliseText(pageMarkup);
    const std::string_view start = DescriptionStartMarkerIn(text, codePage);
    std::string cut = start.empty() ? std::string() : CutBetween(text, start, DescriptionEndMarker, codePage);
    return ClosesOnly(cut) ? std::string() : cut;
}

} // namespace pixtrawl
