#include "TempFolder.h"
#include "download/CurlReasons.h"
#include "download/DownloadTexts.h"
#include "download/FileDescriptor.h"
#include "download/UrlDownloader.h"

#include <gtest/gtest.h>

#include "tests/support/ProcessRunner.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace pixtrawl {
namespace {

using namespace std::chrono_literals;

bool HasNonAscii(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

TEST(CurlReasonsTest, everyCodeTheLibraryKnowsGivesAChineseReason)
{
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
    EXPECT_EQ(CurlFailureReason(CURLE_HTTP_RETURNED_ERROR, 404, true), "HTTP 404");
}

// A TLS server with a certificate that signs itself, run by the openssl program.
class SelfSignedServer {
public:
    explicit SelfSignedServer(const std::filesystem::path& folder)
    {
        const std::string key = folder / "key.pem";
        const std::string certificate = folder / "cert.pem";
        const test::ProcessResult made =
            test::RunProcess("/bin/sh", {"-c",
                                         "command -v openssl >/dev/null || exit 77; openssl req -x509 "
                                         "-newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -keyout \"$0\" "
                                         "-out \"$1\" 2>/dev/null",
                                         key, certificate});
        if (made.exitCode != 0)
            return;
        m_port = FreePort();
        m_pid = ::fork();
        if (m_pid == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            const std::string accept = "127.0.0.1:" + std::to_string(m_port);
            ::execlp("openssl", "openssl", "s_server", "-quiet", "-www", "-accept", accept.c_str(), "-cert",
                     certificate.c_str(), "-key", key.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~SelfSignedServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    SelfSignedServer(const SelfSignedServer&) = delete;
    SelfSignedServer& operator=(const SelfSignedServer&) = delete;

    // Whether the server came up and listens, within a bound.
    bool Listening() const
    {
        if (m_pid <= 0)
            return false;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Connects())
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    static sockaddr_in Loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    static int FreePort()
    {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        socklen_t length = sizeof address;
        ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(socket);
        return ntohs(address.sin_port);
    }
    bool Connects() const
    {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address = Loopback(m_port);
        const bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(socket);
        return connected;
    }

    int m_port = 0;
    pid_t m_pid = -1;
};

TEST(CurlReasonsTest, aCertificateThatSignsItselfIsRefusedWithItsReason)
{
    testing::TempFolder folder;
    SelfSignedServer server(folder.Path());
    if (!server.Listening())
        GTEST_SKIP() << "openssl could not start a TLS server here";
    FileDescriptor folderFd{::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    UrlDownloader downloader{DownloadSettings{}};

    const DownloadOutcome outcome = downloader.DownloadUrlToFile(server.Url("/a.jpg"), folderFd.get(), "0.jpg");

    EXPECT_EQ(outcome.status, DownloadOutcome::Status::Failed);
    EXPECT_EQ(outcome.reason, ReasonBadCertificate);
    EXPECT_FALSE(std::filesystem::exists(folder / "0.jpg"));
}

} // namespace
} // namespace pixtrawl
