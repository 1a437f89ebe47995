#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pixtrawl {

// A download's file while it arrives: a new, uniquely named hidden file in the target's
// folder, so that the rename onto the target is atomic and a failed or cut-short
// download never leaves a file under the target name. Removed unless committed.
class PartFile final {
public:
    explicit PartFile(std::string targetPath);
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // The reason when the file could not be created.
    const std::optional<std::string>& OpenError() const { return m_openError; }
    // Appends the bytes; false (with the reason kept) on a write error such as a full disk.
    bool Write(std::string_view bytes);
    // Closes the file and renames it onto the target; the reason when that fails.
    std::optional<std::string> Commit();

    const std::string& Path() const { return m_path; }

    // Removes the part files in the folder whose processes are no longer alive (killed
    // before they could clean up). Part files of running processes stay.
    static void RemoveStale(const std::string& folder);
    const std::string& WriteError() const { return m_writeError; }

private:
    void Discard();

    std::string m_targetPath;
    std::string m_path;
    int m_fd = -1;
    std::optional<std::string> m_openError;
    std::string m_writeError;
};

} // namespace pixtrawl
