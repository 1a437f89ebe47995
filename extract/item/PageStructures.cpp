#include "extract/item/DataObjectFinder.h"
#include "extract/item/PageStructure.h"

#include <algorithm>

namespace pixtrawl {

// The page structures, one line each, in the order they are tried: each one's file in
// extract/item/ defines the PageStructure of this name.
#define PIXTRAWL_PAGE_STRUCTURES(STRUCTURE)                                                                            \
    STRUCTURE(Offer1688Context)                                                                                        \
    STRUCTURE(Offer1688InitData)                                                                                       \
    STRUCTURE(Offer1688DetailConfig)                                                                                   \
    STRUCTURE(Taobao2025Context)                                                                                       \
    STRUCTURE(TaobaoDataDetail)                                                                                        \
    STRUCTURE(TaobaoClassicMarkup)

#define PIXTRAWL_DECLARE_STRUCTURE(name) extern const PageStructure name;
#define PIXTRAWL_LIST_STRUCTURE(name) &name,

PIXTRAWL_PAGE_STRUCTURES(PIXTRAWL_DECLARE_STRUCTURE)

std::span<const PageStructure* const> PageStructures()
{
    static const PageStructure* const structures[] = {PIXTRAWL_PAGE_STRUCTURES(PIXTRAWL_LIST_STRUCTURE)};
    return structures;
}

std::optional<ScriptDocument>
ItemPageSources::dataObject(std::string_view liveName, std::string_view markupName, const ScriptKeyFilter& keep,
                            const std::function<bool(const ScriptValue&)>& recognised) const
{
    for (const LiveDataObject& live : liveObjects) {
        if (liveName.empty() || live.name != liveName)
            continue;
        // A global that the page later gave another value (or whose JSON.stringify it
        // replaced) is no data: the markup's assignment still is.
        std::size_t pos = 0;
        if (ScriptDocument document = ReadScriptValue(live.json, pos, keep);
            document.root.kind == ScriptValue::Kind::Object && (!recognised || recognised(document.root)))
            return document;
    }
    return FindDataObject(markup, markupName, keep, recognised);
}

ScriptKeyFilter PathKeys(std::vector<std::string_view> keys)
{
    return [keys = std::move(keys)](std::string_view key) {
        if (!key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return true;
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
}

} // namespace pixtrawl
