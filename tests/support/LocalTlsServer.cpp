/*
 * Runs a TLS server program as a child process on the loopback address and waits until it is
 * ready. The constructor makes a self-signed key and certificate with openssl, picks a port and
 * fills the placeholders in the arguments. It then creates the log and forks the program with its
 * output going to the log. If the certificate cannot be made, m_pid stays -1, so listening returns
 * false and the destructor does nothing. listening watches the log with inotify until the ready
 * text appears, then confirms it with a connection. The destructor stops the program with SIGTERM
 * and reaps it.
 */
#include "LocalTlsServer.h"

#include "ProcessRunner.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

namespace pixtrawl::testing {
namespace {

sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port that was free a moment ago.
int FreePort()
{
    // Binding to port 0 lets the kernel choose a free port, which getsockname reports. Closing the
    // socket frees the port for the server to take, though another process could take it first.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}

bool Connects(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(port);
    const bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return connected;
}

std::string Filled(std::string text, const std::string& name, const std::string& value)
{
    // The search resumes after the inserted value, so a value that contains name is not replaced
    // again.
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
    return text;
}

} // namespace

std::string LocalTlsServer::missingProgram(const std::vector<std::string>& programs)
{
    // PATH is split on ':' and each folder is tried in order. An unset or empty PATH gives one
    // empty folder, which names the program relative to the working folder.
    const char* const path = std::getenv("PATH");
    for (const std::string& program : programs) {
        bool found = false;
        std::string_view folders = path ? path : "";
        while (!found) {
            const std::size_t end = std::min(folders.find(':'), folders.size());
            const std::filesystem::path candidate = std::filesystem::path(folders.substr(0, end)) / program;
            found = ::access(candidate.c_str(), X_OK) == 0;
            // The last folder has no ':' after it, so the search ends once it has been tried.
            if (end == folders.size())
                break;
            folders.remove_prefix(end + 1);
        }
        if (!found)
            return program;
    }
    return {};
}

LocalTlsServer::LocalTlsServer(const std::filesystem::path& folder, const std::string& program,
                               std::vector<std::string> arguments, std::string readyText,
                               const std::filesystem::path& log)
    : m_certificate(folder / "cert.pem"), m_readyText(std::move(readyText)), m_log(log)
{
    const std::string key = folder / "key.pem";
    const test::ProcessResult made =
        test::RunProcess("/bin/sh", {"-c", "exec openssl \"$@\"", "openssl", "req", "-x509", "-newkey", "rsa:2048",
                                     "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                     "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", m_certificate});
    if (made.exitCode != 0)
        return;
    m_port = FreePort();
    std::vector<std::string> argv{program};
    for (const std::string& argument : arguments)
        argv.push_back(Filled(Filled(Filled(argument, "{port}", std::to_string(m_port)), "{key}", key), "{certificate}",
                              m_certificate));
    // The pointers point into argv's strings, which live until the constructor returns; the forked
    // child keeps its own copy of them.
    std::vector<char*> pointers;
    for (std::string& argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    // Made before the program starts, so that the wait for it can watch the file at once.
    ::close(::open(m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    m_pid = ::fork();
    // In the child, stdin reads /dev/null and both stdout and stderr go to the log. If execvp
    // fails, the child exits with 127, the log never gets the ready text, and listening runs out
    // its time.
    if (m_pid == 0) {
        const int input = ::open("/dev/null", O_RDONLY);
        const int output = ::open(m_log.c_str(), O_WRONLY | O_TRUNC);
        ::dup2(input, 0);
        ::dup2(output, 1);
        ::dup2(output, 2);
        ::execvp(pointers[0], pointers.data());
        ::_exit(127);
    }
}

LocalTlsServer::~LocalTlsServer()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool LocalTlsServer::listening() const
{
    if (m_pid <= 0)
        return false;
    // Any failure to watch the log counts as not listening.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, m_log.c_str(), IN_MODIFY) < 0) {
        if (watch >= 0)
            ::close(watch);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool ready = false;
    for (;;) {
        // The whole log is read again each time, so ready text split across two writes is still
        // found.
        std::ifstream file(m_log);
        const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (written.find(m_readyText) != std::string::npos) {
            ready = Connects(m_port);
            break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd changed{watch, POLLIN, 0};
        // Waits only for the time left before the ten-second deadline. A timeout or poll error
        // ends the wait as not ready.
        if (left.count() <= 0 || ::poll(&changed, 1, static_cast<int>(left.count())) <= 0)
            break;
        // Reading the queued events empties the inotify descriptor, so the next poll blocks until
        // the log changes again.
        char events[4096];
        [[maybe_unused]] const ssize_t drained = ::read(watch, events, sizeof events);
    }
    ::close(watch);
    return ready;
}

} // namespace pixtrawl::testing
