#pragma once

#include "DownloadOutcome.h"
#include "DownloadSettings.h"
#include "PictureSignature.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pixtrawl {

// Fetches pictures over http and https, several at once (DownloadSettings::jobs) on
// one curl multi handle: HTTP/2 servers carry them on one connection, others on up to
// jobs connections per host, and connections are kept for the next pictures. One
// thread downloads; Cancel may come from any thread.
class UrlDownloader final {
public:
    // One picture to fetch: the address into the file of that name in the open folder.
    struct Fetch {
        std::size_t id = 0; // the caller's, handed back with the outcome
        std::string address;
        int folderFd = -1;
        std::string fileName;
        BodyKind kind = BodyKind::Picture;
    };
    // The next picture to fetch, or nothing for now.
    using NextFetch = std::function<std::optional<Fetch>()>;
    using FetchDone = std::function<void(std::size_t id, DownloadOutcome outcome)>;

    explicit UrlDownloader(DownloadSettings settings = {});
    ~UrlDownloader();
    UrlDownloader(const UrlDownloader&) = delete;
    UrlDownloader& operator=(const UrlDownloader&) = delete;

    // Runs fetches, at most jobs at a time: asks next for one whenever there is room,
    // and tells done of each end (on this thread, in the order they end). Returns once
    // next has nothing more and every fetch has ended, or at a cancel: then every running
    // fetch ends as cancelled, its part file removed, and next is asked no more.
    // A file appears only when a whole picture arrived: the final answer was 200 (or 203
    // with a body), an announced length came whole, and the bytes are a complete picture
    // of a known kind. An earlier file of that name is replaced only then.
    void fetchAll(const NextFetch& next, const FetchDone& done);
    // One picture, as FetchAll does it.
    DownloadOutcome downloadUrlToFile(std::string_view address, int folderFd, const std::string& fileName);

    const DownloadSettings& settings() const { return m_settings; }
    // Whether the next fetches keep the pictures' formats; set between runs only.
    void setKeepFormat(bool keep) { m_settings.saving.keepFormat = keep; }

    // Stops the running downloads at once and every later one, until ResetCancel.
    void cancel();
    bool cancelRequested() const { return m_cancel.load(); }
    void resetCancel() { m_cancel.store(false); }

private:
    struct Curl;
    class Running;

    DownloadSettings m_settings;
    std::unique_ptr<Curl> m_curl;
    std::atomic<bool> m_cancel{false};
};

} // namespace pixtrawl
