// Classic Taobao and Tmall item pages, read from their markup: the thumbnail list
// #J_UlThumb, the sale option lists .J_TSaleProp, the description in #J_DivItemDesc.
// Recognised by either list or by the setup object g_config. Groups:
//   main pictures  #J_UlThumb's pictures
//   options        .J_TSaleProp's items: the text or title, the picture or background
//   description    #J_DivItemDesc, else the scripts' httpsDescUrl or descUrl (an address
//                  answering var desc='…'), which the scripts may write as expressions
//   title, id      the heading, the <title>; g_config.itemId, the canonical address
#include "extract/ByteSearch.h"
#include "extract/ItemContentsBuilder.h"
#include "extract/ItemDataObjects.h"
#include "extract/item/PageStructure.h"

namespace pixtrawl {
namespace {

// Every key on the paths above: the rest of the object is passed over unread.
const ScriptKeyFilter kPathKeys = PathKeys({"itemId"});

bool ReadPage(const ItemPageSources& page, ItemContentsBuilder& builder)
{
    const auto config = page.dataObject({}, "g_config", kPathKeys);
    const bool lists = FindBytes(page.markup, "J_UlThumb") != std::string_view::npos ||
                       FindBytes(page.markup, "J_TSaleProp") != std::string_view::npos;
    if (!config && !lists)
        return false;
    if (config)
        builder.offerItemId(config->root.memberText("itemId"));
    builder.offerDescriptionAddress(ScriptDescriptionAddress(page.markup, {"httpsDescUrl", "descUrl"}));
    return true;
}

} // namespace

extern const PageStructure TaobaoClassicMarkup{"taobao-classic", ReadPage, true, {"#J_DivItemDesc"}, {}};

} // namespace pixtrawl
