#pragma once

#include "ItemSessionRun.h"

#include "download/ItemPackage.h"

#include <vector>

namespace pixtrawl::cli {

// The package command's reading: the item session of each address in turn, as the
// item-page mode has it, keeping each whole item read. Addresses that gave no item are
// written to err with why.
class PackageRun final : public ItemSessionRun {
public:
    using ItemSessionRun::ItemSessionRun;

    // The items read, in the order of their addresses.
    std::vector<PackageItem>& items() { return m_items; }

private:
    std::optional<std::string> take(const std::string& address, const ItemSession& session,
                                    ItemSession::Outcome outcome, const QString& failure) override;

    std::vector<PackageItem> m_items;
};

// The --list lines of the items: the group, a tab, the address, and for a colour
// picture a tab and the option's name; one line per picture or video.
std::string PackageListLines(const std::vector<PackageItem>& items);

} // namespace pixtrawl::cli
