/*
 * Reads HTML-like markup without building a tree. WalkMarkup scans the text once and hands each
 * tag and each run of text to callbacks. ReadAttributes and ClassListMarks then pick values out of
 * a tag's raw attribute text. TagEnd and FindEndTag find tag and element ends, and
 * WithoutScriptsAndStyles uses them to cut script and style elements out.
 */
#include "extract/MarkupWalk.h"

#include <algorithm>
#include <array>
#include <string>

namespace pixtrawl {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool EqualsIgnoringCase(std::string_view text, std::string_view lowerWord)
{
    if (text.size() != lowerWord.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (Lower(text[i]) != lowerWord[i])
            return false;
    }
    return true;
}

// Calls onAttribute(name, raw value) for each attribute until it returns true.
template <typename OnAttribute>
void ForEachAttribute(std::string_view attributes, OnAttribute&& onAttribute)
{
    // Slashes between attributes are skipped like blanks, so the "/" of "<img … />" never becomes
    // an attribute.
    std::size_t pos = 0;
    while (pos < attributes.size()) {
        while (pos < attributes.size() && (IsBlank(attributes[pos]) || attributes[pos] == '/'))
            ++pos;
        const std::size_t nameStart = pos;
        while (pos < attributes.size() && !IsBlank(attributes[pos]) && attributes[pos] != '=' &&
               (attributes[pos] != '/' || pos == nameStart))
            ++pos;
        const std::string_view name = attributes.substr(nameStart, pos - nameStart);
        while (pos < attributes.size() && IsBlank(attributes[pos]))
            ++pos;
        std::optional<std::string_view> value;
        if (pos < attributes.size() && attributes[pos] == '=') {
            ++pos;
            while (pos < attributes.size() && IsBlank(attributes[pos]))
                ++pos;
            // A quoted value runs to the matching quote, or to the end when there is none; pos
            // then goes one past the end, which stops the loop.
            if (pos < attributes.size() && (attributes[pos] == '"' || attributes[pos] == '\'')) {
                const char quote = attributes[pos++];
                const std::size_t close = attributes.find(quote, pos);
                const std::size_t end = close == std::string_view::npos ? attributes.size() : close;
                value = attributes.substr(pos, end - pos);
                pos = end + 1;
            } else {
                const std::size_t start = pos;
                while (pos < attributes.size() && !IsBlank(attributes[pos]))
                    ++pos;
                value = attributes.substr(start, pos - start);
            }
        }
        // Attributes with an empty name are not reported; an attribute without "=" is reported
        // with an empty value.
        if (!name.empty() && onAttribute(name, value.value_or(std::string_view{})))
            return;
    }
}

// The end of the tag whose attributes start at pos: the '>' outside quoted values.
std::size_t TagEnd(std::string_view markup, std::size_t pos)
{
    while (pos < markup.size()) {
        const char c = markup[pos];
        if (c == '>')
            return pos;
        // After '=', a quoted value is jumped over whole, so a '>' inside quotes does not end the
        // tag; an unclosed quote means the tag has no end (npos).
        if (c == '=') {
            ++pos;
            while (pos < markup.size() && IsBlank(markup[pos]))
                ++pos;
            if (pos < markup.size() && (markup[pos] == '"' || markup[pos] == '\'')) {
                const std::size_t close = markup.find(markup[pos], pos + 1);
                if (close == std::string_view::npos)
                    return std::string_view::npos;
                pos = close + 1;
            }
            continue;
        }
        ++pos;
    }
    return std::string_view::npos;
}

// Where "</name" starts at or behind pos, in any case; npos when nowhere.
std::size_t FindEndTag(std::string_view markup, std::size_t pos, std::string_view name)
{
    while (true) {
        pos = markup.find("</", pos);
        if (pos == std::string_view::npos)
            return pos;
        // Only the bytes right after "</" are compared with the name, in any case; otherwise the
        // search goes on past this "</".
        if (EqualsIgnoringCase(markup.substr(pos + 2, name.size()), name))
            return pos;
        pos += 2;
    }
}

bool HoldsRawText(std::string_view name)
{
    return name == "script" || name == "style" || name == "title" || name == "textarea";
}

} // namespace

void ReadAttributes(const MarkupTag& tag, std::span<const std::string_view> names,
                    std::span<std::optional<std::string_view>> values)
{
    std::fill(values.begin(), values.end(), std::nullopt);
    ForEachAttribute(tag.attributes, [&](std::string_view candidate, std::string_view value) {
        for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
            // A slot that is already filled is left alone, so the first of two equal attributes
            // wins. The callback returns false so every attribute is visited.
            if (!values[i] && EqualsIgnoringCase(candidate, names[i]))
                values[i] = value;
        }
        return false;
    });
}

bool ClassListHas(std::string_view list, std::string_view className)
{
    return ClassListMarks(list, std::span<const std::string_view>(&className, 1)) != 0;
}

