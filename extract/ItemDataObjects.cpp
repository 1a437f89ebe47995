/*
 * Pulls item data out of script objects and feeds it to an ItemContentsBuilder.
 * ReadItemDataObjects parses the live objects first, then each `name = {` assignment of the known
 * names in the markup. Walk recurses through every parsed value and hands pictures, colour options
 * and videos to the builder as they appear. Title and id candidates are gathered by kind in
 * NamingCandidates and offered only at the end, best kind first, so a better kind found later
 * still wins. ScriptDescriptionAddress separately scans for a key and its quoted value.
 */
#include "extract/ItemDataObjects.h"

#include "extract/ByteSearch.h"
#include "extract/ItemContentsBuilder.h"
#include "extract/ItemPageReader.h"
#include "extract/PageAddress.h"
#include "extract/ScriptValue.h"

#include <array>
#include <string>

namespace pixtrawl {
namespace {

// The names that item pages give their data objects.
constexpr std::array<std::string_view, 7> kDataObjectNames{
    "_DATA_Detail",  "__ICE_APP_CONTEXT__", "window.context", "window.__INIT_DATA",
    "iDetailConfig", "iDetailData",         "g_config"};

// The longest address value read behind a key: keeps a page full of unclosed quotes linear.
constexpr std::size_t kLongestAddress = 8192;

bool IsIdentifierChar(char c)
{
    // Used to tell whether a key found in the markup is only the tail of a longer identifier.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t SkipBlanks(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    return pos;
}

// Gathers the title and id candidates while walking, best kind first.
struct NamingCandidates {
    std::array<std::string, 3> titles; // item.title, subject, title beside an id
    std::array<std::string, 2> ids;    // item.itemId, any itemId/offerId/item_id

