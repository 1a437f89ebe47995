#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace pixtrawl::testing {

// One canned answer of TestHttpServer.
struct CannedResponse {
    enum class Ending {
        Complete, // the whole body; the connection stays open for the next request
        CutShort, // Content-Length of the whole body, half of it sent, then the connection closed
        Stall,    // Content-Length of the whole body, half of it sent, then nothing until the client leaves
        Endless,  // the whole answer, then its body (or raw bytes) again and again until the client leaves
    };

    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    Ending ending = Ending::Complete;
    // Sent in place of the status line, the headers and the body (a server that does not speak HTTP).
    std::optional<std::string> raw;
    // With Ending::Endless, what is sent again and again after the first answer, when
    // not the body (or the raw bytes) itself.
    std::string repeat;
    // Without a Content-Length the body ends when the connection closes.
    bool sendLength = true;
    // The answer in pieces of this many bytes (0: at once) with this pause after each.
    std::size_t pieceBytes = 0;
    std::chrono::milliseconds pause{0};
    // A wait before the answer begins, as a far server's round trip.
    std::chrono::milliseconds delay{0};

    static CannedResponse withBody(std::string body, Ending ending = Ending::Complete);
    static CannedResponse withStatus(int status, std::string body = "<html><body>error</body></html>");
    static CannedResponse redirect(std::string location);
};

// An HTTP/1.1 server on 127.0.0.1 and a free port, in the test's own process. Answers
// GET requests with canned responses, keeps connections alive, and counts connections
// and requests so tests can tell reuse and what was fetched. Unknown paths get 404.
class TestHttpServer final {
public:
    using Generator = std::function<std::optional<CannedResponse>(std::string_view path)>;
    // Sees the request's head too (its cookies, say).
    using RequestGenerator = std::function<std::optional<CannedResponse>(std::string_view path, std::string_view head)>;

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    void serve(const std::string& path, CannedResponse response);
    // Requests for the path wait for their answer until release (a page that loads slowly).
    void hold(const std::string& path);
    void release(const std::string& path);
    // Answers paths without a canned response (for many generated pictures).
    void serveGenerated(Generator generator);
    // Answers paths without a canned response by their request, before serveGenerated's.
    void serveRequests(RequestGenerator generator);

    std::uint16_t port() const { return m_port; }
    std::string url(std::string_view path) const;

    int connectionCount() const;
    int requestCount(std::string_view path) const;
    int totalRequestCount() const;
    // Waits until the path has been requested at least once; false after the timeout.
    bool waitForRequest(std::string_view path, std::chrono::milliseconds timeout) const
    {
        return waitForRequestCount(path, 1, timeout);
    }
    // Waits until the path has been requested at least count times; false after the timeout.
    bool waitForRequestCount(std::string_view path, int count, std::chrono::milliseconds timeout) const;

private:
    void acceptLoop();
    void serveConnection(int socket);
    // Waits until the socket can be read; false when the server stops.
    bool waitReadable(int socket) const;
    // Sends the bytes in the response's pieces and pauses; false when the client left or the server stops.
    bool sendPaced(int socket, std::string_view bytes, const CannedResponse& response) const;
    CannedResponse responseFor(const std::string& path, const std::string& head);
    // False when the server stops first.
    bool waitUntilReleased(const std::string& path);
    // Waits that long; false when the server stops meanwhile.
    bool pause(std::chrono::milliseconds length) const;

    int m_listenSocket = -1;
    int m_wakePipe[2] = {-1, -1};
    std::uint16_t m_port = 0;
    std::thread m_acceptThread;
    std::vector<std::thread> m_connectionThreads;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_requested;
    std::condition_variable m_released;
    std::set<std::string, std::less<>> m_held;
    bool m_stopping = false;
    std::map<std::string, CannedResponse, std::less<>> m_responses;
    Generator m_generator;
    RequestGenerator m_requestGenerator;
    std::map<std::string, int, std::less<>> m_requestCounts;
    int m_connections = 0;
};

} // namespace pixtrawl::testing
