// The item-page reader on arbitrary pages and description answers: it ends, and what it
// gives is sane: every address is an http(s) address, the groups hold no duplicates,
// every option has a picture, the id is a number and the title is trimmed.
#include "FuzzSupport.h"

#include "extract/ItemPageReader.h"

#include <algorithm>
#include <set>

namespace {

using namespace pixtrawl;
using namespace pixtrawl::fuzz;

bool IsHttpAddress(std::string_view address)
{
    return address.starts_with("http://") || address.starts_with("https://");
}

void RequireAddresses(const std::vector<std::string>& addresses, std::string_view group)
{
    Require(std::all_of(addresses.begin(), addresses.end(), IsHttpAddress), group);
    Require(std::set<std::string>(addresses.begin(), addresses.end()).size() == addresses.size(), group);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);

    const ItemContents contents = ReadItemPage(text);
    RequireAddresses(contents.mainPictures, "main pictures are distinct http(s) addresses");
    RequireAddresses(contents.descriptionPictures, "description pictures are distinct http(s) addresses");
    RequireAddresses(contents.videos, "videos are distinct http(s) addresses");
    std::set<std::pair<std::string, std::string>> options;
    for (const ItemOption& option : contents.colourPictures) {
        Require(IsHttpAddress(option.picture), "every option has an http(s) picture");
        Require(options.emplace(option.name, option.picture).second, "no option is listed twice");
    }
    Require(contents.descriptionAddress.empty() || IsHttpAddress(contents.descriptionAddress),
            "the description address is an http(s) address");
    Require(contents.descriptionAddress.empty() || contents.descriptionPictures.empty(),
            "a description address only where the page holds no description pictures");
    Require(std::all_of(contents.itemId.begin(), contents.itemId.end(), [](char c) { return c >= '0' && c <= '9'; }),
            "the item id is a number");
    Require(contents.title.empty() || (!IsBlank(contents.title.front()) && !IsBlank(contents.title.back())),
            "the title is trimmed");

    RequireAddresses(ReadItemDescription(text).descriptionPictures,
                     "description answers give distinct http(s) addresses");

    const std::string codePage = DescriptionCodePage(text);
    Require(
        std::all_of(codePage.begin(), codePage.end(),
                    [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; }),
        "a code page name is upper-case letters, digits, '-' and '_'");
    return 0;
}
