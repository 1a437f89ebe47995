/*
 * Finds an item id by scanning for digits directly after known address markers.
 */
#include "extract/ItemAddress.h"

#include "extract/ByteSearch.h"

namespace pixtrawl {

std::string_view DigitsBehind(std::string_view text, std::initializer_list<std::string_view> markers)
{
    // Markers are tried in order, and only the first occurrence of each is checked: in
    // "?id=x&id=12", "?id=" has no digits after it, so "&id=" gives "12".
    for (std::string_view marker : markers) {
        const std::size_t at = FindBytes(text, marker);
        if (at == std::string_view::npos)
            continue;
        const std::size_t start = at + marker.size();
        std::size_t end = start;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        if (end > start)
            return text.substr(start, end - start);
    }
    return {};
}

std::string_view ItemIdOfAddress(std::string_view address)
{
    return DigitsBehind(address, {"?id=", "&id=", "itemId=", "item_id=", "/offer/"});
}

} // namespace pixtrawl
