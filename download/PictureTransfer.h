#pragma once

#include "DownloadOutcome.h"
#include "DownloadSettings.h"
#include "PartFile.h"
#include "PictureSignature.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pixtrawl {

struct EasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

// One picture on its way into its file: the curl handle that fetches it, the part file
// it streams into, the checks on what arrives and the limits of its time. The owner
// runs the handle on a multi handle and asks the transfer for its limits and its end.
class PictureTransfer final {
public:
    using Clock = std::chrono::steady_clock;

    // A handle with the options that every picture shares.
    static EasyHandle makeHandle(const DownloadSettings& settings);

    // Takes the handle and points it at the address and at a new part file for the
    // name in the open folder.
    PictureTransfer(EasyHandle handle, const DownloadSettings& settings, const std::string& address, int folderFd,
                    const std::string& fileName, BodyKind kind = BodyKind::Picture);
    PictureTransfer(const PictureTransfer&) = delete;
    PictureTransfer& operator=(const PictureTransfer&) = delete;

    // The end that came before the transfer could begin: an address of another scheme,
    // a part file that could not be made.
    const std::optional<DownloadOutcome>& refused() const { return m_refused; }
    CURL* handle() const { return m_handle.get(); }

    // The failure when a limit of time is reached at now (too slow, or too long in all).
    std::optional<DownloadOutcome> overLimit(Clock::time_point now);
    // How long until the next look at the limits is due.
    std::chrono::milliseconds untilNextCheck(Clock::time_point now) const;
    // The outcome of a transfer that curl ended with curlResult: the file is committed
    // only when a whole picture arrived.
    DownloadOutcome judge(CURLcode curlResult);
    // The handle, for the next transfer (its connection stays in the multi handle's cache).
    EasyHandle releaseHandle() { return std::move(m_handle); }

private:
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user);
    std::size_t takeBody(std::string_view chunk);
    std::size_t takeHeader(std::string_view line);
    // Keeps leading bytes until the header tells the picture's size; true when that
    // size is below the bound.
    bool belowMinimumSize(std::string_view chunk);

    EasyHandle m_handle;
    const DownloadSettings& m_settings;
    std::string m_address;
    const BodyKind m_kind;
    // The largest body of this kind.
    const std::int64_t m_maxBytes;
    PartFile m_file;
    std::optional<DownloadOutcome> m_refused;
    Clock::time_point m_start;
    Clock::time_point m_windowStart;

    std::string m_leadingBytes;
    bool m_decided = false;
    bool m_notPicture = false;
    bool m_writeFailed = false;
    bool m_tooBig = false;
    // Still reading the size from the leading bytes (only when a bound is set).
    bool m_probingSize = false;
    std::optional<PictureSize> m_tooSmall;
    std::int64_t m_written = 0;
    // Bytes that arrived (headers and body) since the low-speed window began.
    std::int64_t m_windowBytes = 0;
    // The header section of the latest answer (a 1xx or a redirect starts another one).
    std::int64_t m_headerBytes = 0;
    int m_headerLines = 0;
    bool m_headersEnded = false;
    bool m_headersTooBig = false;
    bool m_tooManyHeaders = false;
};

} // namespace pixtrawl
