#include "PictureTransfer.h"

#include "CurlReasons.h"
#include "DownloadTexts.h"
#include "PictureSaver.h"
#include "PictureSignature.h"
#include "WebAddress.h"
#include "extract/ProgramInfo.h"

#include <algorithm>
#include <stdexcept>

namespace pixtrawl {
namespace {

// One answer's header section may hold at most this much: browsers refuse far less.
constexpr std::int64_t MaxHeaderBytes = 256 * 1024;
constexpr int MaxHeaderLines = 1000;

} // namespace

EasyHandle PictureTransfer::makeHandle(const DownloadSettings& settings)
{
    EasyHandle handle(curl_easy_init());
    if (!handle)
        throw std::runtime_error("libcurl handles could not be created");
    CURL* easy = handle.get();
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Only web addresses: a line naming file: or another scheme must not copy local files,
    // neither directly nor through a redirect.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, settings.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, ProgramUserAgent.data());
    // HTTP/2 where the server offers it over TLS (ALPN).
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    if (!settings.extraCertificates.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, settings.extraCertificates.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &PictureTransfer::onBody);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &PictureTransfer::onHeader);
    return handle;
}

PictureTransfer::PictureTransfer(EasyHandle handle, const DownloadSettings& settings, const std::string& address,
                                 int folderFd, const std::string& fileName, BodyKind kind)
    : m_handle(std::move(handle)),
      m_settings(settings),
      m_address(address),
      m_kind(kind),
      m_maxBytes(kind == BodyKind::Video ? settings.maxVideoBytes : settings.maxPictureBytes),
      m_file(folderFd, fileName),
      m_start(Clock::now()),
      m_windowStart(m_start),
      m_probingSize(settings.minimumSize.bounds())
{
    // Without a scheme curl takes the address for http.
    if (const std::string_view scheme = SchemeOf(m_address); !scheme.empty() && !IsWebScheme(scheme)) {
        m_refused = DownloadFailure(ReasonSchemeRefused);
        return;
    }
    if (m_file.openError()) {
        m_refused = DownloadFailure(ReasonCannotWrite, *m_file.openError());
        return;
    }
    CURL* easy = m_handle.get();
    curl_easy_setopt(easy, CURLOPT_URL, m_address.c_str());
    // Refuses at once a body whose announced length is over the limit; the body
    // callback counts what really arrives.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_maxBytes));
    // Over TLS a new transfer waits for a connection that is being set up, to share it
    // if the handshake gives HTTP/2, rather than opening one more. Plain http has no
    // HTTP/2 here: waiting would only tie the transfer to a slow one.
    const bool secure = IsSecureWebScheme(SchemeOf(m_address));
    curl_easy_setopt(easy, CURLOPT_PIPEWAIT, secure ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
}

std::size_t PictureTransfer::onBody(char* data, std::size_t size, std::size_t count, void* user)
{
    return static_cast<PictureTransfer*>(user)->takeBody(std::string_view(data, size * count));
}

std::size_t PictureTransfer::onHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    return static_cast<PictureTransfer*>(user)->takeHeader(std::string_view(data, size * count));
}

std::size_t PictureTransfer::takeBody(std::string_view chunk)
{
    const auto bytes = static_cast<std::int64_t>(chunk.size());
    m_windowBytes += bytes;
    if (!m_decided) {
        m_leadingBytes.append(chunk.substr(0, PictureSignatureBytes - m_leadingBytes.size()));
        if (m_leadingBytes.size() >= PictureSignatureBytes) {
            m_decided = true;
            m_notPicture = !LooksLike(m_kind, m_leadingBytes);
        }
    }
    // Returning less than given stops the transfer: no point fetching the rest of a page.
    if (m_notPicture)
        return 0;
    // No need to fetch the rest of a picture that is too small.
    if (m_probingSize && belowMinimumSize(chunk))
        return 0;
    // Counted after curl's decoding: a small compressed body can unpack to gigabytes.
    if (m_written + bytes > m_maxBytes) {
        m_tooBig = true;
        return 0;
    }
    if (!m_file.write(chunk)) {
        m_writeFailed = true;
        return 0;
    }
    m_written += bytes;
    return chunk.size();
}

bool PictureTransfer::belowMinimumSize(std::string_view chunk)
{
    // The signature's share of the chunk is kept already: the bytes behind it are added.
    const auto skip = static_cast<std::size_t>(static_cast<std::int64_t>(m_leadingBytes.size()) - m_written);
    if (skip < chunk.size() && m_leadingBytes.size() < MaxPictureSizeProbeBytes)
        m_leadingBytes.append(chunk.substr(skip, MaxPictureSizeProbeBytes - m_leadingBytes.size()));
    const PictureSizeReading reading = ReadPictureSize(m_leadingBytes);
    if (reading.state == PictureSizeReading::State::NeedMore && m_leadingBytes.size() < MaxPictureSizeProbeBytes)
        return false;
    // Known, or never to be known: either way the reading is over, and an unknown size is kept.
    m_probingSize = false;
    if (reading.state == PictureSizeReading::State::Known && !m_settings.minimumSize.admits(reading.size))
        m_tooSmall = reading.size;
    return m_tooSmall.has_value();
}

