/*
 * Serves canned HTTP answers on the loopback address, with one thread accepting and one thread per
 * connection reading request heads and writing answers. All answer tables, held paths, counters
 * and the stop flag are shared under m_mutex; two condition variables let tests wait for requests
 * and let connections wait for release. Shutdown goes through a pipe: once a byte is written to
 * it, every poll in waitReadable and pause returns, so each thread ends and the destructor can
 * join them. An answer is looked up per request as canned path first, then the request generator,
 * then the path generator, else 404.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace pixtrawl::testing {
namespace {

std::string ReasonPhrase(int status)
{
    // Only the text after the code on the status line; codes not listed get the generic "Status".
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

bool SendAll(int socket, std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the test process; partial sends loop until every byte is out.
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string Lower(std::string text)
{
    // Passing the byte as unsigned char keeps tolower defined for the non-ASCII bytes of UTF-8
    // heads.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

CannedResponse CannedResponse::withBody(std::string body, Ending ending)
{
    CannedResponse response;
    response.body = std::move(body);
    response.ending = ending;
    return response;
}

CannedResponse CannedResponse::withStatus(int status, std::string body)
{
    CannedResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

CannedResponse CannedResponse::redirect(std::string location)
{
    CannedResponse response;
    response.status = 302;
    response.headers.emplace_back("Location", std::move(location));
    return response;
}

TestHttpServer::TestHttpServer()
{
    // The pipe exists before any thread starts, because every wait polls its read end.
    if (::pipe(m_wakePipe) != 0)
        throw std::runtime_error("pipe failed");
    m_listenSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname then reads back into address.
    address.sin_port = 0; // a free port
    socklen_t length = sizeof address;
    if (m_listenSocket < 0 || ::bind(m_listenSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listenSocket, 64) != 0 ||
        ::getsockname(m_listenSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    // Started last, so the socket and port are set before acceptLoop reads them.
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

TestHttpServer::~TestHttpServer()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so a thread in waitUntilReleased cannot miss it between checking and
        // sleeping.
        m_stopping = true;
    }
    m_released.notify_all();
    // The pipe stays readable from now on, which wakes and ends every thread.
    const char stop = 'x';
    // The byte is never read, so the pipe stays readable for every later poll.
    [[maybe_unused]] const ssize_t written = ::write(m_wakePipe[1], &stop, 1);
    // The accept thread is joined first; after that no thread is added to m_connectionThreads
    // while it is walked.
    m_acceptThread.join();
    for (std::thread& thread : m_connectionThreads)
        thread.join();
    ::close(m_listenSocket);
    ::close(m_wakePipe[0]);
    ::close(m_wakePipe[1]);
}

void TestHttpServer::serve(const std::string& path, CannedResponse response)
{
    std::lock_guard lock(m_mutex);
    // A later serve for the same path replaces the earlier answer.
    m_responses[path] = std::move(response);
}

void TestHttpServer::hold(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    // A set, so holding a path twice and releasing it once frees it.
    m_held.insert(path);
}

void TestHttpServer::release(const std::string& path)
{
    {
        std::lock_guard lock(m_mutex);
        m_held.erase(path);
    }
    m_released.notify_all();
}

bool TestHttpServer::waitUntilReleased(const std::string& path)
{
    std::unique_lock lock(m_mutex);
    // The predicate is checked again on each wake; a stop returns false so the connection is
    // dropped unanswered.
    m_released.wait(lock, [&] { return m_stopping || m_held.find(path) == m_held.end(); });
    return !m_stopping;
}

void TestHttpServer::serveGenerated(Generator generator)
{
    std::lock_guard lock(m_mutex);
    m_generator = std::move(generator);
}

std::string TestHttpServer::url(std::string_view path) const
{
    // The path is appended as given, so it should begin with "/".
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

int TestHttpServer::connectionCount() const
{
    std::lock_guard lock(m_mutex);
    return m_connections;
}

int TestHttpServer::requestCount(std::string_view path) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_requestCounts.find(path);
    // A path never requested reports 0 without being added to the map.
    return found == m_requestCounts.end() ? 0 : found->second;
}

int TestHttpServer::totalRequestCount() const
{
    std::lock_guard lock(m_mutex);
    int total = 0;
    for (const auto& [path, count] : m_requestCounts)
        total += count;
    return total;
}

bool TestHttpServer::waitForRequestCount(std::string_view path, int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    // Woken by responseFor on each counted request; false when the timeout passes first.
    return m_requested.wait_for(lock, timeout, [&] {
        const auto found = m_requestCounts.find(path);
        return found != m_requestCounts.end() && found->second >= count;
    });
}

bool TestHttpServer::waitReadable(int socket) const
{
    pollfd fds[2] = {{socket, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
    for (;;) {
        // No timeout: only the socket or the wake pipe ends the wait; EINTR is retried.
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // The pipe is checked before the socket, so a stop wins even when data is waiting.
        if (ready < 0 || fds[1].revents != 0)
            return false;
        if (fds[0].revents != 0)
            return true;
    }
}

void TestHttpServer::acceptLoop()
{
    while (waitReadable(m_listenSocket)) {
        const int socket = ::accept4(m_listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept just goes back to waiting.
        if (socket < 0)
            continue;
        // The lock covers the counter and the thread list, which the destructor also reads.
        std::lock_guard lock(m_mutex);
        ++m_connections;
        // The thread owns the socket and closes it once serveConnection returns.
        m_connectionThreads.emplace_back([this, socket] {
            serveConnection(socket);
            ::close(socket);
        });
    }
}

void TestHttpServer::serveRequests(RequestGenerator generator)
{
    std::lock_guard lock(m_mutex);
    m_requestGenerator = std::move(generator);
}

CannedResponse TestHttpServer::responseFor(const std::string& path, const std::string& head)
{
    std::lock_guard lock(m_mutex);
    // Counted before the lookup, so paths that end in 404 are counted too.
    ++m_requestCounts[path];
    m_requested.notify_all();
    // Both generators run under m_mutex, so they must not call server methods that lock it.
    if (const auto found = m_responses.find(path); found != m_responses.end())
        return found->second;
    if (m_requestGenerator) {
        if (auto generated = m_requestGenerator(path, head))
            return *generated;
    }
    if (m_generator) {
        if (auto generated = m_generator(path))
            return *generated;
    }
    return CannedResponse::withStatus(404);
}

void TestHttpServer::serveConnection(int socket)
{
    // Bytes past one head stay here for the next request on the connection; only heads are read,
    // never request bodies.
    std::string buffer;
    for (;;) {
        std::size_t headEnd;
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            char chunk[4096];
            if (!waitReadable(socket))
                return;
            const ssize_t received = ::recv(socket, chunk, sizeof chunk, 0);
            if (received <= 0)
                return;
            buffer.append(chunk, static_cast<std::size_t>(received));
        }
        const std::string head = buffer.substr(0, headEnd);
        // The 4 drops the blank line's "\r\n\r\n".
        buffer.erase(0, headEnd + 4);

        // "GET /path HTTP/1.1"
        const std::size_t pathStart = head.find(' ') + 1;
        const std::size_t pathEnd = head.find(' ', pathStart);
        // From "GET /login/submit?id=a HTTP/1.1" this gives "/login/submit?id=a": a query string
        // stays part of the path.
        const std::string path = head.substr(pathStart, pathEnd - pathStart);
        const std::string lowerHead = Lower(head);
        // HTTP/1.0 requests, and any head with "connection: close", get the connection closed
        // after the answer.
        const bool keepAlive =
            lowerHead.find("http/1.1") != std::string::npos && lowerHead.find("connection: close") == std::string::npos;

        // Counted before the hold, so a test can see a request to a held path arrive.
        const CannedResponse response = responseFor(path, head);
        if (!waitUntilReleased(path) || !pause(response.delay))
            return;
        // The connection must also close when the client could only find the end of the answer by
        // the close: no length, raw bytes, or an endless body.
        const bool closeAfter =
            !keepAlive || !response.sendLength || response.raw || response.ending == CannedResponse::Ending::Endless;
        std::string out;
        if (response.raw) {
            out = *response.raw;
        } else {
            out = "HTTP/1.1 " + std::to_string(response.status) + " " + ReasonPhrase(response.status) + "\r\n";
            if (response.sendLength)
                out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
            for (const auto& [name, value] : response.headers)
                out += name + ": " + value + "\r\n";
            if (closeAfter)
                out += "Connection: close\r\n";
            out += "\r\n";
        }
        const bool paced = response.pieceBytes != 0 || response.pause.count() != 0;
        // Unpaced complete answers go out in one send; other answers send the head first.
        if (response.ending == CannedResponse::Ending::Complete && !paced && !response.raw) {
            // One send: a separate small head would wait for the client's delayed ACK.
            out += response.body;
            if (!SendAll(socket, out) || closeAfter)
                return;
            // Keep-alive: back to the loop for the next request.
            continue;
        }
        // The head at once; the pieces and pauses are those of the body (or of the raw bytes).
        const std::string_view body = response.raw ? std::string_view(out) : std::string_view(response.body);
        // Raw answers send nothing here; their bytes go out below as the body.
        if (!response.raw && !SendAll(socket, out))
            return;
        switch (response.ending) {
        case CannedResponse::Ending::Complete:
            if (!sendPaced(socket, body, response) || closeAfter)
                return;
            continue;
        case CannedResponse::Ending::Endless: {
            // Without repeat the body is sent again; a 300-byte body with repeat "x" sends those
            // 300 bytes, then "x" until the client leaves.
            const std::string_view again = response.repeat.empty() ? body : std::string_view(response.repeat);
            if (!sendPaced(socket, body, response))
                return;
            // An empty repeat and body stop at once rather than loop; otherwise the loop ends when
            // a send fails or the server stops.
            while (!again.empty() && sendPaced(socket, again, response)) {}
            return;
        }
        case CannedResponse::Ending::CutShort:
        case CannedResponse::Ending::Stall: break;
        }
        // Half of the body after the full Content-Length: a 2000-byte body sends 1000 bytes.
        if (!sendPaced(socket, response.body.substr(0, response.body.size() / 2), response))
            return;
        if (response.ending == CannedResponse::Ending::Stall) {
            // Nothing more until the client gives up (or the server stops).
            while (waitReadable(socket)) {
                char chunk[256];
                if (::recv(socket, chunk, sizeof chunk, 0) <= 0)
                    break;
            }
        }
        return;
    }
}

bool TestHttpServer::sendPaced(int socket, std::string_view bytes, const CannedResponse& response) const
{
    // A pieceBytes of 0 sends all bytes as one piece.
    const std::size_t piece = response.pieceBytes == 0 ? bytes.size() : response.pieceBytes;
    while (!bytes.empty()) {
        const std::size_t size = std::min(piece, bytes.size());
        if (!SendAll(socket, bytes.substr(0, size)))
            return false;
        bytes.remove_prefix(size);
        // The pause comes after every piece, the last one included.
        if (!pause(response.pause))
            return false;
    }
    return true;
}

bool TestHttpServer::pause(std::chrono::milliseconds length) const
{
    if (length.count() <= 0)
        return true;
    // The wake pipe turns readable when the server stops.
    pollfd stop{m_wakePipe[0], POLLIN, 0};
    // poll returns 0 only when the full time passed without the pipe turning readable; a 200 ms
    // delay with no stop returns true after 200 ms.
    return ::poll(&stop, 1, static_cast<int>(length.count())) == 0;
}

} // namespace pixtrawl::testing
