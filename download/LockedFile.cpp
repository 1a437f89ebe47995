/*
 * Creates and tests files that are held with flock. TryLock sorts the result of a non-blocking
 * lock into taken, held or unsupported. CreateLockedFile makes a file that is already locked and
 * holds this process id, by writing it under a part-file name and then hard-linking it.
 * IsFileNamed compares device and inode.
 */
#include "LockedFile.h"

#include "PartFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pixtrawl {

bool LocksUnsupported(int error)
{
    // These errors are read as a file system without working locks, not as a lock that some
    // process holds.
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL;
}

LockTry TryLock(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return LockTry::Taken;
    // Anything else (EINTR, EBADF) tells nothing about the owner: taken as held.
    return LocksUnsupported(errno) ? LockTry::NoLocks : LockTry::Held;
}

bool IsFileNamed(int fd, int folderFd, const char* name)
{
    struct stat open {};
    struct stat named {};
    // AT_SYMLINK_NOFOLLOW makes a symlink under the name report its own inode, so it never matches
    // the open file.
    return ::fstat(fd, &open) == 0 && ::fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

FileDescriptor CreateLockedFile(int folderFd, const char* name, int& error)
{
    // A leading dot is dropped from the stem passed to PartFile::freshName.
    const std::string stem = name[0] == '.' ? name + 1 : name;
    const std::string temporary = PartFile::freshName(stem);
    FileDescriptor file(
        ::openat(folderFd, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file.valid() || TryLock(file.get()) != LockTry::Taken) {
        error = errno;
        if (file.valid())
            ::unlinkat(folderFd, temporary.c_str(), 0);
        return {};
    }
    const std::string owner = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(file.get(), owner.data(), owner.size());
    // linkat fails with EEXIST when the name exists. The temporary name is removed either way, and
    // the open file keeps its lock.
    const int linked = ::linkat(folderFd, temporary.c_str(), folderFd, name, 0);
    error = errno;
    ::unlinkat(folderFd, temporary.c_str(), 0);
    if (linked == 0)
        return file;
    // Where hard links are refused, the file is made directly under its name with O_EXCL and
    // locked after it is opened.
    if (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK) {
        file.reset(::openat(folderFd, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        error = errno;
        if (file.valid() && TryLock(file.get()) == LockTry::Taken)
            return file;
    }
    return {};
}

} // namespace pixtrawl
