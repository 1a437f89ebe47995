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
// by PlanPackage, numbered when two items share a name) with a folder per group that
// has files. The folders stay open while the run lasts, so that its files are made
// through them even when a path is renamed meanwhile.
class PackageFolders final {
public:
    // Makes the folders in the open run folder; an existing folder of the name is used
    // when it is a real folder (not a link). The reason when one cannot be made.
    std::optional<std::string> make(int runFolderFd, std::vector<PackageItem> items);

    // Every file of every item as a batch line numbered from 0, its address in UTF-8.
    std::vector<BatchLine> lines() const;
    std::size_t fileCount() const;

    // Writes each item's 宝贝信息.txt, naming the failed files of the batch; date is the
    // run's date and time as the summary shows it. The reason when one cannot be written.
    std::optional<std::string> writeSummaries(const std::vector<FailedLine>& failures, std::string_view date) const;

private:
    struct Item {
        PackageItem item;
        PackagePlan plan;
        std::string folderName;
        FileDescriptor folder;
        std::map<std::string_view, FileDescriptor> groups;
    };

    std::vector<Item> m_items;
};

// The local date and time as a summary shows it: "2026-12-15 21:40".
std::string SummaryDate();

} // namespace pixtrawl
