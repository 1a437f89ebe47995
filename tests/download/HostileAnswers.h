#pragma once

// Answers of servers that lie, break off or never end, and the reason each download
// fails with: one table for the single download and for whole batches.
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "download/DownloadTexts.h"

#include <optional>
#include <string>
#include <vector>

namespace pixtrawl::testing {

inline CannedResponse Raw(std::string bytes, CannedResponse::Ending ending = CannedResponse::Ending::Complete)
{
    CannedResponse response;
    response.raw = std::move(bytes);
    response.ending = ending;
    return response;
}

inline std::string Repeated(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// A whole answer of a small picture with these header lines in front of its length.
inline std::string Head(const std::string& headerLines)
{
    const std::string picture = FakeJpeg();
    return "HTTP/1.1 200 OK\r\n" + headerLines + "Content-Length: " + std::to_string(picture.size()) + "\r\n\r\n" +
           picture;
}

inline CannedResponse WithStatus(int status, CannedResponse response)
{
    response.status = status;
    return response;
}

// A status line, then header lines for ever.
inline CannedResponse EndlessHeaders()
{
    CannedResponse response = Raw("HTTP/1.1 200 OK\r\n", CannedResponse::Ending::Endless);
    response.repeat = "X-A: b\r\n";
    return response;
}

// The first bytes of a picture as a range answer that nobody asked for.
inline CannedResponse PartialAnswer(std::size_t whole, std::size_t part)
{
    CannedResponse response = WithStatus(206, CannedResponse::withBody(FakeJpeg(whole).substr(0, part)));
    response.headers = {{"Content-Range", "bytes 0-" + std::to_string(part - 1) + "/" + std::to_string(whole)}};
    return response;
}

// A body without a length whose connection closes after `sent` bytes.
inline CannedResponse CloseDelimited(const std::string& body, std::size_t sent)
{
    CannedResponse response = CannedResponse::withBody(body.substr(0, sent));
    response.sendLength = false;
    return response;
}

// An address on a port that was free a moment ago: nothing listens there.
inline std::string ClosedPortAddress()
{
    std::uint16_t port;
    {
        TestHttpServer probe;
        port = probe.port();
    }
    return "http://127.0.0.1:" + std::to_string(port) + "/a.jpg";
}

struct HostileCase {
    std::string name;
    std::string path; // served path, or a whole address when it has a scheme
    std::optional<CannedResponse> response;
    std::string reason;

    std::string address(const TestHttpServer& server) const { return path[0] == '/' ? server.url(path) : path; }
};

// The limits that these cases are meant for stop a stalled answer within a second.
inline std::vector<HostileCase> HostileCases()
{
    using Ending = CannedResponse::Ending;
    const std::string partialReason = std::string(ReasonNoPictureAnswer) + "206";
    const std::string redirectReason = std::string(ReasonNoPictureAnswer) + "302";
    const std::string closedPort = ClosedPortAddress();
    return {
        {"not found", "/404.jpg", CannedResponse::withStatus(404), "HTTP 404"},
        {"server error", "/500.jpg", CannedResponse::withStatus(500), "HTTP 500"},
        {"body cut short", "/cut.jpg", CannedResponse::withBody(FakeJpeg(50'000), Ending::CutShort),
         std::string(ReasonCutShort)},
        {"stalled server", "/stall.jpg", CannedResponse::withBody(FakeJpeg(50'000), Ending::Stall),
         std::string(ReasonStalled)},
        {"html page with status 200", "/login.jpg", CannedResponse::withBody(std::string(HtmlPage)),
         std::string(ReasonNotAPicture)},
        {"short text with status 200", "/short.jpg", CannedResponse::withBody("no"), std::string(ReasonNotAPicture)},
        {"empty body", "/empty.jpg", CannedResponse::withBody(""), std::string(ReasonNotAPicture)},
        {"redirect to a local file", "/tofile.jpg", CannedResponse::redirect("file:///etc/hostname"),
         std::string(ReasonSchemeRefused)},
        {"redirect loop", "/loop.jpg", CannedResponse::redirect("/loop.jpg"), std::string(ReasonTooManyRedirects)},
        {"local file named by the line", "file:///etc/hostname.jpg", std::nullopt, std::string(ReasonSchemeRefused)},
        {"local file with one slash", "file:/etc/hostname.jpg", std::nullopt, std::string(ReasonSchemeRefused)},
        {"other scheme", "ftp://127.0.0.1/a.jpg", std::nullopt, std::string(ReasonSchemeRefused)},
        {"nothing listening", closedPort, std::nullopt, std::string(ReasonNoConnection)},
        {"reply without a status line", "/ssh.jpg", Raw("SSH-2.0-OpenSSH_9.2\r\nProtocol mismatch.\r\n"),
         std::string(ReasonNotHttp)},
        {"part of the picture answered 206 to a request for the whole", "/206.jpg", PartialAnswer(3'022, 500),
         partialReason},
        {"redirect without a target whose body is a picture", "/302.jpg",
         WithStatus(302, CannedResponse::withBody(FakeJpeg())), redirectReason},
        {"body without a length cut short by a close", "/close.jpg", CloseDelimited(FakeJpeg(20'000), 8'000),
         std::string(ReasonNotWhole)},
        {"three bytes of a jpeg", "/three.jpg", CannedResponse::withBody("\xFF\xD8\xFF"), std::string(ReasonNotWhole)},
        {"a header line of 200 KB", "/bighead.jpg", Raw(Head("X-Big: " + std::string(200 << 10, 'h') + "\r\n")),
         std::string(ReasonHeadersTooBig)},
        {"300 KB of header lines", "/manyheads.jpg",
         Raw(Head(Repeated("X-Kb: " + std::string(1000, 'h') + "\r\n", 300))), std::string(ReasonHeadersTooBig)},
        {"10,000 header lines", "/10000.jpg", Raw(Head(Repeated("X-A: b\r\n", 10'000))),
         std::string(ReasonTooManyHeaders)},
        {"header lines without end", "/endless.jpg", EndlessHeaders(), std::string(ReasonTooManyHeaders)},
    };
}

} // namespace pixtrawl::testing
