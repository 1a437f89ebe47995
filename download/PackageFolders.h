#pragma once

#include "BatchResult.h"
#include "DownloadBatch.h"
#include "FileDescriptor.h"
#include "ItemPackage.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

// The items of one package run inside the run's open folder: each item's folder (named
// by PlanPackage) with a folder per group that has files. A folder of the name that
// already stands there is this item's only when its 宝贝信息.txt names the same item
// (SummaryNamesItem): it is refreshed, the files of pictures and options the item no
// longer has are removed. Otherwise, and for a second item of the name in the run, the
// item takes "<name> (2)", "(3)", …. The folders stay open while the run lasts, so that
// its files are made through them even when a path is renamed meanwhile.
class PackageFolders final {
public:
    // Makes the folders in the open run folder; never through a link. An item whose
    // folder cannot be made is left out, and itemFailures() names it.
    void make(int runFolderFd, std::vector<PackageItem> items);

    // Every file of every item as a batch line numbered from 0, its address in UTF-8.
    std::vector<BatchLine> lines() const;
    std::size_t fileCount() const;

    // What failed of the items beyond their files: a folder not made ("<folder>"), a
    // missing description ("<folder>/详情"); each makes the run fail.
    std::vector<PackageFailure> itemFailures() const;
    // Each item's folder in the run folder as it was named, "<name> (2)" where the name was
    // taken; in the order of the items, empty for one whose folder could not be made.
    std::vector<std::string> itemFolderNames() const;
    // How many of the items miss their description.
    std::size_t missingDescriptions() const;
    // The groups of the made items that could not be read from their pages.
    std::size_t unreadGroups() const;

    // Writes each item's 宝贝信息.txt, naming the failed files of the batch; date is the
    // run's date and time as the summary shows it. The reason when one cannot be written.
    std::optional<std::string> writeSummaries(const std::vector<FailedLine>& failures, std::string_view date) const;
    // Removes the group folders that ended without a file.
    void removeEmptyGroups() const;

private:
    struct Item {
        PackageItem item;
        PackagePlan plan;
        std::string folderName;
        FileDescriptor folder;
        std::map<std::string_view, FileDescriptor> groups;
        std::string notMade; // why the item's folder could not be made
    };

    std::vector<Item> m_items;
};

// The local date and time as a summary shows it: "2026-12-15 21:40".
std::string SummaryDate();

} // namespace pixtrawl
