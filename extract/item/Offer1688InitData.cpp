// 1688 offer pages of 2024: window.__INIT_DATA={"data":{…},"globalData":{…}}. Its data
// maps numbers to components, each {componentType, data}. Recognised by a component
// whose componentType is one of 1688's "@ali/tdmod-…". Groups:
//   main pictures  the @ali/tdmod-pc-od-main-pic component's offerImgList; where it is
//                  missing, the same pictures in globalData.images[].fullPathImageURI
//                  (beside their thumbnail forms)
//   options        globalData.skuModel.skuProps[]{prop, value[]{name, imageUrl}}
//   description    the @ali/tdmod-od-pc-offer-description component's detailUrl
//   video          the main-pic component's video{videoId, videoUrl}
//   title, id      the main-pic component's subject and offerId
#include "extract/BuildSettings.h"
#include "extract/ItemContentsBuilder.h"
#include "extract/item/GroupReading.h"
#include "extract/item/PageStructure.h"

namespace pixtrawl {
namespace {

// Every key on the paths above: the rest of the object is passed over unread.
const ScriptKeyFilter kPathKeys = PathKeys({"data", "componentType", "globalData", "offerImgList", "video", "videoId",
                                            "videoUrl", "subject", "offerId", "images", "fullPathImageURI", "skuModel",
                                            "skuProps", "value", "name", "imageUrl", "detailUrl"});

// The data of the first component of the type, or nullptr.
const ScriptValue* ComponentData(const ScriptValue& components, std::string_view type)
{
    for (const ScriptMember& component : components.members) {
        if (component.value.memberText("componentType") == type)
            return component.value.member("data");
    }
    return nullptr;
}

bool HoldsOfferComponents(const ScriptValue& initData)
{
    const ScriptValue* components = initData.member("data");
    if (components == nullptr)
        return false;
    for (const ScriptMember& component : components->members) {
        if (component.value.memberText("componentType").starts_with("@ali/tdmod"))
            return true;
    }
    return false;
}

bool ReadPage(const ItemPageSources& page, ItemContentsBuilder& builder)
{
    const auto initData = page.dataObject("window.__INIT_DATA", "window.__INIT_DATA", kPathKeys, HoldsOfferComponents);
    if (!initData || !HoldsOfferComponents(initData->root))
        return false;
    const ScriptValue* components = initData->root.member("data");
    const ScriptValue* globalData = initData->root.member("globalData");

    if (const ScriptValue* mainPictures = ComponentData(*components, "@ali/tdmod-pc-od-main-pic")) {
        AddMainPictures(mainPictures->member("offerImgList"), builder);
        AddOfferVideo(mainPictures->member("video"), builder);
        builder.offerTitle(mainPictures->memberText("subject"));
        builder.offerItemId(mainPictures->memberText("offerId"));
    }
    if (globalData != nullptr) {
        if (builder.contents().mainPictures.empty())
            AddMainPictures(globalData->member("images"), builder, {"fullPathImageURI"});
        AddOfferOptions(globalData->at({"skuModel", "skuProps"}), builder);
    }
    if (const ScriptValue* description = ComponentData(*components, "@ali/tdmod-od-pc-offer-description"))
        OfferDescriptionAddress(description->member("detailUrl"), builder);
    return true;
}

} // namespace

extern const PageStructure Offer1688InitData{"1688-init-data", ReadPage, false, {"v-detail-*"}, OfferPictureHost};

} // namespace pixtrawl
