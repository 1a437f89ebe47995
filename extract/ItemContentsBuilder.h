#pragma once

#include "extract/ItemPageReader.h"

#include <string>
#include <string_view>
#include <unordered_set>

namespace pixtrawl {

// Gathers what the readers find on an item page into ItemContents: resolves each
// address, turns pictures into their originals and drops what a group already holds
// (also when named on another mirror of the picture servers or by another scheme),
// so that every source can simply hand over what it sees, best sources first.
class ItemContentsBuilder final {
public:
    // Each says whether the address is usable (also when the group holds it already).
    bool addMainPicture(std::string_view address);
    bool addDescriptionPicture(std::string_view address);
    bool addVideo(std::string_view address);
    // Left out without a picture; kept when only the name differs from an earlier one.
    bool addColourOption(std::string_view name, std::string_view picture);
    // The first non-empty title and numeric id offered are kept.
    void offerTitle(std::string_view title);
    void offerItemId(std::string_view itemId);
    // The first description address offered is kept, with what it answers.
    void offerDescriptionAddress(std::string_view address, DescriptionKind kind = DescriptionKind::TextAddress);

    // A group the page names but that could not be read; the first reason of a group is
    // kept, and none once another source fills the group.
    void noteUnreadGroup(std::string_view group, std::string_view reason);
    // On a page its structure recognised, missing main pictures are unread too.
    void requireMainPictures();

    const ItemContents& contents() const { return m_contents; }
    // The contents gathered; a description address only where the page holds no
    // description pictures (then descriptionKind says what it answers).
    ItemContents take();

private:
    bool addPicture(std::string_view address, std::vector<std::string>& group, std::unordered_set<std::string>& seen);
    bool groupFilled(std::string_view group) const;
    // The original of the resolved address, noting the address as written when they differ.
    std::string originalOf(const std::string& resolved);

    ItemContents m_contents;
    std::unordered_set<std::string> m_mainSeen;
    std::unordered_set<std::string> m_descriptionSeen;
    std::unordered_set<std::string> m_videosSeen;
    std::unordered_set<std::string> m_coloursSeen;
};

} // namespace pixtrawl
