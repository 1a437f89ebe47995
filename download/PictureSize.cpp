#include "PictureSize.h"

#include "PictureSignature.h"

#include <optional>
#include <vector>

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

// An ISO box: its type and where its contents begin and end.
struct Box {
    std::string_view type;
    std::size_t contents = 0;
    std::size_t end = 0;
};

// The boxes from begin to end, in order; false when one reaches past the bytes at hand
// (or past end), and the walk stops there.
template <typename Visit>
bool ForEachBox(const HeaderBytes& bytes, std::string_view raw, std::size_t begin, std::size_t end, Visit visit)
{
    for (std::size_t at = begin; at < end;) {
        if (!bytes.has(at, 8))
            return false;
        std::int64_t size = bytes.bigEndian(at, 4);
        std::size_t header = 8;
        if (size == 1) {
            if (!bytes.has(at, 16))
                return false;
            size = bytes.bigEndian(at + 8, 8);
            header = 16;
        }
        if (size < static_cast<std::int64_t>(header) || static_cast<std::uint64_t>(size) > end - at)
            return false;
        const Box box{raw.substr(at + 4, 4), at + header, at + static_cast<std::size_t>(size)};
        if (!visit(box))
            return true;
        at = box.end;
    }
    return true;
}

// AVIF and HEIC: the primary item's "ispe" property in the "meta" box, turned by its
// "irot" property.
PictureSizeReading HeifSize(const HeaderBytes& bytes, std::string_view raw)
{
    std::optional<Box> meta;
    ForEachBox(bytes, raw, 0, raw.size(), [&](const Box& box) {
        if (box.type == "meta")
            meta = box;
        return !meta;
    });
    // The leading bytes do not tell where the file ends: the box may still come.
    if (!meta)
        return NeedMore();
    // A full box: version and flags before its children.
    std::int64_t primary = -1;
    std::vector<Box> properties;
    std::optional<Box> associations;
    ForEachBox(bytes, raw, meta->contents + 4, meta->end, [&](const Box& box) {
        // Version 0 names the item in 16 bits, later ones in 32.
        if (box.type == "pitm" && bytes.has(box.contents, 6)) {
            const bool wide = bytes.byte(box.contents) != 0;
            if (!wide || bytes.has(box.contents, 8))
                primary = bytes.bigEndian(box.contents + 4, wide ? 4 : 2);
        }
        if (box.type == "iprp") {
            ForEachBox(bytes, raw, box.contents, box.end, [&](const Box& inner) {
                if (inner.type == "ipco")
                    ForEachBox(bytes, raw, inner.contents, inner.end, [&](const Box& property) {
                        properties.push_back(property);
                        return true;
                    });
                if (inner.type == "ipma")
                    associations = inner;
                return true;
            });
        }
        return true;
    });
    if (!associations || !bytes.has(associations->contents, 8))
        return Unknown();
    const bool wideIds = bytes.byte(associations->contents) >= 1;
    const bool wideIndexes = (bytes.bigEndian(associations->contents + 1, 3) & 1) != 0;
    std::int64_t entries = bytes.bigEndian(associations->contents + 4, 4);
    std::size_t at = associations->contents + 8;
    std::optional<PictureSize> size;
    bool turned = false;
    for (; entries > 0; --entries) {
        const std::size_t idBytes = wideIds ? 4 : 2;
        if (at + idBytes + 1 > associations->end)
            break;
        const std::int64_t item = bytes.bigEndian(at, static_cast<int>(idBytes));
        const std::int64_t count = bytes.byte(at + idBytes);
        at += idBytes + 1;
        for (std::int64_t i = 0; i < count && at + (wideIndexes ? 2 : 1) <= associations->end; ++i) {
            const std::int64_t index = wideIndexes ? bytes.bigEndian(at, 2) & 0x7FFF : bytes.byte(at) & 0x7F;
            at += wideIndexes ? 2 : 1;
            // The first item stands for the picture when no primary one is named.
            if (item != primary && (primary >= 0 || size))
                continue;
            if (index < 1 || index > static_cast<std::int64_t>(properties.size()))
                continue;
            const Box& property = properties[static_cast<std::size_t>(index - 1)];
            if (property.type == "ispe" && bytes.has(property.contents, 12))
                size =
                    PictureSize{bytes.bigEndian(property.contents + 4, 4), bytes.bigEndian(property.contents + 8, 4)};
            if (property.type == "irot" && bytes.has(property.contents, 1))
                turned = (bytes.byte(property.contents) & 1) != 0;
        }
    }
    if (!size)
        return Unknown();
    return turned ? Known(size->height, size->width) : Known(size->width, size->height);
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
    if (const PictureFormat format = PictureFormatOf(leadingBytes);
        format == PictureFormat::Avif || format == PictureFormat::Heic)
        return HeifSize(bytes, leadingBytes);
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
