#include "UrlDownloader.h"

#include "DownloadTexts.h"
#include "PartFile.h"
#include "PictureSignature.h"
#include "WebAddress.h"
#include "extract/ProgramInfo.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <stdexcept>

namespace pixtrawl {
namespace {

using Clock = std::chrono::steady_clock;

struct EasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MultiCleanup {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using MultiHandle = std::unique_ptr<CURLM, MultiCleanup>;

void InitialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("libcurl could not be initialised");
    });
}

DownloadOutcome Failure(std::string_view reason, std::string_view detail = {})
{
    return {DownloadOutcome::Status::Failed, std::string(reason) + std::string(detail)};
}

} // namespace

struct UrlDownloader::Curl {
    MultiHandle multi;
    EasyHandle easy;
};

// What the callbacks of one download see.
struct UrlDownloader::Transfer {
    Transfer(PartFile& target, std::int64_t maxBytes) : file(target), maxBytes(maxBytes) {}

    PartFile& file;
    const std::int64_t maxBytes;
    std::string leadingBytes;
    bool decided = false;
    bool notPicture = false;
    bool writeFailed = false;
    bool tooBig = false;
    std::int64_t written = 0;
    // Bytes that arrived (headers and body) since the low-speed window began.
    std::int64_t windowBytes = 0;

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto& transfer = *static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        const std::string_view chunk(data, bytes);
        transfer.windowBytes += static_cast<std::int64_t>(bytes);
        if (!transfer.decided) {
            transfer.leadingBytes.append(chunk.substr(0, PictureSignatureBytes - transfer.leadingBytes.size()));
            if (transfer.leadingBytes.size() >= PictureSignatureBytes) {
                transfer.decided = true;
                transfer.notPicture = !LooksLikePicture(transfer.leadingBytes);
            }
        }
        // Returning less than given stops the transfer: no point fetching the rest of a page.
        if (transfer.notPicture)
            return 0;
        // Counted after curl's decoding: a small compressed body can unpack to gigabytes.
        if (transfer.written + static_cast<std::int64_t>(bytes) > transfer.maxBytes) {
            transfer.tooBig = true;
            return 0;
        }
        if (!transfer.file.Write(chunk)) {
            transfer.writeFailed = true;
            return 0;
        }
        transfer.written += static_cast<std::int64_t>(bytes);
        return bytes;
    }

    static std::size_t OnHeader(char*, std::size_t size, std::size_t count, void* user)
    {
        static_cast<Transfer*>(user)->windowBytes += static_cast<std::int64_t>(size * count);
        return size * count;
    }
};

UrlDownloader::UrlDownloader(DownloadSettings settings) : m_settings(settings)
{
    InitialiseCurlOnce();
    m_curl = std::make_unique<Curl>(Curl{MultiHandle(curl_multi_init()), EasyHandle(curl_easy_init())});
    if (!m_curl->multi || !m_curl->easy)
        throw std::runtime_error("libcurl handles could not be created");
    CURL* easy = m_curl->easy.get();
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Only web addresses: a line naming file: or another scheme must not copy local files,
    // neither directly nor through a redirect.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, m_settings.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_settings.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    // Refuses at once a picture whose announced length is over the limit; the body
    // callback counts what really arrives.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_settings.maxPictureBytes));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, ProgramUserAgent.data());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
}

UrlDownloader::~UrlDownloader() = default;

void UrlDownloader::Cancel()
{
    m_cancel.store(true);
    curl_multi_wakeup(m_curl->multi.get());
}

