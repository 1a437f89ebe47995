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

    // Fetches the address into the file of that name in the open folder. The file
    // appears only when a whole picture arrived: the final answer was 200 (or 203 with a
    // body), an announced length came whole, and the bytes are a picture of a known kind
    // that is complete. An earlier file of that name is replaced only then.
    DownloadOutcome DownloadUrlToFile(std::string_view address, int folderFd, const std::string& fileName);

    // Stops the running download at once and every later one, until ResetCancel.
    void Cancel();
    bool CancelRequested() const { return m_cancel.load(); }
    void ResetCancel() { m_cancel.store(false); }

private:
    struct Curl;
    struct Transfer;
    enum class Stop { Done, Cancelled, Stalled, TimedOut, Broken };

    // Runs the transfer that is set up on the easy handle until it ends or a limit or
    // the cancel stops it.
    Stop Perform(Transfer& transfer);
    // The outcome of a transfer that ran to its end.
    DownloadOutcome Judge(Transfer& transfer, int curlResult);

    DownloadSettings m_settings;
    std::unique_ptr<Curl> m_curl;
    std::atomic<bool> m_cancel{false};
};

} // namespace pixtrawl
