#pragma once

#include "download/DownloadBatch.h"
#include "download/FileDescriptor.h"

#include <QString>

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace pixtrawl {

// The pictures fetched for the thumbnails during one run of the window, so that
// "下载保存" copies them instead of fetching them again. They live in a folder of this
// run below the user's cache folder (XDG), removed when the cache is destroyed, and take
// at most a bound of bytes: the least recently used go first. The folder holds a marker
// kept locked while the cache lives, so that the next start's sweep can tell a live
// cache (of any window, in any PID namespace, on any machine sharing the home) from one
// left by a crash. Safe from any thread.
class PictureCache final {
public:
    static constexpr std::int64_t DefaultBoundBytes = std::int64_t{1} << 30;
    // The run folders' names begin with this; their marker's name.
    static constexpr const char* RunPrefix = "run-";
    static constexpr const char* MarkerName = ".pixtrawl-cache";

    // Makes the run's folder below baseFolder, or below QStandardPaths::CacheLocation when
    // it is empty, and removes the folders that runs which ended without cleaning up left
    // there (RemoveDeadRunFolders: never through a link, only the program's own folders).
    explicit PictureCache(const QString& baseFolder = {}, std::int64_t boundBytes = DefaultBoundBytes);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The run's folder; empty when it could not be made, and error() says why.
    QString folder() const;
    const QString& error() const { return m_error; }
    // The open folder, for the downloader to write into; -1 without one.
    int folderFd() const { return m_folderFd.get(); }

    // Which picture an address gives with a choice: its original and its rendition differ.
    static std::string keyOf(const std::string& address, PictureChoice choice);
    // A name for a new picture in the folder.
    std::string freshFileName();
    // Takes the folder's file, fetched for the key, into the cache; drops the least
    // recently used pictures while the bound is passed.
    void add(const std::string& key, const std::string& fileName, bool fellBack);
    // The key's file, marked as used now; empty when the cache does not hold it.
    QString pathOf(const std::string& key);
    // Saves the key's picture for the planned name into the open folder as a download
    // saves it (named by its format, converted unless kept), when it is held and still a
    // whole picture (one that is not is dropped).
    TakenPicture copyTo(const std::string& key, int folderFd, const std::string& plannedName,
                        const PictureSaving& saving);
    std::int64_t usedBytes() const;

private:
    struct Entry {
        std::string fileName;
        std::int64_t bytes = 0;
        bool fellBack = false;
        std::list<std::string>::iterator use; // in m_uses
    };
    using Entries = std::unordered_map<std::string, Entry>;

    void touch(Entries::iterator entry);
    void drop(Entries::iterator entry);

    QString m_path;
    std::string m_name; // within m_baseFd
    FileDescriptor m_baseFd;
    FileDescriptor m_folderFd;
    FileDescriptor m_marker;
    QString m_error;
    const std::int64_t m_boundBytes;
    mutable std::mutex m_mutex;
    Entries m_entries;
    // Keys, the most recently used first.
    std::list<std::string> m_uses;
    std::int64_t m_usedBytes = 0;
    std::uint64_t m_nextName = 0;
};

} // namespace pixtrawl
