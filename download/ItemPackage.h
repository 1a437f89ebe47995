#pragma once

#include "PictureSignature.h"
#include "extract/ItemPageReader.h"

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

// The folders of an item's package are its groups (MainGroup … VideoGroup).
// The item's own summary in its folder.
inline constexpr std::string_view PackageInfoName = "宝贝信息.txt";

// An item read from its page, with the address the page was opened at.
struct PackageItem {
    std::string pageAddress;
    ItemContents contents;
    // Why the description could not be had (too big, too slow, an HTTP error, a refused
    // redirect), in words for the user; empty when it was read or the page has none.
    // Such an item is saved without it, and its run fails.
    std::string descriptionFailure;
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
// nor control characters (PrintableText), no leading blank, no trailing dot or blank,
// not hidden (a leading "." gets a "_" before it, so no name is that of a part file or
// a run's marker), not a device name of Windows, at most maxBytes bytes of whole UTF-8
// characters. Empty when nothing is left.
std::string SafeName(std::string_view name, std::size_t maxBytes = 100);

// The text without the characters a terminal or an editor would act on: C0 controls
// (a tab or a line end becomes a blank), DEL, C1 controls and the Unicode
// bidirectional marks, overrides and isolates. Bytes that are no UTF-8 stay as they are.
std::string PrintableText(std::string_view text);

// Hands out names whose stems differ from every earlier one, also for a file system
// that does not tell capitals from small letters: a repeat gets " (2)", " (3)", … before
// its extension, still within the byte limit. The stem alone counts, since a picture's
// extension follows its saved format.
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

// The summary's text that the item's "详情" takes when its description could not be had.
inline constexpr std::string_view DescriptionMissingText = "详情取不到";

// What of the item could not be read from its page, each as a failure of the item: the
// missing description first, then the unread groups (UnreadGroupText), each at its
// group's path under folder (the item's folder name, or empty within the folder).
std::vector<PackageFailure> ItemReadFailures(const PackageItem& item, std::string_view folder = {});

// The text of 宝贝信息.txt: title, item id, address, date, the count of each group's
// files in the folder and the failed files with their reasons, what could not be read
// from the page (ItemReadFailures) first. A file counts when present says it is in the folder; without present, when it
// did not fail. Control characters are dropped from every field.
std::string PackageInfoText(const PackageItem& item, const PackagePlan& plan, std::string_view date,
                            const std::vector<PackageFailure>& failures,
                            const std::function<bool(const PackageFile& file)>& present = {});

// Whether a summary (the text of an item folder's 宝贝信息.txt) describes this item: the
// same item id, or for an item without one, the same page address.
bool SummaryNamesItem(std::string_view summary, const PackageItem& item);

} // namespace pixtrawl
