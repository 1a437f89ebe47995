#include "extract/ItemPageReader.h"

#include "extract/ByteSearch.h"
#include "extract/ItemContentsBuilder.h"
#include "extract/ItemDataObjects.h"
#include "extract/ItemMarkupReader.h"
#include "extract/ScriptValue.h"

#include <optional>

namespace pixtrawl {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

// The value assigned to the script variable `name` (`var desc='…'`, `var offer_details={…}`),
// or nullopt when the text assigns none.
std::optional<ScriptDocument> AssignedValue(std::string_view text, std::string_view name)
{
    std::size_t pos = 0;
    while ((pos = FindBytes(text, name, pos)) != std::string_view::npos) {
        pos += name.size();
        std::size_t valuePos = pos;
        while (valuePos < text.size() && IsBlank(text[valuePos]))
            ++valuePos;
        if (valuePos < text.size() && text[valuePos] == '=') {
            ++valuePos;
            return ReadScriptValue(text, valuePos);
        }
    }
    return std::nullopt;
}

// The description's HTML inside the text a description address answered.
std::string DescriptionHtml(std::string_view text)
{
    if (const auto desc = AssignedValue(text, "var desc"); desc && desc->root.isString())
        return std::string(desc->root.text);
    if (const auto details = AssignedValue(text, "offer_details"))
        return std::string(details->root.memberText("content"));
    return std::string(text);
}

} // namespace

ItemContents ReadItemPage(std::string_view markup)
{
    ItemContentsBuilder builder;
    ReadItemDataObjects(markup, builder);
    builder.offerDescriptionAddress(ScriptDescriptionAddress(markup));
    ItemMarkupReader(builder).read(markup);
    return builder.take();
}

std::span<const std::string_view> LiveDataObjectNames()
{
    static constexpr std::string_view names[] = {"window.context", "window.__INIT_DATA", "window.__ICE_APP_CONTEXT__",
                                                 "_DATA_Detail"};
    return names;
}

ItemContents ReadItemPage(std::string_view markup, const std::vector<LiveDataObject>& liveObjects)
{
    // Until the structures read live objects, a page is read from its markup alone.
    (void)liveObjects;
    ItemContents contents = ReadItemPage(markup);
    if (!contents.descriptionAddress.empty() && contents.descriptionPictures.empty())
        contents.descriptionKind = DescriptionKind::TextAddress;
    else
        contents.descriptionContainers = {"#J_DivItemDesc", ".desc-root", "#imageTextInfo-container",
                                          ".descV8-container", "v-detail-*"};
    return contents;
}

std::string ItemDescriptionMarkup(std::string_view text) { return DescriptionHtml(text); }

ItemContents ReadItemDescription(std::string_view text)
{
    ItemContentsBuilder builder;
    ItemMarkupReader(builder).readDescription(DescriptionHtml(text));
    return builder.take();
}

std::string DescriptionCodePage(std::string_view address)
{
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
