#include "ItemPageCut.h"

#include "TextFunctions.h"

namespace pixtrawl {

std::string CutItemDescription(std::string_view pageMarkup, const CodePage& codePage)
{
    return CutBetween(NormaliseText(pageMarkup), DescriptionStartMarker, DescriptionEndMarker, codePage);
}

} // namespace pixtrawl
