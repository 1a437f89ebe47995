// Taobao and Tmall item pages of the 2025 PC design. The page builds its context
// through a variable, var b = {…};for (var k in a) {b[k] = a[k]}window.__ICE_APP_CONTEXT__=b;
// and keeps the item's data at loaderData.home.data.res. Recognised by an item there.
// Groups, under res:
//   main pictures  item.images[], then componentsVO.headImageVO.images[]: either may lack
//                  pictures the other has
//   options        skuBase.props[]{pid, name} with values[]{vid, name, image} or
//                  valueMap{vid: {name, image}}; skuBase is empty for items without options
//   description    item.pcADescUrl, a page that draws the description by script
//   video          componentsVO.headImageVO.videos[]
//   title, id      item.title, item.itemId
#include "extract/ItemContentsBuilder.h"
#include "extract/item/GroupReading.h"
#include "extract/item/PageStructure.h"

namespace pixtrawl {
namespace {

// Every key on the paths above: the rest of the object is passed over unread.
const ScriptKeyFilter kPathKeys =
    PathKeys({"loaderData", "home",       "data",         "res",         "item",   "images",   "title",
              "itemId",     "pcADescUrl", "componentsVO", "headImageVO", "videos", "videoUrl", "url",
              "skuBase",    "props",      "values",       "valueMap",    "name",   "image"});

// The item under res, or nullptr.
const ScriptValue* ContextItem(const ScriptValue& context)
{
    const ScriptValue* item = context.at({"loaderData", "home", "data", "res", "item"});
    return item != nullptr && item->kind == ScriptValue::Kind::Object ? item : nullptr;
}

bool HoldsItem(const ScriptValue& context) { return ContextItem(context) != nullptr; }

bool ReadPage(const ItemPageSources& page, ItemContentsBuilder& builder)
{
    const auto context = page.dataObject("window.__ICE_APP_CONTEXT__", "__ICE_APP_CONTEXT__", kPathKeys, HoldsItem);
    const ScriptValue* item = context ? ContextItem(context->root) : nullptr;
    if (item == nullptr)
        return false;
    const ScriptValue* res = context->root.at({"loaderData", "home", "data", "res"});
    const ScriptValue* headImages = res->at({"componentsVO", "headImageVO"});

    AddMainPictures(item->member("images"), builder);
    if (headImages != nullptr) {
        AddMainPictures(headImages->member("images"), builder);
        AddVideos(headImages->member("videos"), builder, {"videoUrl", "url"});
    }
    AddSaleOptions(res->at({"skuBase", "props"}), builder);
    OfferDescriptionAddress(item->member("pcADescUrl"), builder, DescriptionKind::ScriptPage);
    builder.offerTitle(item->memberText("title"));
    builder.offerItemId(item->memberText("itemId"));
    return true;
}

} // namespace

extern const PageStructure Taobao2025Context{
    "taobao-2025", ReadPage, true, {".desc-root", "#imageTextInfo-container", ".descV8-container"}, {}};

} // namespace pixtrawl
