// Serves COUNT generated pictures of SIZE bytes at /pics/N.jpg on 127.0.0.1 until it
// receives SIGTERM or SIGINT, each after DELAY milliseconds (a far server's round trip;
// default 0). Prints the port on the first line of standard output.
#include "TestHttpServer.h"
#include "TestPictures.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: pixtrawl-picture-server COUNT SIZE [DELAY]\n");
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    const auto size = static_cast<std::size_t>(std::strtoul(argv[2], nullptr, 10));
    const std::chrono::milliseconds delay(argc == 4 ? std::strtol(argv[3], nullptr, 10) : 0);

    // Block the signals before any thread starts, so that only sigwait receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const std::string picture = pixtrawl::testing::FakeJpeg(size);
    pixtrawl::testing::TestHttpServer server;
    server.serveGenerated([&](std::string_view path) -> std::optional<pixtrawl::testing::CannedResponse> {
        constexpr std::string_view prefix = "/pics/";
        if (path.substr(0, prefix.size()) != prefix)
            return std::nullopt;
        const long number = std::strtol(std::string(path.substr(prefix.size())).c_str(), nullptr, 10);
        if (number < 0 || number >= count)
            return std::nullopt;
        pixtrawl::testing::CannedResponse response = pixtrawl::testing::CannedResponse::withBody(picture);
        response.delay = delay;
        return response;
    });
    std::printf("%u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    return 0;
}
