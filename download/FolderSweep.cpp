/*
 * Sweeps a base folder for the folders of runs that have ended and removes them with all they
 * hold. RemoveDeadRunFolders lists the base with FolderEntries, skips names without the prefix,
 * removes links of such a name, and asks IsDead about each real folder; a dead one goes through
 * RemoveTree, which recurses through FolderEntries. Every step works relative to open descriptors
 * and never follows a link: an entry swapped for a link between the look and the open is refused
 * by O_NOFOLLOW.
 */
#include "FolderSweep.h"

#include "FileDescriptor.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pixtrawl {

std::vector<std::string> FolderEntries(int folderFd)
{
    std::vector<std::string> names;
    // The listing gets a descriptor of its own: closedir closes it.
    const int listed = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // When fdopendir fails, nothing owns the new descriptor yet, so it is closed here; once it
    // succeeds, closedir closes it.
    DIR* dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

namespace {

bool IsDead(int folderFd, const struct stat& folder, const char* markerName, const FolderSweepRules& rules)
{
    // O_NOFOLLOW refuses a marker that is a link, and a marker that is not a regular file makes
    // the folder count as alive, so it stays.
    const FileDescriptor marker(::openat(folderFd, markerName, O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!marker.valid() || ::fstat(marker.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // Taken means no living run holds the marker, so the folder is dead; Held means a run still
    // holds it. Only NoLocks falls through to the age test.
    switch (rules.tryLock(marker.get())) {
    case LockTry::Taken: return true;
    case LockTry::Held: return false;
    case LockTry::NoLocks: break;
    }
    // Age counts from the later change of folder and marker. With unlockedAge 86400, folder at
    // 1000, marker at 1500 and now 87901 it is 86401, so the folder is dead; at now 87900 it is
    // exactly 86400 and it stays.
    const std::time_t changed = std::max(folder.st_mtime, status.st_mtime);
    return rules.now - changed > rules.unlockedAge.count();
}

} // namespace

bool RemoveTree(int parentFd, const std::string& name)
{
    struct stat status {};
    // A name that is already gone counts as removed, so an entry deleted in the meantime is no
    // failure.
    if (::fstatat(parentFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (S_ISDIR(status.st_mode)) {
        const FileDescriptor folder(::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder.valid())
            return false;
        // The children's results are not checked; if any stayed, the folder's own unlinkat below
        // fails and the false reports it.
        for (const std::string& entry : FolderEntries(folder.get()))
            RemoveTree(folder.get(), entry);
        return ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0;
    }
    return ::unlinkat(parentFd, name.c_str(), 0) == 0;
}

void RemoveDeadRunFolders(int baseFd, std::string_view prefix, const char* markerName, const FolderSweepRules& rules)
{
    for (const std::string& name : FolderEntries(baseFd)) {
        if (!name.starts_with(prefix))
            continue;
        struct stat status {};
        if (::fstatat(baseFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // A link carrying the prefix is removed as a link, and its target is never looked at.
        if (S_ISLNK(status.st_mode)) {
            ::unlinkat(baseFd, name.c_str(), 0);
            continue;
        }
        if (!S_ISDIR(status.st_mode))
            continue;
        const FileDescriptor folder(::openat(baseFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder.valid() && IsDead(folder.get(), status, markerName, rules))
            RemoveTree(baseFd, name);
    }
}

} // namespace pixtrawl
