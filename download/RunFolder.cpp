#include "RunFolder.h"

#include "DownloadPaths.h"
#include "FolderSweep.h"
#include "LockedFile.h"
#include "PartFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace pixtrawl {
namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// The marker's own name without its leading dot, for the part file it is made under.
constexpr std::string_view MarkerStem = RunFolder::MarkerName + 1;

// Part files of a package run lie in its item folders' group folders.
constexpr int ItemFolderLevels = 2;

enum class MarkerTake { Held, Taken, Failed };

// Takes the folder's marker for this run. A marker whose lock can be had belongs to no
// running run: it is removed, provided it is still the one under the name.
MarkerTake TakeMarker(int folderFd, FileDescriptor& marker, std::string& reason)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        int error = 0;
        marker = CreateLockedFile(folderFd, RunFolder::MarkerName, error);
        if (marker.valid())
            return MarkerTake::Held;
        if (error != EEXIST) {
            reason = ErrnoText(error);
            return MarkerTake::Failed;
        }
        FileDescriptor existing(::openat(folderFd, RunFolder::MarkerName, O_RDWR | O_NOFOLLOW | O_CLOEXEC));
        if (!existing.valid() && errno == ENOENT)
            continue; // gone meanwhile
        if (!existing.valid() || TryLock(existing.get()) != LockTry::Taken)
            return MarkerTake::Taken;
        if (IsFileNamed(existing.get(), folderFd, RunFolder::MarkerName))
            ::unlinkat(folderFd, RunFolder::MarkerName, 0);
    }
    return MarkerTake::Taken;
}

// Whether the folder holds nothing but this run's marker. Another run's marker in the
// making (a part file of the marker's name) does not count: it never becomes a picture.
bool HoldsNothingElse(int folderFd)
{
    const std::vector<std::string> names = FolderEntries(folderFd);
    return std::all_of(names.begin(), names.end(), [](const std::string& name) {
        return name == RunFolder::MarkerName || RunFolder::isMarkerInTheMaking(name);
    });
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

bool RunFolder::isMarkerInTheMaking(std::string_view name)
{
    return PartFile::isPartFileName(name) && name.substr(1, MarkerStem.size()) == MarkerStem &&
           name.substr(1 + MarkerStem.size(), 1) == ".";
}

RunFolder::~RunFolder() { release(); }

RunFolder& RunFolder::operator=(RunFolder&& other) noexcept
{
    if (this != &other) {
        release();
        m_path = std::move(other.m_path);
        m_folder = std::move(other.m_folder);
        m_marker = std::move(other.m_marker);
    }
    return *this;
}

void RunFolder::release()
{
    if (m_marker.valid() && m_folder.valid() && IsFileNamed(m_marker.get(), m_folder.get(), MarkerName))
        ::unlinkat(m_folder.get(), MarkerName, 0);
    m_marker.reset();
    m_folder.reset();
}

std::optional<std::string> RunFolder::claimFresh(const std::string& wanted, RunFolder& claimed)
{
    claimed = RunFolder();
    claimed.m_path = wanted;
    const std::string trimmed = WithoutTrailingSlashes(wanted);
    if (trimmed.empty())
        return "路径为空";
    const std::size_t slash = trimmed.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : trimmed.substr(0, slash);
    const std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    if (auto reason = MakeFolderPath(parent))
        return reason;
    // The base folder may itself be a link (the user picked it); the day's folder may not.
    const FileDescriptor base(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!base.valid())
        return ErrnoText(errno);

    constexpr int MostRunsADay = 10'000;
    for (int run = 1; run <= MostRunsADay; ++run) {
        const std::string suffix = run == 1 ? std::string() : "-" + std::to_string(run);
        const std::string candidate = name + suffix;
        claimed.m_path = trimmed + suffix;
        if (::mkdirat(base.get(), candidate.c_str(), 0777) != 0 && errno != EEXIST)
            return ErrnoText(errno);
        FileDescriptor folder(::openat(base.get(), candidate.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder.valid()) {
            // A link, a file or whatever else stands under the name is somebody else's.
            if (errno == ELOOP || errno == ENOTDIR || errno == ENOENT)
                continue;
            return ErrnoText(errno);
        }
        FileDescriptor marker;
        std::string reason;
        const MarkerTake take = TakeMarker(folder.get(), marker, reason);
        if (take == MarkerTake::Failed)
            return reason;
        if (take == MarkerTake::Taken)
            continue;
        PartFile::removeStale(folder.get(), ItemFolderLevels);
        claimed.m_folder = std::move(folder);
        claimed.m_marker = std::move(marker);
        if (HoldsNothingElse(claimed.m_folder.get()))
            return std::nullopt;
        claimed.release();
    }
    claimed.m_path = wanted;
    return "文件夹已用完";
}

std::optional<std::string> RunFolder::claimExisting(const std::string& path, RunFolder& claimed)
{
    claimed = RunFolder();
    claimed.m_path = path;
    const std::string trimmed = WithoutTrailingSlashes(path);
    if (auto reason = MakeFolderPath(trimmed))
        return reason;
    FileDescriptor folder(::open(trimmed.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid()) {
        const int error = errno;
        struct stat named {};
        if (::lstat(trimmed.c_str(), &named) == 0 && S_ISLNK(named.st_mode))
            return "这是一个链接，不能用作下载文件夹";
        return ErrnoText(error);
    }
    FileDescriptor marker;
    std::string reason;
    switch (TakeMarker(folder.get(), marker, reason)) {
    case MarkerTake::Failed: return reason;
    case MarkerTake::Taken: return "另一次下载正在使用这个文件夹";
    case MarkerTake::Held: break;
    }
    PartFile::removeStale(folder.get(), ItemFolderLevels);
    claimed.m_folder = std::move(folder);
    claimed.m_marker = std::move(marker);
    return std::nullopt;
}

} // namespace pixtrawl
