/*
 * Finds the description's markup in a description answer by looking for a script assignment to a
 * known name and reading its value with ReadScriptValue. A string desc is tried first, then
 * offer_details' content; otherwise the whole answer is returned.
 */
#include "extract/item/DescriptionAnswer.h"

#include "extract/ByteSearch.h"
#include "extract/ScriptValue.h"

#include <optional>

namespace pixtrawl {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The value assigned to the script variable `name` (`var desc='…'`, `var offer_details={…}`),
// or nullopt when the text assigns none.
std::optional<ScriptDocument> AssignedValue(std::string_view text, std::string_view name)
{
    std::size_t pos = 0;
    while ((pos = FindBytes(text, name, pos)) != std::string_view::npos) {
        pos += name.size();
        std::size_t valuePos = pos;
        // Blanks may stand between the name and '='. An occurrence not followed by '=' is passed
        // over, and the search goes on behind it.
        while (valuePos < text.size() && IsBlank(text[valuePos]))
            ++valuePos;
        if (valuePos < text.size() && text[valuePos] == '=') {
            ++valuePos;
            return ReadScriptValue(text, valuePos);
        }
    }
    return std::nullopt;
}

} // namespace

std::string DescriptionMarkup(std::string_view answer)
{
    // A desc assigned something other than a string falls through to offer_details.
    if (const auto desc = AssignedValue(answer, "var desc"); desc && desc->root.isString())
        return std::string(desc->root.text);
    // Once offer_details is assigned, its content member is returned even when that member is
    // empty; the whole answer is not used then.
    if (const auto details = AssignedValue(answer, "offer_details"))
        return std::string(details->root.memberText("content"));
    return std::string(answer);
}

} // namespace pixtrawl
