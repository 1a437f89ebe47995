#include "UrlDownloader.h"

#include "DownloadTexts.h"
#include "PartFile.h"
#include "PictureSignature.h"

#include <curl/curl.h>

#include <algorithm>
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
    explicit Transfer(PartFile& target)
        : file(target)
    {
    }

    PartFile& file;
    std::string leadingBytes;
    bool decided = false;
    bool notPicture = false;
    bool writeFailed = false;
    Clock::time_point lastActivity = Clock::now();

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto& transfer = *static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        const std::string_view chunk(data, bytes);
        transfer.lastActivity = Clock::now();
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
        if (!transfer.file.Write(chunk)) {
            transfer.writeFailed = true;
            return 0;
        }
        return bytes;
    }

    static std::size_t OnHeader(char*, std::size_t size, std::size_t count, void* user)
    {
        static_cast<Transfer*>(user)->lastActivity = Clock::now();
        return size * count;
    }
};

UrlDownloader::UrlDownloader(DownloadSettings settings)
    : m_settings(settings)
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
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Pixtrawl/3.0");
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
    PartFile file(targetPath);
    if (file.OpenError())
        return Failure(ReasonCannotWrite, *file.OpenError());

    CURLM* multi = m_curl->multi.get();
    CURL* easy = m_curl->easy.get();
    const std::string url(address);
    Transfer transfer(file);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    if (curl_multi_add_handle(multi, easy) != CURLM_OK)
        return Failure(ReasonOtherFailure, "curl_multi_add_handle");

    // The multi interface lets the wait end on a cancel (curl_multi_wakeup) or a stall
    // at once, instead of at curl's next once-a-second progress call.
    enum class Stop { Done, Cancelled, Stalled, Broken };
    Stop stop = Stop::Done;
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
        const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - transfer.lastActivity);
        if (idle >= m_settings.stallLimit) {
            stop = Stop::Stalled;
            break;
        }
        const auto wait = std::clamp<long long>((m_settings.stallLimit - idle).count(), 1, 1000);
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
    case Stop::Broken: return Failure(ReasonOtherFailure, "curl_multi_perform");
    case Stop::Done: break;
    }
    if (transfer.writeFailed)
        return Failure(ReasonCannotWrite, file.WriteError());
    if (transfer.notPicture)
        return Failure(ReasonNotAPicture);
    switch (result) {
    case CURLE_OK: break;
    case CURLE_UNSUPPORTED_PROTOCOL: return Failure(ReasonSchemeRefused);
    case CURLE_URL_MALFORMAT: return Failure(ReasonBadAddress);
    case CURLE_COULDNT_RESOLVE_HOST: return Failure(ReasonHostNotFound);
    case CURLE_COULDNT_CONNECT: return Failure(ReasonNoConnection);
    case CURLE_OPERATION_TIMEDOUT: return Failure(ReasonConnectTimeout);
    case CURLE_TOO_MANY_REDIRECTS: return Failure(ReasonTooManyRedirects);
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return Failure(ReasonCutShort);
    case CURLE_HTTP_RETURNED_ERROR: {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        return Failure("HTTP ", std::to_string(status));
    }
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
