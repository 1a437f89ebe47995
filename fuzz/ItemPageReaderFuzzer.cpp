// The item-page reader on arbitrary pages and description answers: it ends, and what it
// gives is sane: every address is an http(s) address, the groups hold no duplicates,
// every option has a picture, the id is a number and the title is trimmed; also with the
// input as the running page's data objects. The data object finders on the input: an
// object the input holds is found again inside JSON.parse("…"), as a call's argument and
// through a variable; a path lookup agrees with the member lookups it stands for.
#include "FuzzSupport.h"

#include "extract/ItemPageReader.h"
#include "extract/item/DataObjectFinder.h"

#include <algorithm>
#include <set>

namespace {

using namespace pixtrawl;
using namespace pixtrawl::fuzz;

bool IsHttpAddress(std::string_view address)
{
    return address.starts_with("http://") || address.starts_with("https://");
}

void RequireAddresses(const std::vector<std::string>& addresses, std::string_view group)
{
    Require(std::all_of(addresses.begin(), addresses.end(), IsHttpAddress), group);
    Require(std::set<std::string>(addresses.begin(), addresses.end()).size() == addresses.size(), group);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

void RequireSaneItem(const ItemContents& contents)
{
    RequireAddresses(contents.mainPictures, "main pictures are distinct http(s) addresses");
    RequireAddresses(contents.descriptionPictures, "description pictures are distinct http(s) addresses");
    RequireAddresses(contents.videos, "videos are distinct http(s) addresses");
    std::set<std::pair<std::string, std::string>> options;
    for (const ItemOption& option : contents.colourPictures) {
        Require(IsHttpAddress(option.picture), "every option has an http(s) picture");
        Require(options.emplace(option.name, option.picture).second, "no option is listed twice");
    }
    Require(contents.descriptionAddress.empty() || IsHttpAddress(contents.descriptionAddress),
            "the description address is an http(s) address");
    Require(contents.descriptionAddress.empty() || contents.descriptionPictures.empty(),
            "a description address only where the page holds no description pictures");
    Require(std::all_of(contents.itemId.begin(), contents.itemId.end(), [](char c) { return c >= '0' && c <= '9'; }),
            "the item id is a number");
    Require(contents.title.empty() || (!IsBlank(contents.title.front()) && !IsBlank(contents.title.back())),
            "the title is trimmed");
    Require(contents.descriptionKind == DescriptionKind::InPage || !contents.descriptionAddress.empty(),
            "a description behind an address has its address");
    Require(contents.descriptionKind == DescriptionKind::InPage || contents.descriptionContainers.empty(),
            "a description behind an address waits for no container");
}

// The text as a JavaScript string literal in double quotes.
std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            quoted += '\\';
        if (c == '\n')
            quoted += "\\n";
        else if (c == '\r')
            quoted += "\\r";
        else
            quoted += c;
    }
    return quoted + '"';
}

std::vector<std::string_view> Keys(const ScriptValue& object)
{
    std::vector<std::string_view> keys;
    for (const ScriptMember& member : object.members)
        keys.push_back(member.key);
    return keys;
}

void CheckFinders(std::string_view text)
{
    for (std::string_view name : {"window.context", "__ICE_APP_CONTEXT__", "_DATA_Detail", "b"}) {
        if (const auto found = FindDataObject(text, name))
            Require(found->root.kind == ScriptValue::Kind::Object, "the finders give only objects");
    }

    std::size_t pos = 0;
    const ScriptDocument direct = ReadScriptValue(text, pos);
    const ScriptValue& root = direct.root;
    const ScriptValue* first = root.members.empty() ? nullptr : &root.members.front().value;
    const std::string_view firstKey = first ? root.members.front().key : std::string_view();
    Require(root.at({}) == &root, "an empty path is the value itself");
    Require(root.at({firstKey}) == root.member(firstKey), "a path of one step is the member");
    const ScriptValue* second = first ? first->member("data") : nullptr;
    Require(root.at({firstKey, "data"}) == second, "a path of two steps is the member's member");
    Require(root.textAt({firstKey, "data"}) == (second ? second->scalarText() : std::string_view()),
            "a path's text is its value's text");
    if (root.kind != ScriptValue::Kind::Object)
        return;

    const auto parsed = FindDataObject("window.context=JSON.parse(" + Quoted(text) + ");", "window.context");
    Require(parsed.has_value() && Keys(parsed->root) == Keys(root), "JSON.parse gives back the object it holds");
    const auto argument = FindDataObject(
        "window.context=(function(b,d){return d})(window.contextPath," + std::string(text) + ")", "window.context");
    Require(argument.has_value() && argument->root.members.size() == root.members.size(),
            "a call's object argument is found");
    // A name the input will hardly hold, so that no assignment inside it comes closer.
    // Behind a markup comment the input leaves open, the assignment is commented out.
    if (text.find("<!--") == std::string_view::npos)
        Require(FindDataObject("var fuzzVariable_ = " + std::string(text) + "\n;window.context=fuzzVariable_;",
                               "window.context")
                    .has_value(),
                "an object through a variable is found");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);

    RequireSaneItem(ReadItemPage(text));
    std::vector<LiveDataObject> live;
    for (std::string_view name : LiveDataObjectNames())
        live.push_back({std::string(name), std::string(text)});
    RequireSaneItem(ReadItemPage({}, live));
    CheckFinders(text);

    RequireAddresses(ReadItemDescription(text).descriptionPictures,
                     "description answers give distinct http(s) addresses");

    const std::string codePage = DescriptionCodePage(text);
    Require(
        std::all_of(codePage.begin(), codePage.end(),
                    [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; }),
        "a code page name is upper-case letters, digits, '-' and '_'");
    return 0;
}
