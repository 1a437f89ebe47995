#include "extract/item/DataObjectFinder.h"

#include "extract/ByteSearch.h"

#include <array>
#include <cstring>
#include <string>

namespace pixtrawl {
namespace {

// Assignments tried per name and per variable: keeps a hostile page of assignments
// that lead nowhere linear.
constexpr int kAssignmentsTried = 8;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}
bool IsIdentifierStart(char c) { return IsIdentifierChar(c) && !(c >= '0' && c <= '9'); }

// Moves over blanks and comments.
std::size_t SkipBlanks(std::string_view text, std::size_t pos)
{
    while (pos < text.size()) {
        if (IsBlank(text[pos])) {
            ++pos;
        } else if (text.substr(pos, 2) == "//") {
            const std::size_t lineEnd = text.find('\n', pos);
            pos = lineEnd == std::string_view::npos ? text.size() : lineEnd;
        } else if (text.substr(pos, 2) == "/*") {
            const std::size_t close = text.find("*/", pos + 2);
            pos = close == std::string_view::npos ? text.size() : close + 2;
        } else {
            return pos;
        }
    }
    return pos;
}

// pos at a quote: the position behind the string. A '…' or "…" string ends at its line's end.
std::size_t SkipQuoted(std::string_view text, std::size_t pos)
{
    const char quote = text[pos++];
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c == quote || (c == '\n' && quote != '`'))
            return pos;
        if (c == '\\' && pos < text.size())
            ++pos;
    }
    return pos;
}

// pos at an opening bracket: the position behind the bracket that closes it, brackets
// in strings and comments left out.
std::size_t SkipBracketed(std::string_view text, std::size_t pos)
{
    int depth = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '"' || c == '\'' || c == '`') {
            pos = SkipQuoted(text, pos);
            continue;
        }
        if (c == '/' && (text.substr(pos, 2) == "//" || text.substr(pos, 2) == "/*")) {
            pos = SkipBlanks(text, pos);
            continue;
        }
        ++pos;
        if (c == '(' || c == '{' || c == '[')
            ++depth;
        else if ((c == ')' || c == '}' || c == ']') && --depth <= 0)
            return pos;
    }
    return pos;
}

// What a search wants: the members to read and the test the object has to pass.
struct Wanted {
    const ScriptKeyFilter& keep;
    const DataObjectTest& accept;
};

std::optional<ScriptDocument> AsObject(ScriptDocument document, const Wanted& wanted)
{
    if (document.root.kind != ScriptValue::Kind::Object || (wanted.accept && !wanted.accept(document.root)))
        return std::nullopt;
    return document;
}

// pos behind "JSON.parse": the object in its string argument.
std::optional<ScriptDocument> ParsedArgument(std::string_view script, std::size_t pos, const Wanted& wanted)
{
    pos = SkipBlanks(script, pos);
    if (pos >= script.size() || script[pos] != '(')
        return std::nullopt;
    ++pos;
    const ScriptDocument argument = ReadScriptValue(script, pos);
    if (!argument.root.isString())
        return std::nullopt;
    return AsObject(ReadScriptText(std::string(argument.root.text), wanted.keep), wanted);
}

// pos at "function": the position behind the function's body, or npos when what
// follows is no function expression.
std::size_t BehindFunction(std::string_view script, std::size_t pos)
{
    pos = script.find('(', pos);
    if (pos == std::string_view::npos)
        return pos;
    pos = SkipBlanks(script, SkipBracketed(script, pos));
    if (pos >= script.size() || script[pos] != '{')
        return std::string_view::npos;
    return SkipBracketed(script, pos);
}

// pos at a function expression called at once: "(function(…){…})(…)", the call inside
// the parentheses "(function(…){…}(…))" as minifiers write it, "function(…){…}(…)", or
// any other parenthesised callee "((b,d)=>d)(…)". Gives the first object among the
// call's arguments.
std::optional<ScriptDocument> CallArgument(std::string_view script, std::size_t pos, const Wanted& wanted)
{
    if (script[pos] == '(') {
        const std::size_t inner = SkipBlanks(script, pos + 1);
        const std::size_t body =
            script.substr(inner, 8) == "function" ? BehindFunction(script, inner) : std::string_view::npos;
        const std::size_t after = body == std::string_view::npos ? body : SkipBlanks(script, body);
        // The call inside the parentheses has its arguments right behind the body.
        pos = after < script.size() && script[after] == '(' ? after : SkipBracketed(script, pos);
    } else {
        pos = BehindFunction(script, pos);
        if (pos == std::string_view::npos)
            return std::nullopt;
    }
    pos = SkipBlanks(script, pos);
    if (pos >= script.size() || script[pos] != '(')
        return std::nullopt;
    ++pos;
    while (pos < script.size()) {
        const std::size_t before = pos;
        if (auto argument = AsObject(ReadScriptValue(script, pos, wanted.keep), wanted))
            return argument;
        pos = SkipBlanks(script, pos);
        if (pos >= script.size() || script[pos] != ',' || pos == before)
            return std::nullopt;
        ++pos;
    }
    return std::nullopt;
}

// The position of '=' behind the name at pos when the name stands alone there and is
// assigned to (not compared), else npos.
std::size_t AssignmentBehind(std::string_view script, std::size_t pos, std::size_t nameSize, bool behindDot)
{
    if (pos > 0) {
        const char before = script[pos - 1];
        if (IsIdentifierChar(before) || (before == '.' && !behindDot))
            return std::string_view::npos;
    }
    std::size_t at = pos + nameSize;
    if (at < script.size() && IsIdentifierChar(script[at]))
        return std::string_view::npos;
    at = SkipBlanks(script, at);
    if (at + 1 >= script.size() || script[at] != '=' || script[at + 1] == '=' || script[at + 1] == '>')
        return std::string_view::npos;
    return at;
}

