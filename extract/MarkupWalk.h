#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pixtrawl {

// One tag of a page's markup. The name is in lower case; the attributes are the raw
// text between the name and the tag's end.
struct MarkupTag {
    std::string_view name;
    std::string_view attributes;
    bool closing = false;     // </name>
    bool selfClosing = false; // <name … />
};

// The raw values (references not decoded) of the named attributes, gathered in one
// pass over the tag: the value of names[i] goes to values[i], nullopt when absent.
// The names are in lower case; the first of two equal attributes counts, as in a browser.
void ReadAttributes(const MarkupTag& tag, std::span<const std::string_view> names,
                    std::span<std::optional<std::string_view>> values);

// Whether a class attribute's value lists the class.
bool ClassListHas(std::string_view classList, std::string_view className);
// Which of the classes (at most 32) a class attribute's value lists, in one pass: bit i
// for classNames[i].
std::uint32_t ClassListMarks(std::string_view classList, std::span<const std::string_view> classNames);
// Whether the tag is one of HTML's void elements, which have no content and no end tag.
bool IsVoidElement(std::string_view name);

// Walks the markup once, front to back, handing over each tag and each run of text
// between tags (raw, references not decoded). Comments and declarations are skipped;
// the content of script, style, title and textarea is handed over as text, as a
// browser reads it. A tag cut short by the end of the markup is dropped.
void WalkMarkup(std::string_view markup, const std::function<void(const MarkupTag&)>& onTag,
                const std::function<void(std::string_view)>& onText);

// The markup without its script and style elements, tags and content: what a page
// shows of itself. An element left open runs to the end.
std::string WithoutScriptsAndStyles(std::string_view markup);

} // namespace pixtrawl
