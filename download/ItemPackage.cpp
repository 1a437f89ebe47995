/*
 * Turns an item read from its page into the plan of its folder and into the text of its summary.
 * PlanPackage names the folder with SafeName and lists every file in group order, numbering main,
 * description and video files and naming colour files after their options; each group keeps its
 * names apart with its own UniqueNames. PackageInfoText counts the planned files per group and
 * lists the failures, and SummaryNamesItem reads such a summary back to tell whether it describes
 * the same item. PrintableText strips controls and bidirectional marks from names and from the
 * summary's fields.
 */
#include "ItemPackage.h"

#include "WebAddress.h"
#include "extract/OriginalAddress.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace pixtrawl {
namespace {

// The extension of the address's path, in small letters; empty when it has none.
std::string PathExtension(std::string_view address)
{
    // Query and fragment are cut first, so "a/b.png?x=1.jpg" gives "png". A dot only before the
    // last slash, as in "a.b/c", gives no extension.
    address = address.substr(0, address.find_first_of("?#"));
    const std::size_t slash = address.rfind('/');
    const std::size_t dot = address.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    return AsciiLowerCase(address.substr(dot + 1));
}

// The file's extension: the one the address names when it is of its kind, else the
// kind's usual one. A picture is named after its original, which the batch fetches first.
std::string ExtensionFor(std::string_view address, BodyKind kind)
{
    static constexpr std::array<std::string_view, 5> Pictures = {"jpg", "png", "gif", "webp", "bmp"};
    static constexpr std::array<std::string_view, 4> Videos = {"mp4", "mov", "webm", "m4v"};
    if (kind == BodyKind::Video) {
        const std::string extension = PathExtension(address);
        return std::find(Videos.begin(), Videos.end(), extension) != Videos.end() ? extension : "mp4";
    }
    std::string extension = PathExtension(OriginalAddress(address));
    // "jpeg" becomes "jpg", and any extension outside the list, or none, also becomes "jpg":
    // "x.tiff" gets "jpg".
    if (extension == "jpeg")
        extension = "jpg";
    return std::find(Pictures.begin(), Pictures.end(), extension) != Pictures.end() ? extension : "jpg";
}

bool IsWindowsDeviceName(std::string_view name)
{
    // Only the part before the first dot counts: "CON.txt" and "com1.jpg" are device names, "com0"
    // and "com10" are not.
    const std::string stem = AsciiLowerCase(name.substr(0, name.find('.')));
    static constexpr std::array<std::string_view, 4> Devices = {"con", "prn", "aux", "nul"};
    if (std::find(Devices.begin(), Devices.end(), stem) != Devices.end())
        return true;
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' && stem[3] <= '9';
}

// The length of the longest prefix of whole UTF-8 characters within maxBytes.
std::size_t WholeCharactersWithin(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text.size();
    std::size_t end = maxBytes;
    // Steps back over continuation bytes (10xxxxxx) to the start of the cut character. For "ab中"
    // (a, b, E4 B8 AD) with maxBytes 3, text[3] is B8, so end falls to 2 and "ab" is kept.
    // text[maxBytes] exists because the text is longer than maxBytes.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

std::string TrimEnds(std::string text)
{
    // Blanks are trimmed at the front only; blanks and dots are trimmed at the back. A text of
    // blanks alone becomes empty.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    text.erase(0, first);
    while (!text.empty() && (text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

// The address a file is fetched by: as the page wrote it, so that the batch tries its
// original first and falls back to it.
std::string FetchedAddress(const ItemContents& item, const std::string& address)
{
    // Without an entry the address itself is used.
    const auto written = item.writtenAddresses.find(address);
    return written != item.writtenAddresses.end() ? written->second : address;
}

void AddNumbered(PackagePlan& plan, const ItemContents& item, std::string_view group,
                 const std::vector<std::string>& addresses, BodyKind kind)
{
    // A fresh UniqueNames per group: the same name may appear in two groups, since each group is
    // its own folder.
    UniqueNames names;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        plan.files.push_back({group, names.take(std::to_string(i + 1), ExtensionFor(addresses[i], kind)),
                              FetchedAddress(item, addresses[i]), kind});
    }
}

std::size_t CountIn(const PackagePlan& plan, std::string_view group,
                    const std::function<bool(const PackageFile& file)>& present)
{
    return static_cast<std::size_t>(std::count_if(plan.files.begin(), plan.files.end(), [&](const PackageFile& file) {
        return file.group == group && present(file);
    }));
}

// The value of the summary's line that begins with the label; empty without one.
std::string_view SummaryField(std::string_view summary, std::string_view label)
{
    for (std::size_t start = 0; start < summary.size();) {
        // The last line has no '\n', so find gives npos and min turns it into the text's end;
        // start then moves past the end and the loop stops.
        const std::size_t end = std::min(summary.find('\n', start), summary.size());
        const std::string_view line = summary.substr(start, end - start);
        // The label must open the line, and the first matching line wins.
        if (line.starts_with(label))
            return line.substr(label.size());
        start = end + 1;
    }
    return {};
}

constexpr std::string_view IdLabel = "宝贝编号：";
constexpr std::string_view AddressLabel = "地址：";

// The length of the UTF-8 character at the start of the text that is a control or a
// bidirectional mark; 0 when it is none.
std::size_t ControlLength(std::string_view text)
{
    // byte(0) is read without a size check; PrintableText calls this only on text that is not
    // empty.
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (byte(0) < 0x20 || byte(0) == 0x7F)
        return 1;
    if (text.size() >= 2 && byte(0) == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F)
        return 2;
    // A multi-byte mark is matched only when all its bytes are there, so a cut sequence at the end
    // passes through as plain bytes.
    if (text.size() >= 3 && byte(0) == 0xE2 && byte(1) == 0x80 &&
        (byte(2) == 0x8E || byte(2) == 0x8F || (byte(2) >= 0xAA && byte(2) <= 0xAE)))
        return 3; // U+200E, U+200F, U+202A to U+202E
    if (text.size() >= 3 && byte(0) == 0xE2 && byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9)
        return 3; // U+2066 to U+2069
    if (text.size() >= 2 && byte(0) == 0xD8 && byte(1) == 0x9C)
        return 2; // U+061C
    return 0;
}

} // namespace

std::string PrintableText(std::string_view text)
{
    std::string printable;
    printable.reserve(text.size());
    while (!text.empty()) {
        const std::size_t control = ControlLength(text);
        if (control == 0)
            printable.push_back(text.front());
        else if (text.front() == '\t' || text.front() == '\n' || text.front() == '\r')
            printable.push_back(' ');
        // The loop moves at least one byte each time, so a byte that is no control, even a stray
        // one, is kept and passed.
        text.remove_prefix(std::max<std::size_t>(control, 1));
    }
    return printable;
}

std::string SafeName(std::string_view name, std::size_t maxBytes)
{
    // The order matters: clean, replace the forbidden characters with blanks, trim, cut to whole
    // characters, then trim again, since the cut can leave a trailing blank or dot. The "_" added
    // for a device name or a leading dot can push the name one byte past the limit, so it is cut
    // once more. ".hidden" gives "_.hidden"; "." trims to empty.
    std::string safe = PrintableText(name);
    std::replace_if(
        safe.begin(), safe.end(),
        [](char c) { return std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos; }, ' ');
    safe = TrimEnds(std::move(safe));
    safe.resize(WholeCharactersWithin(safe, maxBytes));
    safe = TrimEnds(std::move(safe));
    if (IsWindowsDeviceName(safe) || safe.starts_with('.'))
        safe.insert(0, "_");
    return safe.substr(0, WholeCharactersWithin(safe, maxBytes));
}

std::string UniqueNames::take(std::string_view stem, std::string_view extension, std::size_t maxBytes)
{
    const std::string dotted = extension.empty() ? std::string() : "." + std::string(extension);
    for (int repeat = 1;; ++repeat) {
        const std::string mark = repeat == 1 ? std::string() : " (" + std::to_string(repeat) + ")";
        // The stem's room is the limit less the extension and the mark: with maxBytes 100, ".jpg"
        // and " (2)", a 100-byte stem is cut to 92 bytes of whole characters. Should extension and
        // mark fill the limit, room is 0 and the name is the mark alone.
        const std::size_t room = maxBytes > dotted.size() + mark.size() ? maxBytes - dotted.size() - mark.size() : 0;
        const std::string unique = std::string(stem.substr(0, WholeCharactersWithin(stem, room))) + mark;
        // By the stem: a picture is saved under the extension of its format, whatever
        // extension was planned (NameForFormat).
        if (m_taken.insert(AsciiLowerCase(unique)).second)
            return unique + dotted;
    }
}

PackagePlan PlanPackage(const ItemContents& item)
{
    PackagePlan plan;
    // The folder name falls back from the title to the item id, then to a fixed name, so it is
    // never empty.
    plan.folderName = SafeName(item.title);
    if (plan.folderName.empty())
        plan.folderName = SafeName(item.itemId);
    if (plan.folderName.empty())
        plan.folderName = "宝贝";
    AddNumbered(plan, item, MainGroup, item.mainPictures, BodyKind::Picture);
    UniqueNames options;
    for (std::size_t i = 0; i < item.colourPictures.size(); ++i) {
        const ItemOption& option = item.colourPictures[i];
        std::string stem = SafeName(option.name);
        // An option whose name cleans to nothing takes its 1-based index; should that equal
        // another option's name, such as "2", take gives it " (2)".
        if (stem.empty())
            stem = std::to_string(i + 1);
        plan.files.push_back({ColourGroup, options.take(stem, ExtensionFor(option.picture, BodyKind::Picture)),
                              FetchedAddress(item, option.picture), BodyKind::Picture});
    }
    AddNumbered(plan, item, DescriptionGroup, item.descriptionPictures, BodyKind::Picture);
    AddNumbered(plan, item, VideoGroup, item.videos, BodyKind::Video);
    return plan;
}

std::size_t PackageFileCount(const ItemContents& item)
{
    // Equals the size of PlanPackage's file list for the same item, which adds one file for each
    // entry of these four lists.
    return item.mainPictures.size() + item.colourPictures.size() + item.descriptionPictures.size() + item.videos.size();
}

std::vector<PackageFailure> ItemReadFailures(const PackageItem& item, std::string_view folder)
{
    // With no folder the path is the bare group name, as the summary inside the item's folder uses
    // it.
    const std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";
    std::vector<PackageFailure> failures;
    if (!item.descriptionFailure.empty())
        failures.push_back({prefix + std::string(DescriptionGroup), item.contents.descriptionAddress,
                            std::string(DescriptionMissingText) + "：" + item.descriptionFailure});
    for (const UnreadGroup& unread : item.contents.unreadGroups)
        failures.push_back({prefix + std::string(unread.group), item.pageAddress, UnreadGroupText(unread)});
    return failures;
}

std::string PackageInfoText(const PackageItem& item, const PackagePlan& plan, std::string_view date,
                            const std::vector<PackageFailure>& failures,
                            const std::function<bool(const PackageFile& file)>& present)
{
    const ItemContents& contents = item.contents;
    // Matches a failure by "group/fileName" exactly, so failures passed here must carry paths
    // within the item's folder, without the folder's name.
    const auto notFailed = [&failures](const PackageFile& file) {
        const std::string path = std::string(file.group) + "/" + file.fileName;
        return std::none_of(failures.begin(), failures.end(),
                            [&path](const PackageFailure& failure) { return failure.path == path; });
    };
    const std::function<bool(const PackageFile&)> counted = present ? present : notFailed;
    std::string text;
    text += "标题：" + PrintableText(contents.title) + "\n";
    if (!contents.itemId.empty())
        text += std::string(IdLabel) + PrintableText(contents.itemId) + "\n";
    text += std::string(AddressLabel) + PrintableText(item.pageAddress) + "\n";
    text += "日期：" + std::string(date) + "\n";
    text += "主图：" + std::to_string(CountIn(plan, MainGroup, counted)) + " 张\n";
    text += "颜色分类：" + std::to_string(CountIn(plan, ColourGroup, counted)) + " 张\n";
    text += "详情：" + std::to_string(CountIn(plan, DescriptionGroup, counted)) + " 张";
    // The description's line is marked when the description could not be had, whatever its count.
    text += item.descriptionFailure.empty() ? "\n" : "（" + std::string(DescriptionMissingText) + "）\n";
    text += "视频：" + std::to_string(CountIn(plan, VideoGroup, counted)) + " 个\n";
    // Read failures come first, called without a folder so their paths are bare groups; the count
    // given covers both kinds.
    std::vector<PackageFailure> listed = ItemReadFailures(item);
    listed.insert(listed.end(), failures.begin(), failures.end());
    if (!listed.empty()) {
        text += "失败 " + std::to_string(listed.size()) + " 个：\n";
        for (const PackageFailure& failure : listed)
            text += PrintableText(failure.path) + "\t" + PrintableText(failure.reason) + "\t" +
                    PrintableText(failure.address) + "\n";
    }
    return text;
}

bool SummaryNamesItem(std::string_view summary, const PackageItem& item)
{
    const std::string_view id = SummaryField(summary, IdLabel);
    // The item id decides when the item has one. Without it, the summary must hold no id line and
    // the same address. Both sides are compared after PrintableText, since the summary was written
    // through it.
    if (!item.contents.itemId.empty())
        return id == PrintableText(item.contents.itemId);
    return id.empty() && SummaryField(summary, AddressLabel) == PrintableText(item.pageAddress);
}

} // namespace pixtrawl
