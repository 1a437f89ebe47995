#pragma once

#include <chrono>

namespace pixtrawl {

// Limits of one download. Tests shorten them; the program uses the defaults.
struct DownloadSettings {
    // A server that does not answer the connection attempt in this time is given up.
    std::chrono::milliseconds connectTimeout{30'000};
    // A transfer that receives no byte for this long is given up.
    std::chrono::milliseconds stallLimit{60'000};
    long maxRedirects = 10;
};

} // namespace pixtrawl