    // Within a kind, the first non-empty text met in walk order stays.
    static void offer(std::string& slot, std::string_view text)
    {
        if (slot.empty())
            slot = text;
    }
};

// A picture entry of a list: an address, or an object holding one.
std::string_view PictureOf(const ScriptValue& entry)
{
    // An object entry with none of the listed keys gives an empty view.
    if (entry.isString())
        return entry.text;
    for (std::string_view key : {"url", "imageUrl", "fullPathImageURI", "originalImageURI", "image", "src"}) {
        if (const std::string_view text = entry.memberText(key); !text.empty())
            return text;
    }
    return {};
}

void AddPictureList(const ScriptValue* list, ItemContentsBuilder& builder)
{
    if (list == nullptr)
        return;
    // A list given as one string is taken as a single picture.
    if (list->isString())
        builder.addMainPicture(list->text);
    for (const ScriptValue& entry : list->items)
        builder.addMainPicture(PictureOf(entry));
}

// props[].values[]{name,image} (Taobao, Tmall) and skuProps[].value[]{name,imageUrl} (1688).
void AddSaleOptions(const ScriptValue* props, ItemContentsBuilder& builder)
{
    if (props == nullptr)
        return;
    for (const ScriptValue& prop : props->items) {
        const ScriptValue* values = prop.member("values");
        // Taobao and Tmall use "values" and 1688 uses "value"; a prop with neither is skipped.
        if (values == nullptr)
            values = prop.member("value");
        if (values == nullptr)
            continue;
        for (const ScriptValue& option : values->items) {
            std::string_view picture = option.memberText("image");
            if (picture.empty())
                picture = option.memberText("imageUrl");
            if (picture.empty())
                picture = option.memberText("imgUrl");
            // Options without any picture never reach the builder, so a name on its own is
            // dropped.
            if (!picture.empty())
                builder.addColourOption(option.memberText("name"), picture);
        }
    }
}

// Keys whose strings are videos even without a video file's extension.
bool NamesVideo(std::string_view key) { return key == "videoUrl" || key == "videoURL"; }

void AddVideoList(const ScriptValue* videos, ItemContentsBuilder& builder)
{
    if (videos == nullptr)
        return;
    for (const ScriptValue& video : videos->items) {
        // All three keys are handed over, and the builder is left to refuse or deduplicate them.
        for (std::string_view key : {"url", "videoUrl", "src"})
            builder.addVideo(video.memberText(key));
    }
}

void Walk(const ScriptValue& value, std::string_view key, ItemContentsBuilder& builder, NamingCandidates& naming)
{
    switch (value.kind) {
    case ScriptValue::Kind::String:
        // Looked at before resolving: most strings are no video, and resolving copies.
        if (NamesVideo(key) || IsVideoAddress(value.text))
            builder.addVideo(value.text);
        return;
    case ScriptValue::Kind::Array:
        // Array items are walked with an empty key, so a string inside an array is taken as a
        // video only by its address.
        for (const ScriptValue& item : value.items)
            Walk(item, {}, builder, naming);
        return;
    case ScriptValue::Kind::Object: break;
    default: return;
    }
    const bool isItem = key == "item";
    const std::string_view itemId = value.memberText("itemId");
    const std::string_view offerId = value.memberText("offerId");
    const bool describesItem = isItem || !itemId.empty() || !offerId.empty();
    // An images list is read only on an object that describes an item (keyed "item", or holding
    // itemId or offerId) or that has a title, so unrelated image lists are skipped.
    if (describesItem || value.member("title") != nullptr)
        AddPictureList(value.member("images"), builder);
    AddPictureList(value.member("offerImgList"), builder);
    AddPictureList(value.member("mainImage"), builder);
    AddSaleOptions(value.member("props"), builder);
    AddSaleOptions(value.member("skuProps"), builder);
    AddVideoList(value.member("videos"), builder);

    const std::string_view title = value.memberText("title");
    // For example, {"item":{"title":"A","itemId":"5"}} fills titles[0] and titles[2] with "A" and
    // both id slots with "5".
    if (isItem)
        NamingCandidates::offer(naming.titles[0], title);
    NamingCandidates::offer(naming.titles[1], value.memberText("subject"));
    if (describesItem)
        NamingCandidates::offer(naming.titles[2], title);
    if (isItem)
        NamingCandidates::offer(naming.ids[0], itemId);
    for (std::string_view id : {itemId, offerId, value.memberText("item_id")})
        NamingCandidates::offer(naming.ids[1], id);

    // Members are walked after the object's own keys, depth first, with each member's key passed
    // down.
    for (const ScriptMember& member : value.members)
        Walk(member.value, member.key, builder, naming);
}

} // namespace

void ReadItemDataObjects(std::string_view markup, std::span<const LiveDataObject> liveObjects,
                         ItemContentsBuilder& builder)
{
    NamingCandidates naming;
    for (const LiveDataObject& live : liveObjects) {
        std::size_t pos = 0;
        Walk(ReadScriptValue(live.json, pos).root, {}, builder, naming);
    }
    for (std::string_view name : kDataObjectNames) {
        std::size_t pos = 0;
        while ((pos = FindBytes(markup, name, pos)) != std::string_view::npos) {
            pos = SkipBlanks(markup, pos + name.size());
            // For example, "window.contextMenu" or "g_config.x = {" fails here, and the search
            // goes on behind the name.
            if (pos >= markup.size() || markup[pos] != '=')
                continue;
            pos = SkipBlanks(markup, pos + 1);
            if (pos >= markup.size() || markup[pos] != '{')
                continue;
            // Reading moves pos behind the object, so every byte is read once per name.
            Walk(ReadScriptValue(markup, pos).root, {}, builder, naming);
        }
    }
    // A title or id the builder already holds stays; otherwise the best-ranked non-empty slot
    // wins.
    for (const std::string& title : naming.titles)
        builder.offerTitle(title);
    for (const std::string& id : naming.ids)
        builder.offerItemId(id);
}

std::string ScriptDescriptionAddress(std::string_view markup, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        std::size_t pos = 0;
        while ((pos = FindBytes(markup, key, pos)) != std::string_view::npos) {
            // For example, "_descUrl" or "xdescUrl" is passed over, because the key is only part
            // of a longer name.
            const bool standsAlone = pos == 0 || !IsIdentifierChar(markup[pos - 1]);
            pos += key.size();
            if (!standsAlone)
                continue;
            std::size_t valuePos = pos;
            // One quote right behind the key allows quoted keys, as in "descUrl": '…'.
            if (valuePos < markup.size() && (markup[valuePos] == '"' || markup[valuePos] == '\''))
                ++valuePos;
            valuePos = SkipBlanks(markup, valuePos);
            if (valuePos >= markup.size() || (markup[valuePos] != ':' && markup[valuePos] != '='))
                continue;
            valuePos = SkipBlanks(markup, valuePos + 1);
            if (valuePos >= markup.size() || (markup[valuePos] != '"' && markup[valuePos] != '\''))
                continue;
            std::size_t inWindow = 0;
            // The value is read from a window of at most kLongestAddress bytes, with its own
            // position counter.
            const ScriptDocument value = ReadScriptValue(markup.substr(valuePos, kLongestAddress), inWindow);
            // An occurrence whose value resolves to empty does not end the search, so later
            // occurrences and keys are tried.
            if (std::string address = ResolvedAddress(value.root.text); !address.empty())
                return address;
        }
    }
    return {};
}

} // namespace pixtrawl
