#pragma once

#include <string_view>

namespace pixtrawl {

class ItemContentsBuilder;

// Reads the data objects that item pages' scripts assign (`var _DATA_Detail = {…}`,
// `window.__ICE_APP_CONTEXT__ = {…}`, `window.context = {…}`, `iDetailConfig = {…}`,
// `g_config = {…}`) and hands what they hold to the builder: main pictures, sale
// options with pictures, videos, title and item id.
void ReadItemDataObjects(std::string_view markup, ItemContentsBuilder& builder);

// The description address a page's scripts name (httpsDescUrl before descUrl before
// 1688's detailUrl), "" when none. Keys may be quoted or not, values in '…' or "…".
std::string ScriptDescriptionAddress(std::string_view markup);

} // namespace pixtrawl
