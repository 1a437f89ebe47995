#pragma once

#include "PictureSignature.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pixtrawl {

// Whether a picture that arrived in this format is converted when it is saved: WebP,
// AVIF and HEIC, which older editors, viewers and shop uploaders do not take.
bool IsConvertedOnSaving(PictureFormat format);

// A picture written again in another format, or why it could not be.
struct ConvertedPicture {
    std::string bytes;
    PictureFormat format = PictureFormat::Unknown;
    // Empty when converted; else the reason, in UTF-8.
    std::string failure;
};

// Decodes the picture and writes it again: as JPEG at quality 92 with full colour
// resolution, or as PNG when it holds transparency, or as GIF when it has several frames.
// Refuses a picture of more than maxPixels pixels (all frames counted) before decoding
// it. One conversion runs at a time in the process, so that memory stays within one
// picture's pixels.
ConvertedPicture ConvertForSaving(std::string_view encoded, std::int64_t maxPixels);

// A picture decoded for showing: 8-bit RGBA rows, scaled to fit in a square.
struct ScaledPicture {
    int width = 0;
    int height = 0;
    std::string rgba; // width × height × 4 bytes
    // The size of the whole picture.
    std::int64_t fullWidth = 0;
    std::int64_t fullHeight = 0;
    // Empty when decoded; else the reason, in UTF-8.
    std::string failure;
};

// Decodes any picture the library reads (AVIF and HEIC among them), its first frame,
// shrunk to fit side × side (never enlarged); refuses more than maxPixels pixels. Runs
// one at a time with ConvertForSaving.
ScaledPicture DecodeScaled(std::string_view encoded, int side, std::int64_t maxPixels);

} // namespace pixtrawl
