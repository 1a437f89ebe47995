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
    if (extension == "jpeg")
        extension = "jpg";
    return std::find(Pictures.begin(), Pictures.end(), extension) != Pictures.end() ? extension : "jpg";
}

bool IsWindowsDeviceName(std::string_view name)
{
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
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

std::string TrimEnds(std::string text)
{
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
    const auto written = item.writtenAddresses.find(address);
    return written != item.writtenAddresses.end() ? written->second : address;
}

void AddNumbered(PackagePlan& plan, const ItemContents& item, std::string_view group,
                 const std::vector<std::string>& addresses, BodyKind kind)
{
    UniqueNames names;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        plan.files.push_back({group, names.take(std::to_string(i + 1), ExtensionFor(addresses[i], kind)),
                              FetchedAddress(item, addresses[i]), kind});
    }
}

std::size_t CountIn(const PackagePlan& plan, std::string_view group, const std::vector<PackageFailure>& failures)
{
    const std::string prefix = std::string(group) + "/";
    const auto all = std::count_if(plan.files.begin(), plan.files.end(),
                                   [group](const PackageFile& file) { return file.group == group; });
    const auto failed = std::count_if(failures.begin(), failures.end(),
                                      [&prefix](const PackageFailure& f) { return f.path.starts_with(prefix); });
    return static_cast<std::size_t>(all - failed);
}

} // namespace

std::string SafeName(std::string_view name, std::size_t maxBytes)
{
    std::string safe;
    safe.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            safe.push_back(' ');
        else
            safe.push_back(c);
    }
    safe = TrimEnds(std::move(safe));
    safe.resize(WholeCharactersWithin(safe, maxBytes));
    safe = TrimEnds(std::move(safe));
    if (IsWindowsDeviceName(safe))
        safe.insert(0, "_");
    return safe.substr(0, WholeCharactersWithin(safe, maxBytes));
}

std::string UniqueNames::take(std::string_view stem, std::string_view extension, std::size_t maxBytes)
{
    const std::string dotted = extension.empty() ? std::string() : "." + std::string(extension);
    for (int repeat = 1;; ++repeat) {
        const std::string mark = repeat == 1 ? std::string() : " (" + std::to_string(repeat) + ")";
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
    return item.mainPictures.size() + item.colourPictures.size() + item.descriptionPictures.size() + item.videos.size();
}

std::string PackageInfoText(const PackageItem& item, const PackagePlan& plan, std::string_view date,
                            const std::vector<PackageFailure>& failures)
{
    const ItemContents& contents = item.contents;
    std::string text;
    text += "标题：" + contents.title + "\n";
    if (!contents.itemId.empty())
        text += "宝贝编号：" + contents.itemId + "\n";
    text += "地址：" + item.pageAddress + "\n";
    text += "日期：" + std::string(date) + "\n";
    text += "主图：" + std::to_string(CountIn(plan, MainGroup, failures)) + " 张\n";
    text += "颜色分类：" + std::to_string(CountIn(plan, ColourGroup, failures)) + " 张\n";
    text += "详情：" + std::to_string(CountIn(plan, DescriptionGroup, failures)) + " 张\n";
    text += "视频：" + std::to_string(CountIn(plan, VideoGroup, failures)) + " 个\n";
    if (!failures.empty()) {
        text += "失败 " + std::to_string(failures.size()) + " 个：\n";
        for (const PackageFailure& failure : failures)
            text += failure.path + "\t" + failure.reason + "\t" + failure.address + "\n";
    }
    return text;
}

} // namespace pixtrawl