std::optional<ScriptDocument> AssignedObject(std::string_view script, std::size_t equals, bool followVariables,
                                             const Wanted& wanted);

// The last place before pos where the word begins, or npos. Steps by its first byte
// with memrchr: string_view::rfind compares the whole word at every place.
std::size_t FindLastBefore(std::string_view text, std::string_view word, std::size_t pos)
{
    while (pos > 0) {
        const void* at = memrchr(text.data(), word.front(), pos);
        if (at == nullptr)
            return std::string_view::npos;
        pos = static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
        if (text.substr(pos, word.size()) == word)
            return pos;
    }
    return std::string_view::npos;
}

// Whether the value assigned at equals is one whose reading costs more than a glance (an
// object, a call, JSON.parse, or something behind a comment). Only those count against
// kAssignmentsTried: query strings in the data ("…&b=2") give many cheap "b=" that must not
// hide the variable's real assignment behind them.
bool TakesAReading(std::string_view script, std::size_t equals)
{
    std::size_t pos = equals + 1;
    while (pos < script.size() && IsBlank(script[pos]))
        ++pos;
    if (pos >= script.size())
        return false;
    const std::string_view value = script.substr(pos);
    return value[0] == '{' || value[0] == '(' || value[0] == '/' || value.starts_with("JSON") ||
           value.starts_with("function");
}

// The object last assigned to the variable before pos.
std::optional<ScriptDocument> VariableObject(std::string_view script, std::string_view variable, std::size_t pos,
                                             const Wanted& wanted)
{
    for (int tried = 0; pos > 0 && tried < kAssignmentsTried;) {
        pos = FindLastBefore(script, variable, pos);
        if (pos == std::string_view::npos)
            return std::nullopt;
        const std::size_t equals = AssignmentBehind(script, pos, variable.size(), false);
        if (equals == std::string_view::npos)
            continue;
        if (TakesAReading(script, equals))
            ++tried;
        if (auto object = AssignedObject(script, equals, false, wanted))
            return object;
    }
    return std::nullopt;
}

// The object that the assignment whose '=' stands at equals gives.
std::optional<ScriptDocument> AssignedObject(std::string_view script, std::size_t equals, bool followVariables,
                                             const Wanted& wanted)
{
    std::size_t pos = SkipBlanks(script, equals + 1);
    if (pos >= script.size())
        return std::nullopt;
    const char c = script[pos];
    if (c == '{')
        return AsObject(ReadScriptValue(script, pos, wanted.keep), wanted);
    if (c == '(')
        return CallArgument(script, pos, wanted);
    if (!IsIdentifierStart(c))
        return std::nullopt;
    std::size_t end = pos;
    while (end < script.size() && IsIdentifierChar(script[end]))
        ++end;
    const std::string_view word = script.substr(pos, end - pos);
    if (word == "JSON" && script.substr(end, 6) == ".parse")
        return ParsedArgument(script, end + 6, wanted);
    if (word == "function")
        return CallArgument(script, pos, wanted);
    if (!followVariables)
        return std::nullopt;
    // A plain variable ends the expression; "a.b", "a || {}" and calls are other things.
    const std::size_t after = SkipBlanks(script, end);
    const bool endsExpression = after >= script.size() || script[after] == ';' || script[after] == ',' ||
                                script[after] == '}' || script[after] == ')' || script[after] == '<' ||
                                script.substr(end, after - end).find('\n') != std::string_view::npos;
    static constexpr std::array<std::string_view, 6> kKeywords{"new", "null", "undefined", "true", "false", "this"};
    for (std::string_view keyword : kKeywords) {
        if (word == keyword)
            return std::nullopt;
    }
    if (!endsExpression)
        return std::nullopt;
    return VariableObject(script, word, pos, wanted);
}

// Whether pos lies in an HTML comment of the markup, which no browser runs: a "<!--"
// before it that no "-->" closes, and no script element open around that "<!--" (a
// script may begin with "<!--" to hide itself from old browsers).
bool InMarkupComment(std::string_view text, std::size_t pos)
{
    const std::size_t open = FindLastBefore(text, "<!--", pos);
    if (open == std::string_view::npos)
        return false;
    const std::size_t close = FindLastBefore(text, "-->", pos);
    if (close != std::string_view::npos && close > open)
        return false;
    const std::size_t scriptStart = FindLastBefore(text, "<script", open);
    const std::size_t scriptEnd = FindLastBefore(text, "</script", open);
    const bool inScript =
        scriptStart != std::string_view::npos && (scriptEnd == std::string_view::npos || scriptEnd < scriptStart);
    return !inScript;
}

} // namespace

std::optional<ScriptDocument> FindDataObject(std::string_view script, std::string_view name,
                                             const ScriptKeyFilter& keep, const DataObjectTest& accept)
{
    if (name.empty())
        return std::nullopt;
    const Wanted wanted{keep, accept};
    std::size_t pos = 0;
    for (int tried = 0; tried < kAssignmentsTried && (pos = FindBytes(script, name, pos)) != std::string_view::npos;) {
        const std::size_t equals = AssignmentBehind(script, pos, name.size(), true);
        const std::size_t at = pos;
        pos += name.size();
        if (equals == std::string_view::npos || InMarkupComment(script, at))
            continue;
        ++tried;
        if (auto object = AssignedObject(script, equals, true, wanted))
            return object;
    }
    return std::nullopt;
}

} // namespace pixtrawl
