#pragma once

#include "PictureSaving.h"
#include "PictureSize.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace pixtrawl {

// Limits of one download, so that no server can fill the disk or hold a run for ever.
// Tests and the command line's options change them; the window uses the defaults.
struct DownloadSettings {
    // A server that does not answer the connection attempt in this time is given up.
    std::chrono::milliseconds connectTimeout{30'000};
    // Fewer than lowSpeedBytes arriving (headers included) within any stallLimit of
    // the transfer give it up: a trickle of single bytes cannot keep it alive.
    std::chrono::milliseconds stallLimit{60'000};
    std::int64_t lowSpeedBytes = 1024;
    // One picture, from the request to its last byte, may take at most this long.
    std::chrono::milliseconds wholeTimeout{10 * 60'000};
    // The largest picture, counted in bytes written after any decoding of the body.
    std::int64_t maxPictureBytes = 50 * 1024 * 1024;
    // The largest video of an item.
    std::int64_t maxVideoBytes = std::int64_t{1024} * 1024 * 1024;
    long maxRedirects = 10;
    // Pictures whose header tells a smaller size are not kept: their transfer stops
    // there and they end TooSmall. Unbounded by default.
    MinimumPictureSize minimumSize;
    // How many pictures are fetched at once: transfers share HTTP/2 connections where
    // the server offers them, and open at most this many connections to one host.
    int jobs = 6;
    // A file of certificates to trust in place of the system's (the tests' own servers);
    // empty for the system's. Certificates are always checked.
    std::string extraCertificates;
    // Whether pictures keep the format they came in, and the bound of a conversion.
    PictureSaving saving;
};

} // namespace pixtrawl
