#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pixtrawl::testing {

// Real pictures, encoded at test time by the picture library (libvips), and what the
// library reads back from bytes: an independent check of what the program saved.
enum class Encoded {
    Jpeg,
    Png,
    Gif,
    WebpLossy,
    WebpAlpha,    // half transparent everywhere
    WebpAnimated, // three frames
    Avif,
    Heic,
    WebpCorrupt, // a lossy WebP whose data is cut short, its RIFF length mended to match
};

// A colour gradient of the size in the encoding.
std::string EncodedPicture(Encoded kind, int width = 64, int height = 48);

struct ReadBack {
    bool decoded = false;
    int width = 0;
    int height = 0; // of one frame
    int frames = 0;
    bool alpha = false;
};
ReadBack ReadBackPicture(std::string_view bytes);

// The mean absolute difference of two pictures' RGB samples (0 to 255), their first
// frames at the same size; -1 when either does not decode or the sizes differ.
double MeanDifference(std::string_view a, std::string_view b);

} // namespace pixtrawl::testing
