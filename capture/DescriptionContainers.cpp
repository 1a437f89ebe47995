/*
 * Finds the page elements that a list of selectors names and hands out their inner markup. It does
 * this in one pass of WalkMarkup, keeping one open container at a time: its tag name, where its
 * content starts, and a depth count. FilledDescriptionContainer runs the same search and then
 * hands each container's content to ReadItemDescription. It returns the first container in which
 * that reader finds a description picture.
 */
#include "DescriptionContainers.h"

#include "extract/ItemPageReader.h"
#include "extract/MarkupWalk.h"

#include <algorithm>
#include <array>

namespace pixtrawl {
namespace {

// A leading '#' compares the id and a leading '.' looks up the class list. A trailing '*' is a
// prefix of the tag name, so "div*" takes both "div" and "divider". Anything else must equal the
// tag name exactly.
bool Matches(const MarkupTag& tag, std::string_view selector, std::string_view id, std::string_view classes)
{
    if (selector.starts_with('#'))
        return id == selector.substr(1);
    if (selector.starts_with('.'))
        return ClassListHas(classes, selector.substr(1));
    if (selector.ends_with('*'))
        return tag.name.starts_with(selector.substr(0, selector.size() - 1));
    return tag.name == selector;
}

} // namespace

std::vector<DescriptionContainer> FindDescriptionContainers(std::string_view markup,
                                                            std::span<const std::string> selectors)
{
    std::vector<DescriptionContainer> found;
    if (selectors.empty())
        return found;
    // Every part of a tag is a view into markup itself, so pointer subtraction gives its byte
    // offset.
    const auto offsetOf = [markup](std::string_view part) {
        return static_cast<std::size_t>(part.data() - markup.data());
    };
    // The order of these names fixes values[0] as the id and values[1] as the class.
    static constexpr std::array<std::string_view, 2> names{"id", "class"};
    // The container open now: its tag's name, where its content starts, how deep its
    // own name nests inside it.
    std::string openName;
    std::size_t contentStart = 0;
    int depth = 0;
    WalkMarkup(
        markup,
        [&](const MarkupTag& tag) {
            // While a container is open, only non-self-closing tags of its own name count, and no
            // new match is looked for. For <div id=a><div></div></div> the depth goes 1, 2, 1, 0,
            // so only the outer div is recorded.
            if (depth > 0) {
                if (tag.name != openName || tag.selfClosing)
                    return;
                if (!tag.closing) {
                    ++depth;
                } else if (--depth == 0) {
                    // The attributes lie in the markup, even when there are none.
                    const std::size_t end = markup.rfind('<', offsetOf(tag.attributes));
                    // The search goes back from the closing tag's attributes to its '<', so the
                    // content stops just before "</name".
                    found.back().content = markup.substr(contentStart, end - contentStart);
                }
                return;
            }
            if (tag.closing || tag.selfClosing || IsVoidElement(tag.name))
                return;
            std::array<std::optional<std::string_view>, 2> values;
            ReadAttributes(tag, names, values);
            const std::string_view id = values[0].value_or(std::string_view());
            const std::string_view classes = values[1].value_or(std::string_view());
            for (const std::string& selector : selectors) {
                if (!Matches(tag, selector, id, classes))
                    continue;
                // The tag's '>' follows its attributes.
                contentStart = std::min(markup.size(), offsetOf(tag.attributes) + tag.attributes.size() + 1);
                openName = tag.name;
                depth = 1;
                // Content first runs to the end of the markup and stays so if no matching end tag
                // comes.
                found.push_back({markup.substr(contentStart), std::string(id)});
                return;
            }
        },
        [](std::string_view) {});
    return found;
}

std::optional<std::string_view> FilledDescriptionContainer(std::string_view markup,
                                                           std::span<const std::string> selectors)
{
    for (const DescriptionContainer& container : FindDescriptionContainers(markup, selectors)) {
        if (!ReadItemDescription(container.content).descriptionPictures.empty())
            return container.content;
    }
    return std::nullopt;
}

} // namespace pixtrawl
