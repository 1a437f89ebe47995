/*
 * Checks how a curl failure becomes a reason shown to the user. Every code curl defines maps to a
 * Chinese reason that never begins with curl's own English message, and a table of common codes
 * maps to named reason constants, with status and header state telling some cases apart. A real
 * download from a local openssl server using a self-signed certificate must fail with the
 * certificate reason and leave no file behind.
 */
#include "LocalTlsServer.h"
#include "TempFolder.h"
#include "download/CurlReasons.h"
#include "download/DownloadTexts.h"
#include "download/FileDescriptor.h"
#include "download/UrlDownloader.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>

namespace pixtrawl {
namespace {

// In UTF-8, every byte of a multi-byte character is 0x80 or above, so any such byte shows the text
// is not plain ASCII.
bool HasNonAscii(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

TEST(CurlReasonsTest, everyCodeTheLibraryKnowsGivesAChineseReason)
{
    // Starts at 1 so CURLE_OK (0) is left out, and stops before CURL_LAST.
    for (int code = 1; code < CURL_LAST; ++code) {
        // A refused status is named by its number, as everywhere else.
        if (code == CURLE_HTTP_RETURNED_ERROR)
            continue;
        const std::string reason = CurlFailureReason(static_cast<CURLcode>(code), 0, true);
        SCOPED_TRACE(std::to_string(code) + " " + reason);
        EXPECT_TRUE(HasNonAscii(reason));
        // The library's English text may follow in brackets, never lead.
        EXPECT_NE(reason.rfind(curl_easy_strerror(static_cast<CURLcode>(code)), 0), 0u);
    }
}

TEST(CurlReasonsTest, eachCommonFailureHasAReasonOfItsOwn)
{
    struct Case {
        CURLcode code;
        long status;
        bool headersEnded;
        std::string_view reason;
    };
    // The same code can give different reasons: out of memory before the headers end means the
    // headers were too big. An unsupported protocol after a 301 means a redirect to a refused
    // scheme.
    const Case cases[] = {
        {CURLE_PEER_FAILED_VERIFICATION, 0, false, ReasonBadCertificate},
        {CURLE_SSL_CACERT_BADFILE, 0, false, ReasonBadCertificate},
        {CURLE_SSL_CONNECT_ERROR, 0, false, ReasonSecureConnection},
        {CURLE_COULDNT_RESOLVE_HOST, 0, false, ReasonHostNotFound},
        {CURLE_COULDNT_CONNECT, 0, false, ReasonNoConnection},
        {CURLE_COULDNT_RESOLVE_PROXY, 0, false, ReasonProxyNotFound},
        {CURLE_OUT_OF_MEMORY, 200, false, ReasonHeadersTooBig},
        {CURLE_OUT_OF_MEMORY, 200, true, ReasonOutOfMemory},
        {CURLE_UNSUPPORTED_PROTOCOL, 0, false, ReasonNotHttp},
        {CURLE_UNSUPPORTED_PROTOCOL, 301, true, ReasonSchemeRefused},
        {CURLE_GOT_NOTHING, 0, false, ReasonNothingAnswered},
        {CURLE_BAD_CONTENT_ENCODING, 200, true, ReasonBadEncoding},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(curl_easy_strerror(c.code));
        EXPECT_EQ(CurlFailureReason(c.code, c.status, c.headersEnded), c.reason);
    }
    // A refused HTTP status is reported as "HTTP " followed by its number.
    EXPECT_EQ(CurlFailureReason(CURLE_HTTP_RETURNED_ERROR, 404, true), "HTTP 404");
}

TEST(CurlReasonsTest, aCertificateThatSignsItselfIsRefusedWithItsReason)
{
    // Skipped rather than failed when the openssl program is absent.
    if (const std::string missing = testing::LocalTlsServer::missingProgram({"openssl"}); !missing.empty())
        GTEST_SKIP() << missing << " is not installed (Debian's openssl)";
    testing::TempFolder folder;
    testing::TempFolder logs;
    const testing::LocalTlsServer server(
        folder.path(), "openssl",
        {"s_server", "-www", "-accept", "127.0.0.1:{port}", "-cert", "{certificate}", "-key", "{key}"}, "ACCEPT",
        logs / "s_server.log");
    ASSERT_TRUE(server.listening()) << "openssl s_server did not start: " << testing::ReadFile(logs / "s_server.log");
    // The download writes "0.jpg" relative to this directory descriptor.
    FileDescriptor folderFd{::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    UrlDownloader downloader{DownloadSettings{}};

    const DownloadOutcome outcome = downloader.downloadUrlToFile(server.url("/a.jpg"), folderFd.get(), "0.jpg");

    EXPECT_EQ(outcome.status, DownloadOutcome::Status::Failed);
    EXPECT_EQ(outcome.reason, ReasonBadCertificate);
    // A refused certificate must leave no partial file in the folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "0.jpg"));
}

} // namespace
} // namespace pixtrawl
