#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

// One element of an item page that holds (or will hold) the item's description.
struct DescriptionContainer {
    std::string_view content; // the element's content, up to its end tag or the markup's end
    std::string id;           // its id attribute as written, empty when it has none
};

// The elements of the markup that the selectors name ("#id", ".class", a tag name, or a
// tag name's start followed by '*'), outermost only, in page order.
std::vector<DescriptionContainer> FindDescriptionContainers(std::string_view markup,
                                                            std::span<const std::string> selectors);

// The content of the first of those elements that holds a description picture, as the
// description reader sees one; none while none does.
std::optional<std::string_view> FilledDescriptionContainer(std::string_view markup,
                                                           std::span<const std::string> selectors);

} // namespace pixtrawl
