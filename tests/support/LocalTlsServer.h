#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace pixtrawl::testing {

// A TLS server program of the system (openssl s_server, nghttpd) run on 127.0.0.1 with
// a certificate for 127.0.0.1 that signs itself and that only the tests know. The
// arguments may name "{port}", "{key}" and "{certificate}"; the program's output goes
// to the log. Stopped when destroyed.
class LocalTlsServer final {
public:
    // The first of the programs that is not on the PATH; empty when every one is. A
    // test skips at once when one is missing, and says which.
    static std::string missingProgram(const std::vector<std::string>& programs);

    // readyText is what the program writes once it listens.
    LocalTlsServer(const std::filesystem::path& folder, const std::string& program, std::vector<std::string> arguments,
                   std::string readyText, const std::filesystem::path& log);
    ~LocalTlsServer();
    LocalTlsServer(const LocalTlsServer&) = delete;
    LocalTlsServer& operator=(const LocalTlsServer&) = delete;

    // Whether the program came up and listens, within a bound: it has written its ready
    // text and takes a connection. Waits on the log's changes, not by polling.
    bool listening() const;
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(m_port) + path; }
    // The certificate, to trust in the downloader's settings.
    const std::string& certificate() const { return m_certificate; }

private:
    int m_port = 0;
    pid_t m_pid = -1;
    std::string m_certificate;
    std::string m_readyText;
    std::filesystem::path m_log;
};

} // namespace pixtrawl::testing