std::size_t PictureTransfer::takeHeader(std::string_view line)
{
    const auto bytes = static_cast<std::int64_t>(line.size());
    m_windowBytes += bytes;
    // A status line behind an ended header section begins the next answer.
    if (m_headersEnded && line.substr(0, 5) == "HTTP/") {
        m_headerBytes = 0;
        m_headerLines = 0;
        m_headersEnded = false;
    }
    m_headerBytes += bytes;
    ++m_headerLines;
    if (line == "\r\n" || line == "\n")
        m_headersEnded = true;
    m_headersTooBig = m_headerBytes > MaxHeaderBytes;
    m_tooManyHeaders = m_headerLines > MaxHeaderLines;
    return m_headersTooBig || m_tooManyHeaders ? 0 : line.size();
}

std::optional<DownloadOutcome> PictureTransfer::overLimit(Clock::time_point now)
{
    if (now - m_start >= m_settings.wholeTimeout)
        return DownloadFailure(ReasonTimedOut);
    // A low-speed limit rather than an idle clock: a byte now and then, be it of the
    // body, of a header or of an endless row of "100 Continue", does not reset it.
    if (now - m_windowStart >= m_settings.stallLimit) {
        if (m_windowBytes < m_settings.lowSpeedBytes)
            return DownloadFailure(ReasonStalled);
        m_windowStart = now;
        m_windowBytes = 0;
    }
    return std::nullopt;
}

std::chrono::milliseconds PictureTransfer::untilNextCheck(Clock::time_point now) const
{
    const auto untilLimit =
        std::min(m_settings.stallLimit - (now - m_windowStart), m_settings.wholeTimeout - (now - m_start));
    return std::chrono::duration_cast<std::chrono::milliseconds>(untilLimit) + std::chrono::milliseconds(1);
}

DownloadOutcome PictureTransfer::judge(CURLcode curlResult)
{
    CURL* easy = m_handle.get();
    if (m_writeFailed)
        return DownloadFailure(ReasonCannotWrite, m_file.writeError());
    if (m_headersTooBig)
        return DownloadFailure(ReasonHeadersTooBig);
    if (m_tooManyHeaders)
        return DownloadFailure(ReasonTooManyHeaders);
    const bool video = m_kind == BodyKind::Video;
    if (m_tooBig)
        return DownloadFailure(video ? ReasonVideoTooBig : ReasonTooBig);
    if (m_notPicture)
        return DownloadFailure(video ? ReasonNotAVideo : ReasonNotAPicture);
    if (m_tooSmall)
        return {.status = DownloadOutcome::Status::TooSmall,
                .reason = TooSmallText(*m_tooSmall, m_settings.minimumSize),
                .fileName = {}};
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // curl refuses an announced length over the limit before any byte is written.
    if (curlResult == CURLE_FILESIZE_EXCEEDED)
        return DownloadFailure(video ? ReasonVideoTooBig : ReasonTooBig);
    if (curlResult != CURLE_OK)
        return DownloadFailure(CurlFailureReason(curlResult, status, m_headersEnded));
    // A partial answer (206) to a request for the whole, a redirect without a target,
    // "no content": none of them is the picture, whatever bytes they carry.
    if (status != 200 && !(status == 203 && m_written > 0))
        return DownloadFailure(ReasonNoPictureAnswer, std::to_string(status));
    curl_off_t announced = -1;
    curl_off_t received = 0;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
    if (announced >= 0 && received != announced)
        return DownloadFailure(ReasonCutShort);
    // A body shorter than the longest signature is judged once it is complete.
    if (!m_decided && !LooksLike(m_kind, m_leadingBytes))
        return DownloadFailure(video ? ReasonNotAVideo : ReasonNotAPicture);
    const PartFile& file = m_file;
    if (!IsWhole(m_kind, m_written,
                 [&file](std::int64_t offset, std::size_t length) { return file.readAt(offset, length); }))
        return DownloadFailure(video ? ReasonVideoNotWhole : ReasonNotWhole);
    if (m_kind == BodyKind::Picture)
        return SaveArrivedPicture(m_file, m_written, m_settings.saving);
    const std::string name = m_file.targetName();
    if (const auto error = m_file.commit())
        return DownloadFailure(ReasonCannotWrite, *error);
    return {DownloadOutcome::Status::Saved, {}, name};
}

} // namespace pixtrawl
