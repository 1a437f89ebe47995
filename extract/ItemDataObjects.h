#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace pixtrawl {

class ItemContentsBuilder;
struct LiveDataObject;

// Reads the data objects that item pages' scripts assign (`var _DATA_Detail = {…}`,
// `window.__ICE_APP_CONTEXT__ = {…}`, `window.context = {…}`, `iDetailConfig = {…}`,
// `g_config = {…}`) and hands what they hold to the builder: main pictures, sale
// options with pictures, videos, title and item id.
// This is the general walk for pages that no structure recognises: it takes every
// structure's keys on every object. The running page's data objects come first.
void ReadItemDataObjects(std::string_view markup, std::span<const LiveDataObject> liveObjects,
                         ItemContentsBuilder& builder);

// The description address a page's scripts name under the first of keys that has one
// (by default httpsDescUrl before descUrl before 1688's detailUrl), "" when none. Keys
// may be quoted or not, values in '…' or "…".
std::string ScriptDescriptionAddress(std::string_view markup, std::initializer_list<std::string_view> keys = {
                                                                  "httpsDescUrl", "descUrl", "detailUrl"});

} // namespace pixtrawl
