#pragma once

#include "PictureSignature.h"
#include "extract/ItemPageReader.h"

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

// The folders of an item's package, one a group.
inline constexpr std::string_view MainGroup = "主图";
inline constexpr std::string_view ColourGroup = "颜色分类";
inline constexpr std::string_view DescriptionGroup = "详情";
inline constexpr std::string_view VideoGroup = "视频";
// The item's own summary in its folder.
inline constexpr std::string_view PackageInfoName = "宝贝信息.txt";

// An item read from its page, with the address the page was opened at.
struct PackageItem {
    std::string pageAddress;
    ItemContents contents;
    // Set: the item's folder has this name (a queue names its items' folders itself, and
    // a rerun goes back into the same one); else the name PlanPackage gives.
    std::string folderName = {};
};

// One file of the package.
struct PackageFile {
    std::string_view group; // the folder within the item's folder
    std::string fileName;   // safe, unique within its group
    std::string address;    // UTF-8, as the page wrote it (the batch tries its original first)
    BodyKind kind = BodyKind::Picture;
};

// Where an item's files go: its folder's name (the title made safe, or the item id) and
// its files in group order: main pictures 1.jpg…, colour pictures by option name,
// description pictures 1.jpg…, videos 1.mp4….
struct PackagePlan {
    std::string folderName;
    std::vector<PackageFile> files;
};

PackagePlan PlanPackage(const ItemContents& item);

// How many files the item's package holds, without planning their names.
std::size_t PackageFileCount(const ItemContents& item);

// A name that both Windows and Linux take for a file or a folder: no / \ : * ? " < > |
// nor control characters, no leading blank, no trailing dot or blank, not a device
// name of Windows, at most maxBytes bytes of whole UTF-8 characters. Empty when
// nothing is left.
std::string SafeName(std::string_view name, std::size_t maxBytes = 100);

// Hands out names that differ from every earlier one, also for a file system that does
// not tell capitals from small letters: a repeat gets " (2)", " (3)", … before its
// extension, still within the byte limit.
class UniqueNames final {
public:
    std::string take(std::string_view stem, std::string_view extension, std::size_t maxBytes = 100);

private:
    std::set<std::string> m_taken;
};

// A file that did not arrive, as the summary and the completion message name it.
struct PackageFailure {
    std::string path; // group/file name within the item's folder
    std::string address;
    std::string reason;
};

// The text of 宝贝信息.txt: title, address, date, the count of each group saved and
// the failed files with their reasons.
std::string PackageInfoText(const PackageItem& item, const PackagePlan& plan, std::string_view date,
                            const std::vector<PackageFailure>& failures);

} // namespace pixtrawl
