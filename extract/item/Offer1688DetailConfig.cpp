// Older 1688 offer pages: iDetailConfig = {…} and iDetailData = {…}. Recognised by
// either object. Groups:
//   main pictures  iDetailConfig.mainImage (an address or a list)
//   options        iDetailData.sku.skuProps[]{prop, value[]{name, imageUrl}}
//   description    the markup's data-tfs-url, an address answering var offer_details={…}
//   title, id      iDetailConfig.subject, iDetailConfig.offerid (or offerId)
#include "extract/BuildSettings.h"
#include "extract/ItemContentsBuilder.h"
#include "extract/item/GroupReading.h"
#include "extract/item/PageStructure.h"

namespace pixtrawl {
namespace {

// Every key on the paths above: the rest of the object is passed over unread.
const ScriptKeyFilter kPathKeys =
    PathKeys({"mainImage", "subject", "offerid", "offerId", "sku", "skuProps", "value", "name", "imageUrl"});

bool ReadPage(const ItemPageSources& page, ItemContentsBuilder& builder)
{
    const auto config = page.dataObject({}, "iDetailConfig", kPathKeys);
    const auto data = page.dataObject({}, "iDetailData", kPathKeys);
    if (!config && !data)
        return false;
    if (config) {
        AddMainPictures(config->root.member("mainImage"), builder);
        builder.offerTitle(config->root.memberText("subject"));
        builder.offerItemId(config->root.memberText("offerid"));
        builder.offerItemId(config->root.memberText("offerId"));
    }
    if (data)
        AddOfferOptions(data->root.at({"sku", "skuProps"}), builder);
    return true;
}

} // namespace

extern const PageStructure Offer1688DetailConfig{"1688-idetail", ReadPage, false, {"v-detail-*"}, OfferPictureHost};

} // namespace pixtrawl
