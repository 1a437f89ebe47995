#pragma once

#include "FileDescriptor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pixtrawl {

// A download's file while it arrives: a new, uniquely named hidden file in the target's
// folder, so that the rename onto the target is atomic and a failed or cut-short
// download never leaves a file under the target name. Removed unless committed.
// Every step goes through the folder's open handle, never through its path: a folder
// renamed or swapped for a link meanwhile cannot redirect the file.
class PartFile final {
public:
    // folderFd stays open (and owned by the caller) while the part file lives.
    PartFile(int folderFd, std::string targetName);
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // The reason when the file could not be created.
    const std::optional<std::string>& openError() const { return m_openError; }
    // Appends the bytes; false (with the reason kept) on a write error such as a full disk.
    bool write(std::string_view bytes);
    // Up to length bytes written at offset (fewer at the end), to judge what arrived.
    std::string readAt(std::int64_t offset, std::size_t length) const;
    // Closes the file and renames it onto the target; the reason when that fails.
    std::optional<std::string> commit();
    // The same onto another name in the folder.
    std::optional<std::string> commitAs(const std::string& targetName);

    // The part file's name in the folder.
    const std::string& name() const { return m_name; }
    const std::string& targetName() const { return m_targetName; }
    int folderFd() const { return m_folderFd; }
    const std::string& writeError() const { return m_writeError; }

    // Removes the part files that killed runs left in a folder this run holds (its run
    // marker locked), and in its folders down to levelsBelow levels (an item's folder and
    // its groups' folders), walked through their handles without following a link. No
    // other run writes in a held folder, so a part file's process id, which another
    // process may carry by now (a reboot, another PID namespace), is not asked: only this
    // process's part files and a marker in the making (which its maker locks once it has
    // made it, and which stays while its maker runs) stay.
    static void removeStale(int folderFd, int levelsBelow = 0);
    // Whether the name is that of a part file (of any process).
    static bool isPartFileName(std::string_view name);
    // A fresh part file name for the target in this process.
    static std::string freshName(std::string_view targetName);

private:
    void discard();

    int m_folderFd;
    std::string m_targetName;
    std::string m_name;
    FileDescriptor m_file;
    std::optional<std::string> m_openError;
    std::string m_writeError;
};

// Copies the file from in one open folder onto the name to in another (or the same),
// through a part file like a download; the reason when that fails.
std::optional<std::string> CopyBetweenFolders(int fromFolderFd, const std::string& from, int toFolderFd,
                                              const std::string& to);

} // namespace pixtrawl
