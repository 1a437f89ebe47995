#pragma once

#include "extract/ItemPageReader.h"
#include "extract/ScriptValue.h"

#include <initializer_list>
#include <string_view>

namespace pixtrawl {

class ItemContentsBuilder;

// Readers of the groups that several structures write the same way. Each takes the
// value where the structure keeps the group (nullptr when the page lacks it). A value
// of another shape, or entries of which none gives a usable address, leave the group
// noted as unread on the builder (ItemContents::unreadGroups).

// A list of pictures: address strings, or objects holding the address under the first of keys.
void AddMainPictures(const ScriptValue* list, ItemContentsBuilder& builder,
                     std::initializer_list<std::string_view> keys = {});
// 1688's skuProps[]: {prop, value[]{name, imageUrl}}; values without imageUrl have no picture.
void AddOfferOptions(const ScriptValue* skuProps, ItemContentsBuilder& builder);
// 1688's video object {videoId, state, videoUrl}: a videoId of 0 means the offer has none.
void AddOfferVideo(const ScriptValue* video, ItemContentsBuilder& builder);
// Taobao's and Tmall's props[]: {pid, name} with values[]{vid, name, image} or valueMap{vid: {name, image}}.
void AddSaleOptions(const ScriptValue* props, ItemContentsBuilder& builder);
// A list of video objects, the address under the first of keys.
void AddVideos(const ScriptValue* list, ItemContentsBuilder& builder, std::initializer_list<std::string_view> keys);
// The address of the description, a string.
void OfferDescriptionAddress(const ScriptValue* address, ItemContentsBuilder& builder,
                             DescriptionKind kind = DescriptionKind::TextAddress);

} // namespace pixtrawl