std::uint32_t ClassListMarks(std::string_view list, std::span<const std::string_view> classNames)
{
    std::uint32_t marks = 0;
    std::size_t pos = 0;
    while (pos < list.size()) {
        while (pos < list.size() && IsBlank(list[pos]))
            ++pos;
        const std::size_t start = pos;
        while (pos < list.size() && !IsBlank(list[pos]))
            ++pos;
        const std::string_view candidate = list.substr(start, pos - start);
        // Only the first 32 names can get a bit. For the list "a b" with names {"b","c"}, the
        // result is 1.
        for (std::size_t i = 0; i < classNames.size() && i < 32; ++i) {
            if (candidate == classNames[i])
                marks |= std::uint32_t{1} << i;
        }
    }
    return marks;
}

bool IsVoidElement(std::string_view name)
{
    static constexpr std::array<std::string_view, 14> kVoid{"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                                            "input", "link", "meta", "param", "source", "track", "wbr"};
    for (std::string_view element : kVoid) {
        if (name == element)
            return true;
    }
    return false;
}

void WalkMarkup(std::string_view markup, const std::function<void(const MarkupTag&)>& onTag,
                const std::function<void(std::string_view)>& onText)
{
    std::string name;
    std::size_t pos = 0;
    while (pos < markup.size()) {
        const std::size_t open = markup.find('<', pos);
        // A '<' that is the last byte cannot start a tag, so it goes out with the rest as text.
        if (open == std::string_view::npos || open + 1 >= markup.size()) {
            onText(markup.substr(pos));
            return;
        }
        if (open > pos)
            onText(markup.substr(pos, open - pos));
        const char next = markup[open + 1];
        if (markup.substr(open, 4) == "<!--") {
            const std::size_t close = markup.find("-->", open + 4);
            pos = close == std::string_view::npos ? markup.size() : close + 3;
            continue;
        }
        if (next == '!' || next == '?') {
            const std::size_t close = markup.find('>', open);
            pos = close == std::string_view::npos ? markup.size() : close + 1;
            continue;
        }
        const bool closing = next == '/';
        const std::size_t nameStart = open + (closing ? 2 : 1);
        // A '<' not followed by a letter (e.g. "< 3" or "</ ") is handed over as one byte of text,
        // and scanning resumes behind it.
        if (nameStart >= markup.size() || !IsLetter(markup[nameStart])) {
            onText(markup.substr(open, 1));
            pos = open + 1;
            continue;
        }
        std::size_t nameEnd = nameStart;
        while (nameEnd < markup.size() && !IsBlank(markup[nameEnd]) && markup[nameEnd] != '>' && markup[nameEnd] != '/')
            ++nameEnd;
        const std::size_t end = TagEnd(markup, nameEnd);
        // A tag with no end stops the walk: nothing after its '<' is handed over.
        if (end == std::string_view::npos)
            return;
        name.clear();
        for (char c : markup.substr(nameStart, nameEnd - nameStart))
            name += Lower(c);
        MarkupTag tag;
        // tag.name views the reused buffer name, so it stays valid only during the onTag call.
        tag.name = name;
        tag.closing = closing;
        tag.attributes = markup.substr(nameEnd, end - nameEnd);
        // A tag counts as self-closing when its last byte before '>' is '/', and only for opening
        // tags.
        tag.selfClosing = !closing && end > nameEnd && markup[end - 1] == '/';
        onTag(tag);
        pos = end + 1;
        // In raw-text elements, everything up to "</name" is one text run, even if it looks like
        // tags. The next loop pass then reads the end tag itself.
        if (!closing && HoldsRawText(name)) {
            const std::size_t close = FindEndTag(markup, pos, name);
            const std::size_t textEnd = close == std::string_view::npos ? markup.size() : close;
            onText(markup.substr(pos, textEnd - pos));
            pos = textEnd;
        }
    }
}

std::string WithoutScriptsAndStyles(std::string_view markup)
{
    std::string shown;
    shown.reserve(markup.size());
    std::size_t copied = 0;
    for (std::size_t pos = markup.find('<'); pos != std::string_view::npos; pos = markup.find('<', pos + 1)) {
        std::string_view name;
        for (std::string_view element : {"script", "style"}) {
            // The name must be followed by a blank, '>' or '/', so a tag such as "<styles" is
            // kept.
            const std::size_t after = pos + 1 + element.size();
            if (after < markup.size() && EqualsIgnoringCase(markup.substr(pos + 1, element.size()), element) &&
                (IsBlank(markup[after]) || markup[after] == '>' || markup[after] == '/'))
                name = element;
        }
        if (name.empty())
            continue;
        // Copies the markup between the previous cut and this element's '<'.
        shown.append(markup.substr(copied, pos - copied));
        const std::size_t startEnd = TagEnd(markup, pos + 1 + name.size());
        const std::size_t endTag =
            startEnd == std::string_view::npos ? std::string_view::npos : FindEndTag(markup, startEnd + 1, name);
        const std::size_t end = endTag == std::string_view::npos ? std::string_view::npos : markup.find('>', endTag);
        // When the start tag, the end tag or the end tag's '>' is missing, the element runs to the
        // end: only the text before it is returned.
        if (end == std::string_view::npos)
            return shown;
        copied = end + 1;
        // The next search for '<' starts just past the removed element's last '>'.
        pos = end;
    }
    shown.append(markup.substr(copied));
    return shown;
}

} // namespace pixtrawl
