/*
 * Creates, for each item of a package run, a folder in the open run folder, with a subfolder for
 * each group that the item's plan has files in, and keeps every handle open in m_items. make must
 * run first. It claims each item's folder, reusing one whose summary names the same item and then
 * pruning files the plan no longer names, and it records why any folder could not be made. lines()
 * numbers every planned file across the items in order, and writeSummaries walks the same order to
 * map failed line numbers back to each item's files. The remaining methods report on the items or
 * try to remove the group folders that ended empty.
 */
#include "PackageFolders.h"

#include "DownloadPaths.h"

#include "DownloadTexts.h"
#include "FolderSweep.h"
#include "PartFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace pixtrawl {
namespace {

// The group folder names, in the order make opens them and removeEmptyGroups tries to remove them.
constexpr std::array<std::string_view, 4> Groups = {MainGroup, ColourGroup, DescriptionGroup, VideoGroup};

// The folder of the name in the open parent, made when missing; never a link.
FileDescriptor OpenFolderIn(int parentFd, const std::string& name, std::string& reason)
{
    // EEXIST is accepted so that an existing name is reused; the openat below, with O_DIRECTORY
    // and O_NOFOLLOW, fails if that name is a link or not a folder.
    if (::mkdirat(parentFd, name.c_str(), 0777) != 0 && errno != EEXIST) {
        reason = name + "：" + std::strerror(errno);
        return FileDescriptor();
    }
    FileDescriptor folder(::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid())
        reason = name + "：" + std::strerror(errno);
    return folder;
}

// Writes through a part file so the name appears only once fully written; gives the open, write or
// commit reason, or nullopt on success.
std::optional<std::string> WriteFile(int folderFd, const std::string& name, std::string_view text)
{
    PartFile file(folderFd, name);
    if (file.openError())
        return file.openError();
    if (!file.write(text))
        return file.writeError();
    return file.commit();
}

// The start of a regular file in the open folder, never through a link; empty when
// there is none.
std::string ReadStart(int folderFd, const std::string& name, std::size_t most)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO placed under the name; the fstat then turns
    // away anything but a regular file.
    const FileDescriptor file(::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    std::string text(most, '\0');
    std::size_t got = 0;
    // Reads until most bytes or end of file, retrying on EINTR; an error keeps what was read so
    // far. With most 65536 and a 300-byte file, text ends at 300 bytes.
    while (got < most) {
        const ssize_t read = ::read(file.get(), text.data() + got, most - got);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    text.resize(got);
    return text;
}

bool IsRegularFileIn(int folderFd, const std::string& name)
{
    struct stat status {};
    return ::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

// Whether the folder holds the file saved for the planned name, under the extension of
// whichever format it was saved in.
bool HoldsSavedFile(int folderFd, const std::string& plannedName)
{
    // The planned name is tried first, then each name NamesForEveryFormat gives for it.
    if (IsRegularFileIn(folderFd, plannedName))
        return true;
    const std::vector<std::string> names = NamesForEveryFormat(plannedName);
    return std::any_of(names.begin(), names.end(),
                       [folderFd](const std::string& name) { return IsRegularFileIn(folderFd, name); });
}

// Removes the regular files in the open group folder that the plan does not name; part
// files are the run sweep's.
void RemoveFilesNotPlanned(int groupFd, std::string_view group, const PackagePlan& plan)
{
    // Only regular files are unlinked; folders, links and part files in the group folder stay.
    for (const std::string& name : FolderEntries(groupFd)) {
        const bool planned = std::any_of(plan.files.begin(), plan.files.end(), [&](const PackageFile& file) {
            // A picture's file takes the extension of its format.
            return file.group == group && IsSavedNameOf(file.fileName, name);
        });
        if (!planned && !PartFile::isPartFileName(name) && IsRegularFileIn(groupFd, name))
            ::unlinkat(groupFd, name.c_str(), 0);
    }
}

// A summary is short: its head names the item.
constexpr std::size_t SummaryHeadBytes = 64 * 1024;

// The item's folder in the run folder: a new one, or one of the name whose summary names
// the same item (then refresh is set). Other folders of the name, files and links are
// passed by for the next numbered name.
FileDescriptor ClaimItemFolder(int runFolderFd, const PackageItem& item, const std::string& stem, UniqueNames& names,
                               std::string& name, bool& refresh, std::string& reason)
{
    constexpr int MostTries = 1000;
    // Each attempt takes the next name UniqueNames gives for the stem, so the search ends after
    // 1000 names.
    for (int attempt = 0; attempt < MostTries; ++attempt) {
        name = names.take(stem, {});
        // A folder made here is new and returned at once, without reading a summary.
        const bool made = ::mkdirat(runFolderFd, name.c_str(), 0777) == 0;
        if (!made && errno != EEXIST) {
            reason = name + "：" + std::strerror(errno);
            return {};
        }
        FileDescriptor folder(::openat(runFolderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder.valid()) {
            // ELOOP or ENOTDIR means the name is a link or not a folder; it is passed by for the
            // next name.
            if (errno == ELOOP || errno == ENOTDIR)
                continue;
            reason = name + "：" + std::strerror(errno);
            return {};
        }
        if (made)
            return folder;
        const std::string summary = ReadStart(folder.get(), std::string(PackageInfoName), SummaryHeadBytes);
        // An existing folder with no readable summary, or one naming another item, is passed by as
        // well.
        if (!summary.empty() && SummaryNamesItem(summary, item)) {
            refresh = true;
            return folder;
        }
    }
    reason = stem + "：" + "文件夹已用完";
    return {};
}

} // namespace

void PackageFolders::make(int runFolderFd, std::vector<PackageItem> items)
{
    UniqueNames folderNames;
    m_items.clear();
    m_items.reserve(items.size());
    // Each item is moved into its Item, so the items vector is left moved-from.
    for (PackageItem& item : items) {
        Item made;
        made.plan = PlanPackage(item.contents);
        made.item = std::move(item);
        bool refresh = false;
        std::string reason;
        // A queue names its items' folders itself.
        const std::string stem = made.item.folderName.empty() ? made.plan.folderName : made.item.folderName;
        // folderNames is shared by every item of the call, so a second item of the same stem in
        // the run gets the next numbered name.
        made.folder = ClaimItemFolder(runFolderFd, made.item, stem, folderNames, made.folderName, refresh, reason);
        for (const std::string_view group : Groups) {
            // A failed claim, or a failed group below, ends the item's groups.
            if (!made.folder.valid())
                break;
            const bool planned = std::any_of(made.plan.files.begin(), made.plan.files.end(),
                                             [group](const PackageFile& file) { return file.group == group; });
            if (!planned) {
                // The folder of a group the item no longer has, emptied of what was its.
                if (refresh) {
                    // Opened, never made: a group without planned files gets no new folder.
                    const FileDescriptor old(::openat(made.folder.get(), std::string(group).c_str(),
                                                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                    // No planned file has this group, so every regular, non-part file in it is
                    // removed; removeEmptyGroups may then remove the folder.
                    if (old.valid())
                        RemoveFilesNotPlanned(old.get(), group, made.plan);
                }
                continue;
            }
            FileDescriptor folder = OpenFolderIn(made.folder.get(), std::string(group), reason);
            if (!folder.valid()) {
                reason = made.folderName + "/" + reason;
                // Resetting the item folder marks the whole item as not made, even when earlier
                // groups opened.
                made.folder.reset();
                break;
            }
            if (refresh)
                RemoveFilesNotPlanned(folder.get(), group, made.plan);
            made.groups.emplace(group, std::move(folder));
        }
        if (!made.folder.valid()) {
            made.notMade = std::string(FolderNotMadeMessage) + reason;
            // Without files or groups, the item adds no lines, counts no files and writes no
            // summary, which keeps lines() and writeSummaries in step.
            made.plan.files.clear();
            made.groups.clear();
        }
        m_items.push_back(std::move(made));
    }
}

std::vector<BatchLine> PackageFolders::lines() const
{
    std::vector<BatchLine> lines;
    for (const Item& item : m_items) {
        for (const PackageFile& file : item.plan.files) {
            // Numbers run across all items, so each item's files take a consecutive range after
            // the previous item's; writeSummaries rebuilds those ranges.
            const auto number = static_cast<std::ptrdiff_t>(lines.size());
            const std::string label = item.folderName + "/" + std::string(file.group) + "/" + file.fileName;
            lines.push_back({number, file.address, false, false,
                             BatchTarget{item.groups.at(file.group).get(), file.fileName, file.kind, label}});
        }
    }
    return lines;
}

std::size_t PackageFolders::fileCount() const
{
    std::size_t count = 0;
    for (const Item& item : m_items)
        count += item.plan.files.size();
    return count;
}

std::vector<std::string> PackageFolders::itemFolderNames() const
{
    std::vector<std::string> names;
    names.reserve(m_items.size());
    for (const Item& item : m_items)
        names.push_back(item.folder.valid() ? item.folderName : std::string());
    return names;
}

std::vector<PackageFailure> PackageFolders::itemFailures() const
{
    std::vector<PackageFailure> failures;
    for (const Item& item : m_items) {
        if (!item.notMade.empty()) {
            // A not-made item reports only its folder; its read failures are not added.
            failures.push_back({item.folderName, item.item.pageAddress, item.notMade});
            continue;
        }
        const std::vector<PackageFailure> unread = ItemReadFailures(item.item, item.folderName);
        failures.insert(failures.end(), unread.begin(), unread.end());
    }
    return failures;
}

std::size_t PackageFolders::missingDescriptions() const
{
    return static_cast<std::size_t>(std::count_if(m_items.begin(), m_items.end(), [](const Item& item) {
        // Items whose folder was not made are not counted, as in unreadGroups.
        return item.notMade.empty() && !item.item.descriptionFailure.empty();
    }));
}

std::size_t PackageFolders::unreadGroups() const
{
    std::size_t count = 0;
    for (const Item& item : m_items)
        count += item.notMade.empty() ? item.item.contents.unreadGroups.size() : 0;
    return count;
}

void PackageFolders::removeEmptyGroups() const
{
    for (const Item& item : m_items) {
        if (!item.folder.valid())
            continue;
        // Fails, as it should, for a group that holds anything.
        for (const std::string_view group : Groups)
            ::unlinkat(item.folder.get(), std::string(group).c_str(), AT_REMOVEDIR);
    }
}

std::optional<std::string> PackageFolders::writeSummaries(const std::vector<FailedLine>& failures,
                                                          std::string_view date) const
{
    std::size_t first = 0;
    for (const Item& item : m_items) {
        // A skipped item has no files, so first stays where it is.
        if (!item.folder.valid())
            continue;
        const std::size_t end = first + item.plan.files.size();
        std::vector<PackageFailure> own;
        for (const FailedLine& failure : failures) {
            // A negative line number becomes a very large size_t and falls outside every range.
            const auto number = static_cast<std::size_t>(failure.lineNumber);
            if (number < first || number >= end)
                continue;
            const PackageFile& file = item.plan.files[number - first];
            own.push_back({std::string(file.group) + "/" + file.fileName, file.address, failure.reason});
        }
        // What the folder holds, so that a refreshed folder's summary matches its files.
        const auto present = [&item](const PackageFile& file) {
            return HoldsSavedFile(item.groups.at(file.group).get(), file.fileName);
        };
        // The first summary that cannot be written ends the loop; later items get none.
        if (const auto error = WriteFile(item.folder.get(), std::string(PackageInfoName),
                                         PackageInfoText(item.item, item.plan, date, own, present)))
            return item.folderName + "/" + std::string(PackageInfoName) + "：" + *error;
        first = end;
    }
    return std::nullopt;
}

std::string SummaryDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    // The formatted text is 16 characters, well within the 32-byte buffer.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

} // namespace pixtrawl
