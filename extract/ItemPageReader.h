#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

struct ItemOption {
    std::string name;
    std::string picture;
    bool operator==(const ItemOption&) const = default;
};

struct ItemContents {
    std::string title;
    std::string itemId;
    std::vector<std::string> mainPictures;
    std::vector<ItemOption> colourPictures;
    std::vector<std::string> descriptionPictures;
    std::vector<std::string> videos;
    std::string descriptionAddress;
};

ItemContents ReadItemPage(std::string_view markup);
std::vector<std::string> ReadItemDescription(std::string_view text);
std::string DescriptionCodePage(std::string_view address);

} // namespace pixtrawl
