// 1688 offer pages, 2021 to 2025 (detail.1688.com/offer/N.html). The page assigns its
// data object as the second argument of a function called at once:
//   window.context=(function(b,d){…})(window.contextPath,{"result":{"data":{…}}})
// Recognised by result.data.gallery or result.data.Root, or by the older pages'
// result.global.globalData.model.offerDetail. Groups:
//   main pictures  result.data.gallery.fields.offerImgList (addresses); where it is
//                  missing, the same pictures in result.data.Root.fields.dataJson.images[]
//                  .fullPathImageURI (beside their thumbnail forms), else the older pages'
//                  offerDetail.mainImageList or .imageList
//   options        result.data.Root.fields.dataJson.skuModel.skuProps[]{prop, value[]{name, imageUrl}}
//   description    result.data.description.fields.detailUrl (older: offerDetail.detailUrl),
//                  an address answering var offer_details={"content":"…"}
//   video          result.data.gallery.fields.video{videoId, state, videoUrl} (older: offerDetail.wirelessVideo)
//   title, id      gallery.fields.subject and .offerId, else offerDetail's; the page's
//                  <title> without " - 阿里巴巴" and its canonical address come behind.
#include "extract/BuildSettings.h"
#include "extract/ItemContentsBuilder.h"
#include "extract/item/GroupReading.h"
#include "extract/item/PageStructure.h"

namespace pixtrawl {
namespace {

// Every key on the paths above: the rest of the object is passed over unread.
const ScriptKeyFilter kPathKeys = PathKeys(
    {"result",        "data",       "gallery", "fields",      "offerImgList",  "video",       "videoId",
     "videoUrl",      "subject",    "offerId", "Root",        "dataJson",      "images",      "fullPathImageURI",
     "skuModel",      "skuProps",   "value",   "name",        "imageUrl",      "description", "detailUrl",
     "global",        "globalData", "model",   "offerDetail", "mainImageList", "imageList",   "originalImageURI",
     "wirelessVideo", "videoUrls",  "android", "ios"});

// The older pages' wirelessVideo: an address, or an object with videoUrl or videoUrls{android, ios}.
void AddWirelessVideo(const ScriptValue* video, ItemContentsBuilder& builder)
{
    if (video == nullptr)
        return;
    if (video->isString()) {
        builder.addVideo(video->text);
        return;
    }
    AddOfferVideo(video, builder);
    if (const ScriptValue* addresses = video->member("videoUrls");
        addresses != nullptr && video->memberText("videoId") != "0") {
        for (const ScriptMember& address : addresses->members)
            builder.addVideo(address.value.scalarText());
    }
}

bool IsOfferContext(const ScriptValue& context)
{
    const ScriptValue* data = context.at({"result", "data"});
    return (data != nullptr && (data->at({"gallery", "fields"}) != nullptr || data->member("Root") != nullptr)) ||
           context.at({"result", "global", "globalData", "model", "offerDetail"}) != nullptr;
}

bool ReadPage(const ItemPageSources& page, ItemContentsBuilder& builder)
{
    const auto context = page.dataObject("window.context", "window.context", kPathKeys, IsOfferContext);
    if (!context || !IsOfferContext(context->root))
        return false;
    const ScriptValue* data = context->root.at({"result", "data"});
    const ScriptValue* gallery = data ? data->at({"gallery", "fields"}) : nullptr;
    const ScriptValue* dataJson = data ? data->at({"Root", "fields", "dataJson"}) : nullptr;
    const ScriptValue* offerDetail = context->root.at({"result", "global", "globalData", "model", "offerDetail"});

    if (gallery != nullptr) {
        AddMainPictures(gallery->member("offerImgList"), builder);
        AddOfferVideo(gallery->member("video"), builder);
        builder.offerTitle(gallery->memberText("subject"));
        builder.offerItemId(gallery->memberText("offerId"));
    }
    if (dataJson != nullptr) {
        if (builder.contents().mainPictures.empty())
            AddMainPictures(dataJson->member("images"), builder, {"fullPathImageURI"});
        AddOfferOptions(dataJson->at({"skuModel", "skuProps"}), builder);
        builder.offerItemId(dataJson->memberText("offerId"));
    }
    if (data != nullptr)
        OfferDescriptionAddress(data->at({"description", "fields", "detailUrl"}), builder);
    if (offerDetail != nullptr) {
        for (std::string_view list : {"mainImageList", "imageList"}) {
            if (builder.contents().mainPictures.empty())
                AddMainPictures(offerDetail->member(list), builder, {"fullPathImageURI", "originalImageURI"});
        }
        AddWirelessVideo(offerDetail->member("wirelessVideo"), builder);
        OfferDescriptionAddress(offerDetail->member("detailUrl"), builder);
        builder.offerTitle(offerDetail->memberText("subject"));
        builder.offerItemId(offerDetail->memberText("offerId"));
    }
    return true;
}

} // namespace

extern const PageStructure Offer1688Context{"1688-context", ReadPage, false, {"v-detail-*"}, OfferPictureHost};

} // namespace pixtrawl