DownloadOutcome UrlDownloader::DownloadUrlToFile(std::string_view address, const std::string& targetPath)
{
    if (m_cancel.load())
        return {DownloadOutcome::Status::Cancelled, std::string(ReasonCancelled)};
    // Only web addresses: a line naming file: or another scheme must not copy local files.
    // Without a scheme curl takes the address for http.
    if (const std::string_view scheme = SchemeOf(address); !scheme.empty() && !IsWebScheme(scheme))
        return Failure(ReasonSchemeRefused);
    PartFile file(targetPath);
    if (file.OpenError())
        return Failure(ReasonCannotWrite, *file.OpenError());

    CURLM* multi = m_curl->multi.get();
    CURL* easy = m_curl->easy.get();
    const std::string url(address);
    Transfer transfer(file, m_settings.maxPictureBytes);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    if (curl_multi_add_handle(multi, easy) != CURLM_OK)
        return Failure(ReasonOtherFailure, "curl_multi_add_handle");

    // The multi interface lets the wait end on a cancel (curl_multi_wakeup) or a limit
    // at once, instead of at curl's next once-a-second progress call.
    enum class Stop { Done, Cancelled, Stalled, TimedOut, Broken };
    Stop stop = Stop::Done;
    const Clock::time_point start = Clock::now();
    Clock::time_point windowStart = start;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            stop = Stop::Broken;
            break;
        }
        if (running == 0)
            break;
        if (m_cancel.load()) {
            stop = Stop::Cancelled;
            break;
        }
        const Clock::time_point now = Clock::now();
        if (now - start >= m_settings.wholeTimeout) {
            stop = Stop::TimedOut;
            break;
        }
        // A low-speed limit rather than an idle clock: a byte now and then, be it of the
        // body, of a header or of an endless row of "100 Continue", does not reset it.
        if (now - windowStart >= m_settings.stallLimit) {
            if (transfer.windowBytes < m_settings.lowSpeedBytes) {
                stop = Stop::Stalled;
                break;
            }
            windowStart = now;
            transfer.windowBytes = 0;
        }
        const auto untilLimit =
            std::min(m_settings.stallLimit - (now - windowStart), m_settings.wholeTimeout - (now - start));
        const auto wait = std::clamp<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(untilLimit).count() + 1, 1, 1000);
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait), nullptr);
    }
    CURLcode result = CURLE_OK;
    int pending = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &pending)) {
        if (message->msg == CURLMSG_DONE)
            result = message->data.result;
    }
    // Removing a handle mid-transfer closes that connection; a finished one stays cached.
    curl_multi_remove_handle(multi, easy);

    switch (stop) {
    case Stop::Cancelled: return {DownloadOutcome::Status::Cancelled, std::string(ReasonCancelled)};
    case Stop::Stalled: return Failure(ReasonStalled);
    case Stop::TimedOut: return Failure(ReasonTimedOut);
    case Stop::Broken: return Failure(ReasonOtherFailure, "curl_multi_perform");
    case Stop::Done: break;
    }
    if (transfer.writeFailed)
        return Failure(ReasonCannotWrite, file.WriteError());
    if (transfer.tooBig)
        return Failure(ReasonTooBig);
    if (transfer.notPicture)
        return Failure(ReasonNotAPicture);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    switch (result) {
    case CURLE_OK: break;
    case CURLE_FILESIZE_EXCEEDED: return Failure(ReasonTooBig);
    // Without any status line the reply was no HTTP (curl takes it for HTTP/0.9, which
    // it refuses); after one, a redirect led to another scheme.
    case CURLE_UNSUPPORTED_PROTOCOL: return Failure(status == 0 ? ReasonNotHttp : ReasonSchemeRefused);
    case CURLE_WEIRD_SERVER_REPLY: return Failure(ReasonNotHttp);
    case CURLE_URL_MALFORMAT: return Failure(ReasonBadAddress);
    case CURLE_COULDNT_RESOLVE_HOST: return Failure(ReasonHostNotFound);
    case CURLE_COULDNT_CONNECT: return Failure(ReasonNoConnection);
    case CURLE_OPERATION_TIMEDOUT: return Failure(ReasonConnectTimeout);
    case CURLE_TOO_MANY_REDIRECTS: return Failure(ReasonTooManyRedirects);
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return Failure(ReasonCutShort);
    case CURLE_HTTP_RETURNED_ERROR: return Failure("HTTP ", std::to_string(status));
    default: return Failure(ReasonOtherFailure, curl_easy_strerror(result));
    }
    // A body shorter than the longest signature is judged once it is complete.
    if (!transfer.decided && !LooksLikePicture(transfer.leadingBytes))
        return Failure(ReasonNotAPicture);
    if (const auto error = file.Commit())
        return Failure(ReasonCannotWrite, *error);
    return {DownloadOutcome::Status::Saved, {}};
}

} // namespace pixtrawl
