#include "PictureSize.h"

namespace pixtrawl {
namespace {

using State = PictureSizeReading::State;

// Reads fixed-width numbers from the bytes; at() tells whether they reach that far.
class HeaderBytes final {
public:
    explicit HeaderBytes(std::string_view bytes) : m_bytes(bytes) {}

    bool has(std::size_t at, std::size_t count) const { return at + count <= m_bytes.size(); }
    bool startsWith(std::string_view prefix, std::size_t at = 0) const
    {
        return has(at, prefix.size()) && m_bytes.substr(at, prefix.size()) == prefix;
    }
    std::int64_t byte(std::size_t at) const { return static_cast<unsigned char>(m_bytes[at]); }
    std::int64_t bigEndian(std::size_t at, int count) const
    {
        std::int64_t value = 0;
        for (int i = 0; i < count; ++i)
            value = (value << 8) | byte(at + static_cast<std::size_t>(i));
        return value;
    }
    std::int64_t littleEndian(std::size_t at, int count) const
    {
        std::int64_t value = 0;
        for (int i = count; i-- > 0;)
            value = (value << 8) | byte(at + static_cast<std::size_t>(i));
        return value;
    }

private:
    std::string_view m_bytes;
};

PictureSizeReading Known(std::int64_t width, std::int64_t height) { return {State::Known, {width, height}}; }
PictureSizeReading NeedMore() { return {State::NeedMore, {}}; }
PictureSizeReading Unknown() { return {State::Unknown, {}}; }

// Frame headers: C0 to CF but for the Huffman tables (C4), the extension code (C8) and
// the arithmetic conditioning (CC), which share the range.
bool IsFrameHeader(std::int64_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The segments from the start up to the frame header: its height, then its width.
PictureSizeReading JpegSize(const HeaderBytes& bytes)
{
    std::size_t at = 2;
    for (;;) {
        if (!bytes.has(at, 2))
            return NeedMore();
        if (bytes.byte(at) != 0xFF)
            return Unknown();
        const std::int64_t marker = bytes.byte(at + 1);
        if (marker == 0xFF) { // fill byte before a marker
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        // A scan or the end before any frame header: no size to tell.
        if (marker == 0xDA || marker == 0xD9)
            return Unknown();
        if (IsFrameHeader(marker)) {
            if (!bytes.has(at, 9))
                return NeedMore();
            return Known(bytes.bigEndian(at + 7, 2), bytes.bigEndian(at + 5, 2));
        }
        if (!bytes.has(at + 2, 2))
            return NeedMore();
        const std::int64_t length = bytes.bigEndian(at + 2, 2);
        if (length < 2)
            return Unknown();
        at += 2 + static_cast<std::size_t>(length);
    }
}

PictureSizeReading PngSize(const HeaderBytes& bytes)
{
    if (!bytes.has(0, 24))
        return NeedMore();
    if (!bytes.startsWith("IHDR", 12))
        return Unknown();
    return Known(bytes.bigEndian(16, 4), bytes.bigEndian(20, 4));
}

PictureSizeReading GifSize(const HeaderBytes& bytes)
{
    if (!bytes.has(0, 10))
        return NeedMore();
    return Known(bytes.littleEndian(6, 2), bytes.littleEndian(8, 2));
}

// The first chunk behind "WEBP" says which of the three headers follows.
PictureSizeReading WebpSize(const HeaderBytes& bytes)
{
    if (!bytes.has(0, 30))
        return NeedMore();
    if (bytes.startsWith("VP8 ", 12)) {
        // Behind the frame tag, the start code, then 14 bits of width and of height.
        if (!bytes.startsWith("\x9D\x01\x2A", 23))
            return Unknown();
        return Known(bytes.littleEndian(26, 2) & 0x3FFF, bytes.littleEndian(28, 2) & 0x3FFF);
    }
    if (bytes.startsWith("VP8L", 12)) {
        if (bytes.byte(20) != 0x2F)
            return Unknown();
        const std::int64_t bits = bytes.littleEndian(21, 4);
        return Known((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    }
    if (bytes.startsWith("VP8X", 12))
        return Known(bytes.littleEndian(24, 3) + 1, bytes.littleEndian(27, 3) + 1);
    return Unknown();
}

} // namespace

PictureSizeReading ReadPictureSize(std::string_view leadingBytes)
{
    using namespace std::string_view_literals;
    const HeaderBytes bytes(leadingBytes);
    // Too few bytes to tell the kind: a start of any of them may still follow.
    if (leadingBytes.size() < 12)
        return NeedMore();
    if (bytes.startsWith("\xFF\xD8\xFF"sv))
        return JpegSize(bytes);
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"sv))
        return PngSize(bytes);
    if (bytes.startsWith("GIF87a"sv) || bytes.startsWith("GIF89a"sv))
        return GifSize(bytes);
    if (bytes.startsWith("RIFF"sv) && bytes.startsWith("WEBP"sv, 8))
        return WebpSize(bytes);
    return Unknown();
}

std::string PictureSizeText(const PictureSize& size)
{
    return std::to_string(size.width) + "×" + std::to_string(size.height);
}

std::string TooSmallText(const PictureSize& size, const MinimumPictureSize& minimum)
{
    std::string text = "图片 " + PictureSizeText(size);
    if (minimum.height <= 0)
        return text + " 宽度小于 " + std::to_string(minimum.width);
    if (minimum.width <= 0)
        return text + " 高度小于 " + std::to_string(minimum.height);
    return text + " 小于 " + PictureSizeText({minimum.width, minimum.height});
}

} // namespace pixtrawl
