#pragma once

#include <cstdint>

namespace pixtrawl {

// How an arrived picture is saved.
struct PictureSaving {
    // Kept in the format it came in (named by that format); otherwise WebP, AVIF and HEIC
    // are saved as JPEG, or PNG when they hold transparency, and animated WebP as GIF.
    bool keepFormat = false;
    // A picture to convert may hold at most this many pixels (all frames counted): the
    // decoded picture is held in memory while it is written again.
    std::int64_t maxConvertPixels = 100'000'000;
};

} // namespace pixtrawl
