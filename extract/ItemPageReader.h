#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

// One colour (or other sale) option of an item with its picture.
struct ItemOption {
    std::string name;    // the option's text, e.g. "红色 XL", UTF-8, entities/escapes decoded, trimmed
    std::string picture; // resolved address
    bool operator==(const ItemOption&) const = default;
};

// The whole picture set of one item page.
struct ItemContents {
    std::string title;                            // item title (UTF-8, decoded, trimmed), may be empty
    std::string itemId;                           // numeric item/offer id as text, may be empty
    std::vector<std::string> mainPictures;        // originals, page order, no duplicates
    std::vector<ItemOption> colourPictures;       // page order; options without picture left out
    std::vector<std::string> descriptionPictures; // originals, page order, no duplicates
    std::vector<std::string> videos;              // resolved .mp4 etc. addresses, no duplicates
    std::string descriptionAddress;               // set when the page holds only the description's address
    // The address as the page wrote it (resolved), by the original made of it, where the
    // two differ: what a download falls back to when the original cannot be had.
    std::map<std::string, std::string> writtenAddresses;
};

// markup: an item page's markup as UTF-8 (the live document's serialised DOM, script
// text included). The page's data objects come first (they are exact), the markup's
// structures fill in; anything missing or malformed gives an empty group.
ItemContents ReadItemPage(std::string_view markup);

// text: what a description address answered, already converted to UTF-8: either plain
// HTML, a script `var desc='…html…';`, or a script `var offer_details={"content":"…html…"}`.
// Returns an item that holds only the description pictures (originals, page order, no
// duplicates) and their written addresses.
ItemContents ReadItemDescription(std::string_view text);

// The code page a description address names ("…&lang^gbk…" -> "GBK"); "" when it
// names none (then the caller uses UTF-8).
std::string DescriptionCodePage(std::string_view address);

} // namespace pixtrawl
