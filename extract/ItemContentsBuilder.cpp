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
    const std::size_t pathStart = std::min(original.find('/', hostStart + 3), original.size());
    const std::string_view host = std::string_view(original).substr(hostStart + 3, pathStart - hostStart - 3);
    if (host.ends_with(".alicdn.com"))
        return "alicdn.com" + original.substr(pathStart);
    return original.substr(hostStart + 3);
}

} // namespace

void ItemContentsBuilder::addPicture(std::string_view address, std::vector<std::string>& group,
                                     std::unordered_set<std::string>& seen)
{
    const std::string resolved = ResolvedAddress(address);
    if (resolved.empty())
        return;
    std::string original = originalOf(resolved);
    if (seen.insert(PictureIdentity(original)).second)
        group.push_back(std::move(original));
}

std::string ItemContentsBuilder::originalOf(const std::string& resolved)
{
    std::string original = OriginalAddress(resolved);
    if (original != resolved)
        m_contents.writtenAddresses.emplace(original, resolved);
    return original;
}

void ItemContentsBuilder::addMainPicture(std::string_view address)
{
    addPicture(address, m_contents.mainPictures, m_mainSeen);
}

void ItemContentsBuilder::addDescriptionPicture(std::string_view address)
{
    addPicture(address, m_contents.descriptionPictures, m_descriptionSeen);
}

void ItemContentsBuilder::addVideo(std::string_view address)
{
    std::string resolved = ResolvedAddress(address);
    if (!resolved.empty() && m_videosSeen.insert(resolved).second)
        m_contents.videos.push_back(std::move(resolved));
}

void ItemContentsBuilder::addColourOption(std::string_view name, std::string_view picture)
{
    const std::string resolved = ResolvedAddress(picture);
    if (resolved.empty())
        return;
    ItemOption option{CollapsedText(name), originalOf(resolved)};
    // The name's length in front keeps the pair's key unambiguous.
    const std::string length = std::to_string(option.name.size());
    std::string key;
    key.reserve(length.size() + 1 + option.name.size() + option.picture.size());
    key.append(length).append(1, ':').append(option.name).append(option.picture);
    if (m_coloursSeen.insert(std::move(key)).second)
        m_contents.colourPictures.push_back(std::move(option));
}

void ItemContentsBuilder::offerTitle(std::string_view title)
{
    if (m_contents.title.empty())
        m_contents.title = CollapsedText(title);
}

void ItemContentsBuilder::offerItemId(std::string_view itemId)
{
    const bool numeric = !itemId.empty() && itemId.size() <= 32 &&
                         std::all_of(itemId.begin(), itemId.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (m_contents.itemId.empty() && numeric)
        m_contents.itemId = itemId;
}

void ItemContentsBuilder::offerDescriptionAddress(std::string_view address, DescriptionKind kind)
{
    if (m_contents.descriptionAddress.empty()) {
        m_contents.descriptionAddress = ResolvedAddress(address);
        m_contents.descriptionKind = kind;
    }
}

ItemContents ItemContentsBuilder::take()
{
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
