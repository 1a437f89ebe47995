#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

// The groups of an item, each a folder of its package.
inline constexpr std::string_view MainGroup = "主图";
inline constexpr std::string_view ColourGroup = "颜色分类";
inline constexpr std::string_view DescriptionGroup = "详情";
inline constexpr std::string_view VideoGroup = "视频";

// A group the page names but that could not be read: where its structure keeps the group
// the value is of another shape, or none of its entries gives an address, or (for the
// main pictures of a recognised page) the group is missing.
struct UnreadGroup {
    std::string_view group; // one of the groups above
    std::string reason;     // in words for the user
    bool operator==(const UnreadGroup&) const = default;
};

// What the user is told of an unread group: "主图读不到（页面数据的格式不认得）".
std::string UnreadGroupText(const UnreadGroup& unread);

// One colour (or other sale) option of an item with its picture.
struct ItemOption {
    std::string name;    // the option's text, e.g. "红色 XL", UTF-8, entities/escapes decoded, trimmed
    std::string picture; // resolved address
    bool operator==(const ItemOption&) const = default;
};

// Where an item page keeps its description.
enum class DescriptionKind {
    InPage,      // in the page's own markup, in one of descriptionContainers, maybe filled in late
    TextAddress, // behind descriptionAddress, which answers the description as text (var desc, offer_details, HTML)
    ScriptPage,  // behind descriptionAddress, a page that draws the description by script: it is loaded in the
                 // browser and its pictures read from the drawn document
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
    // The page structure that recognised the page (its reader's name, e.g. "1688-context"),
    // empty when no structure did and the general walk read it.
    std::string structure;
    DescriptionKind descriptionKind = DescriptionKind::InPage;
    // The groups the page's structure names but that could not be read, group order;
    // each is a failure of the item, never an empty group.
    std::vector<UnreadGroup> unreadGroups;
    // With InPage: the elements whose filling with pictures the capture waits for, as
    // selectors: "#id", ".class", or a tag name, where a trailing '*' stands for any rest
    // ("v-detail-*"). Empty: the page names none, and the capture waits for no container.
    std::vector<std::string> descriptionContainers;
    // The picture server of the recognised structure's site when it is not img.alicdn.com
    // (1688's offers: cbu01.alicdn.com), else empty.
    std::string pictureHost;
};

// The picture server whose addresses the item mode's lists keep for the item: its
// structure's site's (pictureHost), else img.alicdn.com, also when there is no item.
std::string_view ListedPictureHost(const ItemContents* item);

// A data object as the running page holds it: the global's name as the page's scripts
// write it ("window.context", "window.__INIT_DATA", "window.__ICE_APP_CONTEXT__",
// "_DATA_Detail") and its value as JSON.stringify wrote it.
struct LiveDataObject {
    std::string name;
    std::string json;
};

// The globals the capture asks a running item page for.
std::span<const std::string_view> LiveDataObjectNames();

// markup: an item page's markup as UTF-8 (the live document's serialised DOM, script
// text included). The first page structure that recognises the page (extract/item/)
// reads it along its own paths, else the general walk takes every known key. The page's
// data objects come first (they are exact), the markup's structures fill in; anything
// missing gives an empty group; a group that a recognised structure names but that is
// malformed (or main pictures it lacks) is listed in unreadGroups.
ItemContents ReadItemPage(std::string_view markup);
// The same, with the data objects the running page holds, which come before what the
// markup's scripts assign: however the page assigned a value, the engine holds it.
ItemContents ReadItemPage(std::string_view markup, const std::vector<LiveDataObject>& liveObjects);

// text: what a description address answered, already converted to UTF-8: either plain
// HTML, a script `var desc='…html…';`, or a script `var offer_details={"content":"…html…"}`.
// Returns an item that holds only the description pictures (originals, page order, no
// duplicates) and their written addresses.
ItemContents ReadItemDescription(std::string_view text);

// The description's markup inside what a description address answered (the HTML of
// `var desc`, the content of `offer_details`, or the text itself when it is HTML), UTF-8.
std::string ItemDescriptionMarkup(std::string_view text);

// The code page a description address names ("…&lang^gbk…" -> "GBK"); "" when it
// names none (then the caller uses UTF-8).
std::string DescriptionCodePage(std::string_view address);

} // namespace pixtrawl
