// Normalising and cutting the item description: normalising is idempotent and agrees
// with the line rules, a cut is a piece of the normalised page and agrees with the
// cut's definition, and the code-page-aware search agrees with a plain walk over
// the characters.
#include "FuzzSupport.h"
#include "ReferenceText.h"
#include "Stretch.h"

#include "extract/CodePage.h"
#include "extract/ItemPageCut.h"
#include "extract/LineList.h"
#include "extract/TextFunctions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace pixtrawl;
    using namespace pixtrawl::fuzz;
    FuzzedDataProvider data(bytes, size);
    const CodePage& codePage = PickCodePage(data);
    std::string startMarker = data.ConsumeRandomLengthString(6);
    std::string endMarker = data.ConsumeRandomLengthString(6);
    const std::string replacement = data.ConsumeRandomLengthString(6);
    const Stretch stretch(data);
    const std::string text = stretch.apply(data.ConsumeRemainingBytesAsString());

    const std::string normalised = NormaliseText(text);
    RequireEqual(normalised, ReferenceNormalise(text), "normalising follows the line rules");
    RequireEqual(NormaliseText(normalised), normalised, "normalising twice equals normalising once");
    RequireEqual(LineList(text).normalisedText(), normalised, "the list normalises as the text function does");

    const std::string description = CutItemDescription(text, codePage);
    Require(normalised.find(description) != std::string::npos, "the description is a piece of the normalised page");
    // The reference: the tag that holds the description's id, to its end, as the start marker.
    std::string descriptionReference;
    if (const std::size_t id = ReferenceFind(normalised, DescriptionIdAttribute, codePage, 0);
        id != std::string::npos) {
        const std::size_t tagEnd = normalised.find('>', id);
        if (tagEnd != std::string::npos)
            descriptionReference =
                ReferenceCutBetween(normalised, normalised.substr(id, tagEnd + 1 - id), DescriptionEndMarker, codePage);
    }
    // An element that holds nothing once its closing tags and white space are taken out is none.
    std::string left = descriptionReference;
    for (std::size_t open = left.find("</"); open != std::string::npos; open = left.find("</", open)) {
        const std::size_t close = left.find('>', open);
        if (close == std::string::npos)
            break;
        left.erase(open, close + 1 - open);
    }
    if (left.find_first_not_of(" \t\r\n") == std::string::npos)
        descriptionReference.clear();
    RequireEqual(description, descriptionReference, "the description cut agrees with the reference");

    // The markers and the patterns of the program are never empty.
    if (startMarker.empty())
        startMarker = "<S>";
    if (endMarker.empty())
        endMarker = "<E>";
    const std::string cut = CutBetween(text, startMarker, endMarker, codePage);
    Require(text.find(cut) != std::string::npos, "a cut is a piece of its text");
    RequireEqual(cut, ReferenceCutBetween(text, startMarker, endMarker, codePage), "the cut agrees with the reference");

    Require(Contains(text, startMarker) == ReferenceContains(text, startMarker), "containment is a plain byte search");
    Require(FindInCodePage(text, startMarker, codePage) == ReferenceFind(text, startMarker, codePage),
            "the search skips only places inside a character");
    RequireEqual(ReplaceAll(text, startMarker, replacement, codePage),
                 ReferenceReplaceAll(text, startMarker, replacement, codePage),
                 "replace-all agrees with the reference");
    return 0;
}
