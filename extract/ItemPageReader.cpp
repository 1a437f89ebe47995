/*
 * Turns an item page's markup and its live data objects into ItemContents. ReadItemPage tries the
 * page structures in order, and the first whose read accepts the page fills the builder. The
 * markup walk then adds only the lists that structure allows, main pictures become required, and
 * the result takes the structure's name, containers and picture host. With no structure, the data
 * objects, a script's description address and the full markup walk fill the builder, and every
 * known container is listed. Description answers pass through DescriptionMarkup and a reader that
 * counts each picture as a description picture.
 */
#include "extract/ItemPageReader.h"

#include "extract/BuildSettings.h"
#include "extract/ItemContentsBuilder.h"
#include "extract/ItemDataObjects.h"
#include "extract/ItemMarkupReader.h"
#include "extract/item/DescriptionAnswer.h"
#include "extract/item/PageStructure.h"

namespace pixtrawl {
namespace {

bool IsNameChar(char c)
{
    // The scan of a code page name stops at the first byte outside this set, for example at '&'.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}
// Only ASCII letters change; every other byte is returned as it is.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

// Where the description may be drawn on a page that no structure recognises: everywhere known.
const std::vector<std::string> kAllDescriptionContainers{"#J_DivItemDesc", ".desc-root", "#imageTextInfo-container",
                                                         ".descV8-container", "v-detail-*"};

ItemContents Finished(ItemContentsBuilder& builder, std::string_view structure,
                      const std::vector<std::string>& descriptionContainers, std::string_view pictureHost = {})
{
    ItemContents contents = builder.take();
    contents.structure = structure;
    contents.pictureHost = pictureHost;
    // Other description kinds leave the containers empty, so the capture waits for none.
    if (contents.descriptionKind == DescriptionKind::InPage)
        contents.descriptionContainers = descriptionContainers;
    return contents;
}

} // namespace

std::string UnreadGroupText(const UnreadGroup& unread)
{
    return std::string(unread.group) + "读不到（" + unread.reason + "）";
}

ItemContents ReadItemPage(std::string_view markup) { return ReadItemPage(markup, {}); }

std::string_view ListedPictureHost(const ItemContents* item)
{
    // A null item, or one without a host of its own, falls back to PictureHost.
    return item != nullptr && !item->pictureHost.empty() ? std::string_view(item->pictureHost) : PictureHost;
}

std::span<const std::string_view> LiveDataObjectNames()
{
    static constexpr std::string_view names[] = {"window.context", "window.__INIT_DATA", "window.__ICE_APP_CONTEXT__",
                                                 "_DATA_Detail"};
    return names;
}

ItemContents ReadItemPage(std::string_view markup, const std::vector<LiveDataObject>& liveObjects)
{
    const ItemPageSources page{markup, liveObjects};
    ItemContentsBuilder builder;
    for (const PageStructure* structure : PageStructures()) {
        if (!structure->read(page, builder))
            continue;
        // The walk runs after the structure, so its offers stand behind the structure's.
        ItemMarkupReader(builder, structure->markupLists).read(markup);
        // Only a recognised page must have main pictures.
        builder.requireMainPictures();
        return Finished(builder, structure->name, structure->descriptionContainers, structure->pictureHost);
    }
    // The data objects go first, then a script's description address, then the markup walk.
    ReadItemDataObjects(markup, liveObjects, builder);
    builder.offerDescriptionAddress(ScriptDescriptionAddress(markup));
    ItemMarkupReader(builder).read(markup);
    return Finished(builder, {}, kAllDescriptionContainers);
}

std::string ItemDescriptionMarkup(std::string_view text) { return DescriptionMarkup(text); }

ItemContents ReadItemDescription(std::string_view text)
{
    ItemContentsBuilder builder;
    ItemMarkupReader(builder).readDescription(DescriptionMarkup(text));
    return builder.take();
}

std::string DescriptionCodePage(std::string_view address)
{
    // Accepts a literal '^' or its percent-encoding in either case. For example, "…&lang^gbk&x"
    // scans "gbk", stops at '&' and gives "GBK". A marker followed by no name falls through to the
    // next marker.
    for (std::string_view marker : {"lang^", "lang%5E", "lang%5e"}) {
        const std::size_t at = address.find(marker);
        if (at == std::string_view::npos)
            continue;
        std::string name;
        for (std::size_t pos = at + marker.size(); pos < address.size() && IsNameChar(address[pos]); ++pos)
            name += Upper(address[pos]);
        if (!name.empty())
            return name;
    }
    return {};
}

} // namespace pixtrawl
