/*
 * Collects an item page's pictures, videos, colour options, title, id and description address into
 * one ItemContents, and removes duplicates in each group with that group's own seen-set. Adding a
 * picture resolves its address, maps it to its original through originalOf and keys the seen-set
 * by PictureIdentity. Offers keep the first usable value, and noteUnreadGroup records groups that
 * could not be read. take() prunes and orders those notes, hands everything over and resets the
 * builder for reuse.
 */
#include "extract/ItemContentsBuilder.h"

#include "extract/MarkupText.h"
#include "extract/OriginalAddress.h"
#include "extract/PageAddress.h"

#include <algorithm>
#include <string>

namespace pixtrawl {
namespace {

// What makes two addresses one picture: the scheme does not count, and the mirrors of
// the marketplace's picture servers (img., gw., gd1. … .alicdn.com) serve the same path.
std::string PictureIdentity(const std::string& original)
{
    const std::size_t hostStart = original.find("://");
    if (hostStart == std::string::npos)
        return original;
    // When no "/" follows the host, the whole rest counts as the host and the path is empty.
    const std::size_t pathStart = std::min(original.find('/', hostStart + 3), original.size());
    const std::string_view host = std::string_view(original).substr(hostStart + 3, pathStart - hostStart - 3);
    if (host.ends_with(".alicdn.com"))
        return "alicdn.com" + original.substr(pathStart);
    return original.substr(hostStart + 3);
}

} // namespace

bool ItemContentsBuilder::addPicture(std::string_view address, std::vector<std::string>& group,
                                     std::unordered_set<std::string>& seen)
{
    const std::string resolved = ResolvedAddress(address);
    if (resolved.empty())
        return false;
    // The group stores the original while the seen-set holds its identity, so a later mirror or
    // scheme of the same picture is dropped but still reported usable.
    std::string original = originalOf(resolved);
    if (seen.insert(PictureIdentity(original)).second)
        group.push_back(std::move(original));
    return true;
}

std::string ItemContentsBuilder::originalOf(const std::string& resolved)
{
    std::string original = OriginalAddress(resolved);
    // emplace keeps the first resolved address noted for an original.
    if (original != resolved)
        m_contents.writtenAddresses.emplace(original, resolved);
    return original;
}

bool ItemContentsBuilder::addMainPicture(std::string_view address)
{
    return addPicture(address, m_contents.mainPictures, m_mainSeen);
}

bool ItemContentsBuilder::addDescriptionPicture(std::string_view address)
{
    return addPicture(address, m_contents.descriptionPictures, m_descriptionSeen);
}

bool ItemContentsBuilder::addVideo(std::string_view address)
{
    std::string resolved = ResolvedAddress(address);
    if (resolved.empty())
        return false;
    // Videos are deduplicated on the resolved address as it is, without the picture identity
    // rules.
    if (m_videosSeen.insert(resolved).second)
        m_contents.videos.push_back(std::move(resolved));
    return true;
}

bool ItemContentsBuilder::addColourOption(std::string_view name, std::string_view picture)
{
    const std::string resolved = ResolvedAddress(picture);
    if (resolved.empty())
        return false;
    ItemOption option{CollapsedText(name), originalOf(resolved)};
    // The name's length in front keeps the pair's key unambiguous.
    const std::string length = std::to_string(option.name.size());
    std::string key;
    key.reserve(length.size() + 1 + option.name.size() + option.picture.size());
    key.append(length).append(1, ':').append(option.name).append(option.picture);
    if (m_coloursSeen.insert(std::move(key)).second)
        m_contents.colourPictures.push_back(std::move(option));
    return true;
}

void ItemContentsBuilder::offerTitle(std::string_view title)
{
    if (m_contents.title.empty())
        m_contents.title = CollapsedText(title);
}

void ItemContentsBuilder::offerItemId(std::string_view itemId)
{
    // Only 1 to 32 ASCII digits count, and a rejected id does not block a later one.
    const bool numeric = !itemId.empty() && itemId.size() <= 32 &&
                         std::all_of(itemId.begin(), itemId.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (m_contents.itemId.empty() && numeric)
        m_contents.itemId = itemId;
}

void ItemContentsBuilder::offerDescriptionAddress(std::string_view address, DescriptionKind kind)
{
    if (m_contents.descriptionAddress.empty()) {
        // If the address resolves to empty, the slot stays empty and a later offer replaces it.
        m_contents.descriptionAddress = ResolvedAddress(address);
        m_contents.descriptionKind = kind;
    }
}

void ItemContentsBuilder::noteUnreadGroup(std::string_view group, std::string_view reason)
{
    std::vector<UnreadGroup>& unread = m_contents.unreadGroups;
    // Notes are compared by group name only, so a second note for the same group is ignored
    // whatever its reason.
    if (std::none_of(unread.begin(), unread.end(), [group](const UnreadGroup& noted) { return noted.group == group; }))
        unread.push_back({group, std::string(reason)});
}

void ItemContentsBuilder::requireMainPictures()
{
    if (m_contents.mainPictures.empty())
        noteUnreadGroup(MainGroup, "页面数据里没有主图");
}

bool ItemContentsBuilder::groupFilled(std::string_view group) const
{
    if (group == MainGroup)
        return !m_contents.mainPictures.empty();
    if (group == ColourGroup)
        return !m_contents.colourPictures.empty();
    if (group == DescriptionGroup)
        return !m_contents.descriptionPictures.empty() || !m_contents.descriptionAddress.empty();
    // Any group name other than the three above is treated as the video group.
    return !m_contents.videos.empty();
}

ItemContents ItemContentsBuilder::take()
{
    // What another source filled was read after all; the rest go in group order.
    std::erase_if(m_contents.unreadGroups, [this](const UnreadGroup& unread) { return groupFilled(unread.group); });
    constexpr std::string_view order[] = {MainGroup, ColourGroup, DescriptionGroup, VideoGroup};
    std::stable_sort(m_contents.unreadGroups.begin(), m_contents.unreadGroups.end(),
                     [&order](const UnreadGroup& a, const UnreadGroup& b) {
                         // A group missing from order sorts after all four; stable_sort keeps
                         // notes of equal rank in the order they arrived.
                         return std::find(std::begin(order), std::end(order), a.group) <
                                std::find(std::begin(order), std::end(order), b.group);
                     });
    // The description's address is for the caller to fetch only when the page itself
    // holds no description pictures.
    if (!m_contents.descriptionPictures.empty() || m_contents.descriptionAddress.empty()) {
        m_contents.descriptionAddress.clear();
        m_contents.descriptionKind = DescriptionKind::InPage;
    }
    ItemContents taken = std::move(m_contents);
    *this = ItemContentsBuilder();
    return taken;
}

} // namespace pixtrawl
