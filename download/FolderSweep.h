#pragma once

#include "LockedFile.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

// How the sweep of dead runs' folders judges a folder.
struct FolderSweepRules {
    // Where the file system has no working locks: a folder is dead once unchanged this long.
    std::chrono::seconds unlockedAge{24 * 60 * 60};
    std::time_t now = std::time(nullptr);
    // The lock's try; tests stand in for a file system without locks.
    std::function<LockTry(int fd)> tryLock = TryLock;
};

// Removes the folders of dead runs in the open base folder: those whose name begins
// with prefix, that are real folders (a link of such a name is removed as a link, its
// target untouched) and that hold the marker file that their run keeps locked while it
// lives. A folder goes when its marker's lock can be taken, or, without working locks,
// when it is older than the rules allow. A folder without the marker is not one of the
// program's and stays. Every entry is looked at without following it.
void RemoveDeadRunFolders(int baseFd, std::string_view prefix, const char* markerName,
                          const FolderSweepRules& rules = {});

// The names in the open folder, but "." and ".."; none when it cannot be listed.
std::vector<std::string> FolderEntries(int folderFd);

// Removes the entry `name` of the open parent with all it holds, through handles, never
// following a link (a link is removed as a link). False when something stayed.
bool RemoveTree(int parentFd, const std::string& name);

} // namespace pixtrawl
