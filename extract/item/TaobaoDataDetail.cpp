// Taobao's and Tmall's mobile and older detail pages: var _DATA_Detail = {…}.
// Recognised by that object. Groups:
//   main pictures  item.images[]
//   options        skuBase.props[] (older: props[]), values[]{vid, name, image}
//   description    api.httpsDescUrl or api.descUrl, an address answering var desc='…'
//   video          item.videos[].url, detail.videoUrl
//   title, id      item.title, item.itemId
// The markup's thumbnail and option lists fill in what the object lacks.
#include "extract/ItemContentsBuilder.h"
#include "extract/item/GroupReading.h"
#include "extract/item/PageStructure.h"

namespace pixtrawl {
namespace {

// Every key on the paths above: the rest of the object is passed over unread.
const ScriptKeyFilter kPathKeys =
    PathKeys({"item", "images", "videos", "url", "title", "itemId", "skuBase", "props", "values", "valueMap", "name",
              "image", "detail", "videoUrl", "api", "httpsDescUrl", "descUrl"});

bool ReadPage(const ItemPageSources& page, ItemContentsBuilder& builder)
{
    const auto detail = page.dataObject("_DATA_Detail", "_DATA_Detail", kPathKeys);
    if (!detail)
        return false;
    const ScriptValue& root = detail->root;
    AddMainPictures(root.at({"item", "images"}), builder);
    AddSaleOptions(root.at({"skuBase", "props"}), builder);
    AddSaleOptions(root.member("props"), builder);
    AddVideos(root.at({"item", "videos"}), builder, {"url"});
    builder.addVideo(root.textAt({"detail", "videoUrl"}));
    OfferDescriptionAddress(root.at({"api", "httpsDescUrl"}), builder);
    OfferDescriptionAddress(root.at({"api", "descUrl"}), builder);
    builder.offerTitle(root.textAt({"item", "title"}));
    builder.offerItemId(root.textAt({"item", "itemId"}));
    return true;
}

} // namespace

extern const PageStructure TaobaoDataDetail{
    "taobao-data-detail",
    ReadPage,
    true,
    {"#J_DivItemDesc", ".desc-root", "#imageTextInfo-container", ".descV8-container"},
    {}};

} // namespace pixtrawl
