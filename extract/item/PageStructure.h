#pragma once

#include "extract/ItemPageReader.h"
#include "extract/ScriptValue.h"

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace pixtrawl {

class ItemContentsBuilder;

// What an item page offers its structure readers: the markup and the data objects
// the running page holds (none when only the markup is known).
struct ItemPageSources {
    std::string_view markup;
    std::span<const LiveDataObject> liveObjects;

    // The data object of the global liveName: the running page's, which is exact, else the
    // one the markup's scripts assign to markupName (see FindDataObject). Only the members
    // that keep accepts are read; the running page's object and, of the markup's
    // assignments, the first object count only when recognised takes them (any object
    // without it).
    std::optional<ScriptDocument> dataObject(std::string_view liveName, std::string_view markupName,
                                             const ScriptKeyFilter& keep,
                                             const std::function<bool(const ScriptValue&)>& recognised = {}) const;
};

// A filter that keeps the members named by the keys (every key on a structure's paths)
// and those whose key is a number (components, option values by id).
ScriptKeyFilter PathKeys(std::vector<std::string_view> keys);

// One structure that marketplace item pages come in: how to recognise such a page and
// where its groups are. Each structure is one file in extract/item/, listed once in
// PageStructures.cpp.
struct PageStructure {
    std::string_view name;
    // Reads the page when it is of this structure and says so; leaves the builder
    // untouched and gives false when it is not.
    bool (*read)(const ItemPageSources& page, ItemContentsBuilder& builder);
    // Whether the markup's thumbnail and sale-option lists (#J_UlThumb, .J_TSaleProp)
    // belong to this structure; the description containers, <video>, the titles and the
    // page's own address are read on every page.
    bool markupLists;
    // Where the description is drawn when the page keeps it in itself.
    std::vector<std::string> descriptionContainers;
    // The picture server of the structure's site when it is not PictureHost, else empty.
    std::string_view pictureHost;
};

// The structures, in the order they are tried.
std::span<const PageStructure* const> PageStructures();

} // namespace pixtrawl
