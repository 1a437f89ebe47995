/*
 * Reads picture, option, video and description groups out of parsed script values into an
 * ItemContentsBuilder, whose add calls report whether an address was usable. Each reader first
 * checks the value's shape and notes the group unread with kWrongShape when a list or object is
 * something else. A GroupTally counts the entries that named an address and those the builder
 * took, and settle notes the group unread with kNoAddress when none was taken. A missing value
 * (nullptr) is no failure and notes nothing.
 */
#include "extract/item/GroupReading.h"

#include "extract/ItemContentsBuilder.h"

namespace pixtrawl {
namespace {

// Why a group the page names could not be read.
constexpr std::string_view kWrongShape = "页面数据的格式不认得";
constexpr std::string_view kNoAddress = "页面数据里没有可用的地址";

// What one group's entries gave: how many named an address and how many of those were usable.
struct GroupTally {
    std::size_t named = 0;
    std::size_t usable = 0;

    void count(bool used)
    {
        ++named;
        usable += used ? 1 : 0;
    }
    // An entry that names an address but none gives one: the group is unread.
    void settle(std::string_view group, ItemContentsBuilder& builder) const
    {
        // Example: three entries the builder all rejects give named 3 and usable 0, so the group
        // is noted. An empty list gives named 0 and notes nothing.
        if (named > 0 && usable == 0)
            builder.noteUnreadGroup(group, kNoAddress);
    }
};

// Whether the value where a structure keeps a list is one; notes the group unread when not.
bool IsList(const ScriptValue& value, std::string_view group, ItemContentsBuilder& builder)
{
    if (value.kind == ScriptValue::Kind::Array)
        return true;
    builder.noteUnreadGroup(group, kWrongShape);
    return false;
}

// A string entry is itself the address. Otherwise the first key with non-empty text wins; with no
// keys, or with none matching, the empty view still goes to the builder and counts as named.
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

void AddSaleOption(const ScriptValue& value, ItemContentsBuilder& builder, GroupTally& tally)
{
    // Only values holding an image member count as named; one whose image is empty still counts.
    if (value.member("image") != nullptr)
        tally.count(builder.addColourOption(value.memberText("name"), value.memberText("image")));
}

} // namespace

void AddMainPictures(const ScriptValue* list, ItemContentsBuilder& builder,
                     std::initializer_list<std::string_view> keys)
{
    if (list == nullptr)
        return;
    GroupTally tally;
    // A single string is taken as a list of one picture.
    if (list->isString())
        tally.count(builder.addMainPicture(list->text));
    else if (IsList(*list, MainGroup, builder)) {
        for (const ScriptValue& entry : list->items)
            tally.count(builder.addMainPicture(FirstText(entry, keys)));
    }
    tally.settle(MainGroup, builder);
}

void AddOfferOptions(const ScriptValue* skuProps, ItemContentsBuilder& builder)
{
    if (skuProps == nullptr || !IsList(*skuProps, ColourGroup, builder))
        return;
    GroupTally tally;
    for (const ScriptValue& prop : skuProps->items) {
        const ScriptValue* values = prop.member("value");
        // A prop without value is skipped silently. A value that is not a list notes the group
        // unread, yet the remaining props are still read, so the group can be both noted and given
        // options.
        if (values == nullptr || !IsList(*values, ColourGroup, builder))
            continue;
        // A prop of sizes names no picture on any value: no failure.
        for (const ScriptValue& value : values->items) {
            if (value.member("imageUrl") != nullptr)
                tally.count(builder.addColourOption(value.memberText("name"), value.memberText("imageUrl")));
        }
    }
    tally.settle(ColourGroup, builder);
}

void AddOfferVideo(const ScriptValue* video, ItemContentsBuilder& builder)
{
    if (video == nullptr)
        return;
    if (video->kind != ScriptValue::Kind::Object) {
        builder.noteUnreadGroup(VideoGroup, kWrongShape);
        return;
    }
    // A videoId of "0" (compared as text) means no video: nothing is added and nothing is noted.
    if (video->memberText("videoId") == "0")
        return;
    GroupTally tally;
    // With a single entry, a videoUrl the builder rejects leaves usable at 0 and settle notes the
    // group unread.
    tally.count(builder.addVideo(video->memberText("videoUrl")));
    tally.settle(VideoGroup, builder);
}

void AddSaleOptions(const ScriptValue* props, ItemContentsBuilder& builder)
{
    if (props == nullptr || !IsList(*props, ColourGroup, builder))
        return;
    GroupTally tally;
    for (const ScriptValue& prop : props->items) {
        if (const ScriptValue* values = prop.member("values");
            values != nullptr && IsList(*values, ColourGroup, builder)) {
            for (const ScriptValue& value : values->items)
                AddSaleOption(value, builder, tally);
        }
        // A prop may carry both values and valueMap; both feed the same tally.
        if (const ScriptValue* valueMap = prop.member("valueMap")) {
            // The wrong shape is noted, but reading still goes on to the valueMap's members.
            if (valueMap->kind != ScriptValue::Kind::Object)
                builder.noteUnreadGroup(ColourGroup, kWrongShape);
            for (const ScriptMember& value : valueMap->members)
                AddSaleOption(value.value, builder, tally);
        }
    }
    tally.settle(ColourGroup, builder);
}

void AddVideos(const ScriptValue* list, ItemContentsBuilder& builder, std::initializer_list<std::string_view> keys)
{
    if (list == nullptr || !IsList(*list, VideoGroup, builder))
        return;
    GroupTally tally;
    for (const ScriptValue& video : list->items)
        tally.count(builder.addVideo(FirstText(video, keys)));
    tally.settle(VideoGroup, builder);
}

void OfferDescriptionAddress(const ScriptValue* address, ItemContentsBuilder& builder, DescriptionKind kind)
{
    if (address == nullptr)
        return;
    if (!address->isString()) {
        builder.noteUnreadGroup(DescriptionGroup, kWrongShape);
        return;
    }
    builder.offerDescriptionAddress(address->text, kind);
    // The note depends on what the builder holds after the offer, so an address kept from an
    // earlier offer prevents it even when this one was rejected.
    if (builder.contents().descriptionAddress.empty())
        builder.noteUnreadGroup(DescriptionGroup, kNoAddress);
}

} // namespace pixtrawl
