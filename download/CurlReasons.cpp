/*
 * Turns a libcurl result code into a reason text for a failed download, using the last HTTP status
 * and whether the last answer's headers ended. A single switch gives each listed code, or group of
 * codes, a fixed reason. Codes it does not list fall through to a general reason that carries the
 * number and curl's own text.
 */
#include "CurlReasons.h"

#include "DownloadTexts.h"

namespace pixtrawl {

std::string CurlFailureReason(CURLcode code, long status, bool headersEnded)
{
    switch (code) {
    case CURLE_OK: break;
    // Without any status line the reply was no HTTP (curl takes it for HTTP/0.9, which it
    // refuses); after one, a redirect led to another scheme.
    case CURLE_UNSUPPORTED_PROTOCOL: return std::string(status == 0 ? ReasonNotHttp : ReasonSchemeRefused);
    case CURLE_WEIRD_SERVER_REPLY: return std::string(ReasonNotHttp);
    case CURLE_URL_MALFORMAT: return std::string(ReasonBadAddress);
    case CURLE_COULDNT_RESOLVE_PROXY: return std::string(ReasonProxyNotFound);
    case CURLE_PROXY: return std::string(ReasonProxyFailed);
    case CURLE_COULDNT_RESOLVE_HOST: return std::string(ReasonHostNotFound);
    case CURLE_COULDNT_CONNECT: return std::string(ReasonNoConnection);
    case CURLE_OPERATION_TIMEDOUT: return std::string(ReasonConnectTimeout);
    case CURLE_TOO_MANY_REDIRECTS: return std::string(ReasonTooManyRedirects);
    case CURLE_FILESIZE_EXCEEDED: return std::string(ReasonTooBig);
    // status is the code that curl refused; a 404 gives "HTTP 404".
    case CURLE_HTTP_RETURNED_ERROR: return "HTTP " + std::to_string(status);
    // A cut transfer and a receive error both mean the body ended early.
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR: return std::string(ReasonCutShort);
    case CURLE_GOT_NOTHING: return std::string(ReasonNothingAnswered);
    case CURLE_SEND_ERROR: return std::string(ReasonSendFailed);
    case CURLE_BAD_CONTENT_ENCODING: return std::string(ReasonBadEncoding);
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return std::string(ReasonHttp2);
    case CURLE_WRITE_ERROR: return std::string(ReasonCannotWrite);
    // An answer's header line beyond curl's own limit is refused as if memory ran out.
    case CURLE_OUT_OF_MEMORY: return std::string(headersEnded ? ReasonOutOfMemory : ReasonHeadersTooBig);
#if LIBCURL_VERSION_NUM >= 0x080600
    // This code exists only from libcurl 0x080600 on, so the guard keeps older headers compiling.
    case CURLE_TOO_LARGE: return std::string(ReasonHeadersTooBig);
#endif
    // Certificate and trust failures share one reason.
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return std::string(ReasonBadCertificate);
    // Handshake and TLS setup failures share another.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED: return std::string(ReasonSecureConnection);
    case CURLE_ABORTED_BY_CALLBACK: return std::string(ReasonCancelled);
    default: break;
    }
    // This is the general reason followed by "错误", the numeric code and curl_easy_strerror's text
    // in full-width brackets.
    return std::string(ReasonOtherFailure) + "错误 " + std::to_string(static_cast<int>(code)) + "（" +
           curl_easy_strerror(code) + "）";
}

} // namespace pixtrawl
