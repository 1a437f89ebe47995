// Serves the walled marketplace of WalledServer on 127.0.0.1 until SIGTERM or SIGINT,
// for looking at the window's login by hand. Prints the item's address on the first
// line of standard output, the slider page's on the second.
#include "WalledServer.h"

#include <csignal>
#include <cstdio>

int main()
{
    // Blocked before any thread starts, so that only sigwait receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    pixtrawl::testing::WalledServer server;
    std::printf("%s\n%s\n", server.itemUrl().c_str(), server.sliderUrl().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    return 0;
}
