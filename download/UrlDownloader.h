#pragma once

#include "DownloadOutcome.h"
#include "DownloadSettings.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace pixtrawl {

// Fetches pictures one at a time over http and https. Keeps one curl handle and its
// connection cache for all downloads, so consecutive pictures from one server share a
// kept-alive connection. One thread downloads; Cancel may come from any thread.
class UrlDownloader final {
public:
    explicit UrlDownloader(DownloadSettings settings = {});
    ~UrlDownloader();
    UrlDownloader(const UrlDownloader&) = delete;
    UrlDownloader& operator=(const UrlDownloader&) = delete;

    // Fetches the address into the target path. The target appears only when a complete
    // picture arrived; an earlier file of that name is replaced only then.
    DownloadOutcome DownloadUrlToFile(std::string_view address, const std::string& targetPath);

    // Stops the running download at once and every later one, until ResetCancel.
    void Cancel();
    bool CancelRequested() const { return m_cancel.load(); }
    void ResetCancel() { m_cancel.store(false); }

private:
    struct Curl;
    struct Transfer;

    DownloadSettings m_settings;
    std::unique_ptr<Curl> m_curl;
    std::atomic<bool> m_cancel{false};
};

} // namespace pixtrawl
