#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pixtrawl {

// A picture's width and height in pixels.
struct PictureSize {
    std::int64_t width = 0;
    std::int64_t height = 0;

    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// What a picture's leading bytes tell of its size.
struct PictureSizeReading {
    enum class State {
        Known,    // size holds it
        NeedMore, // the bytes end before the size
        Unknown,  // a kind whose size is not read here, or a header that names none
    };
    State state = State::Unknown;
    PictureSize size;
};

// How many leading bytes a reading may need at most: a JPEG's size comes behind its
// Exif and colour profile segments, which may be long. Beyond this the size is unknown.
inline constexpr std::size_t MaxPictureSizeProbeBytes = 1024 * 1024;

// The size from the header of a JPEG (its frame header, SOF0 to SOF15), a PNG (IHDR),
// a GIF (the logical screen), a WebP (VP8, VP8L or VP8X) or an AVIF or HEIC (the primary
// item's spatial extent, turned by its rotation); other kinds are Unknown.
PictureSizeReading ReadPictureSize(std::string_view leadingBytes);

// A lower bound on both sides; 0 leaves a side free.
struct MinimumPictureSize {
    std::int64_t width = 0;
    std::int64_t height = 0;

    bool bounds() const { return width > 0 || height > 0; }
    bool admits(const PictureSize& size) const { return size.width >= width && size.height >= height; }
};

// "120×90"
std::string PictureSizeText(const PictureSize& size);
// Why a picture is below the bound, in UTF-8: "图片 120×90 小于 300×300", or with one
// side bound "图片 120×90 宽度小于 300".
std::string TooSmallText(const PictureSize& size, const MinimumPictureSize& minimum);

} // namespace pixtrawl
