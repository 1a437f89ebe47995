#pragma once

#include "FileDescriptor.h"

#include <optional>
#include <string>
#include <string_view>

namespace pixtrawl {

// The folder that one download run owns from before its first write to its end. It is
// held open (O_NOFOLLOW), so that every file of the run is made inside it even when its
// path is renamed or swapped for a link meanwhile, and it carries a marker file kept
// locked by this run: another run, in this process or another, sees the folder as
// taken. The kernel drops the lock with the process, so a marker that a killed run left
// behind is stale and taken over.
class RunFolder final {
public:
    // The name of the marker in the folder; hidden, like the part files.
    static constexpr const char* MarkerName = ".pixtrawl-run";
    // Whether the name is that of a marker in the making: the part file that a run
    // writes and locks before it links it under MarkerName.
    static bool isMarkerInTheMaking(std::string_view name);

    RunFolder() = default;
    ~RunFolder();
    RunFolder(RunFolder&&) noexcept = default;
    RunFolder& operator=(RunFolder&& other) noexcept;
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // Claims the folder for a fresh run that wants `wanted`: wanted itself when this run
    // can make it, or it exists as a real folder (not a link) that holds nothing, else
    // the first of wanted-2, wanted-3, ... for which that holds. Whatever else stands
    // under a name (a file, a link, a folder with files, a folder of a running run)
    // counts as taken. Part files and markers of dead runs are removed first. Sets
    // `path` to the folder claimed, or tried last; returns the reason when none could be.
    static std::optional<std::string> claimFresh(const std::string& wanted, RunFolder& claimed);
    // Claims exactly this folder, made with its missing parents when needed, for a run
    // that may replace its files: refused when its last part is a link or another run
    // holds it. Returns the reason when it cannot be claimed.
    static std::optional<std::string> claimExisting(const std::string& path, RunFolder& claimed);

    bool claimed() const { return m_folder.valid(); }
    // The folder's path as this run made or found it, for messages and the file browser.
    const std::string& path() const { return m_path; }
    // The open folder; the run's files are made through it.
    int fd() const { return m_folder.get(); }

    // Removes the marker and closes the folder.
    void release();

private:
    std::string m_path;
    FileDescriptor m_folder;
    FileDescriptor m_marker;
};

} // namespace pixtrawl
