#include "extract/item/GroupReading.h"

#include "extract/ItemContentsBuilder.h"

namespace pixtrawl {
namespace {

std::string_view FirstText(const ScriptValue& value, std::initializer_list<std::string_view> keys)
{
    if (value.isString())
        return value.text;
    for (std::string_view key : keys) {
        if (const std::string_view text = value.memberText(key); !text.empty())
            return text;
    }
    return {};
}

void AddSaleOption(const ScriptValue& value, ItemContentsBuilder& builder)
{
    builder.addColourOption(value.memberText("name"), value.memberText("image"));
}

} // namespace

void AddMainPictures(const ScriptValue* list, ItemContentsBuilder& builder,
                     std::initializer_list<std::string_view> keys)
{
    if (list == nullptr)
        return;
    if (list->isString())
        builder.addMainPicture(list->text);
    for (const ScriptValue& entry : list->items)
        builder.addMainPicture(FirstText(entry, keys));
}

void AddOfferOptions(const ScriptValue* skuProps, ItemContentsBuilder& builder)
{
    if (skuProps == nullptr)
        return;
    for (const ScriptValue& prop : skuProps->items) {
        if (const ScriptValue* values = prop.member("value")) {
            for (const ScriptValue& value : values->items)
                builder.addColourOption(value.memberText("name"), value.memberText("imageUrl"));
        }
    }
}

void AddOfferVideo(const ScriptValue* video, ItemContentsBuilder& builder)
{
    if (video == nullptr || video->memberText("videoId") == "0")
        return;
    builder.addVideo(video->memberText("videoUrl"));
}

void AddSaleOptions(const ScriptValue* props, ItemContentsBuilder& builder)
{
    if (props == nullptr)
        return;
    for (const ScriptValue& prop : props->items) {
        if (const ScriptValue* values = prop.member("values")) {
            for (const ScriptValue& value : values->items)
                AddSaleOption(value, builder);
        }
        if (const ScriptValue* valueMap = prop.member("valueMap")) {
            for (const ScriptMember& value : valueMap->members)
                AddSaleOption(value.value, builder);
        }
    }
}

void AddVideos(const ScriptValue* list, ItemContentsBuilder& builder, std::initializer_list<std::string_view> keys)
{
    if (list == nullptr)
        return;
    for (const ScriptValue& video : list->items)
        builder.addVideo(FirstText(video, keys));
}

} // namespace pixtrawl
