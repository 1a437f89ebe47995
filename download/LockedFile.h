#pragma once

#include "FileDescriptor.h"

namespace pixtrawl {

// What a try for a file's exclusive lock (flock) gave.
enum class LockTry {
    Taken,   // no process holds it: its owner is gone
    Held,    // a running process holds it
    NoLocks, // the file system has no working locks: nothing can be told
};

// Whether a failed lock's error says that the file system has no working locks.
bool LocksUnsupported(int error);

// Tries the exclusive lock of the open file without waiting.
LockTry TryLock(int fd);

// Makes the file `name` in the open folder, already locked by this process: it is
// written under a part file's name, locked, and only then linked under its own name
// (which fails with EEXIST when one is there), so no other process can open it
// unlocked. Where the file system has no links it is made in place. Invalid, with
// error set, when it cannot be made.
FileDescriptor CreateLockedFile(int folderFd, const char* name, int& error);

// Whether the open file is the one under the name in the open folder (not a link to it).
bool IsFileNamed(int fd, int folderFd, const char* name);

} // namespace pixtrawl
