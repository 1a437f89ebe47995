#include "PictureSignature.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace pixtrawl {
namespace {

std::uint32_t LittleEndian32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint16_t LittleEndian16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

bool StartsWith(std::string_view bytes, std::string_view prefix, std::size_t at = 0)
{
    return bytes.size() >= at + prefix.size() && bytes.substr(at, prefix.size()) == prefix;
}

// "BM" alone is too weak (a text may begin with it): the info header that follows the
// 14-byte file header has one of a few known sizes.
bool IsBmp(std::string_view bytes)
{
    if (!StartsWith(bytes, "BM") || bytes.size() < 18)
        return false;
    const std::uint32_t infoSize = LittleEndian32(bytes, 14);
    return infoSize == 12 || infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 || infoSize == 108 ||
           infoSize == 124;
}

// ISO base media file: a "ftyp" box first, with a picture brand as major brand.
bool IsAvifOrHeif(std::string_view bytes)
{
    if (!StartsWith(bytes, "ftyp", 4) || bytes.size() < 12)
        return false;
    static constexpr std::array<std::string_view, 10> Brands = {"avif", "avis", "heic", "heix", "hevc",
                                                                "hevx", "heim", "heis", "mif1", "msf1"};
    const std::string_view brand = bytes.substr(8, 4);
    for (std::string_view known : Brands) {
        if (brand == known)
            return true;
    }
    return false;
}

// ICO and CUR: reserved 0, type 1 or 2, at least one image.
bool IsIcon(std::string_view bytes)
{
    if (bytes.size() < 6 || LittleEndian16(bytes, 0) != 0)
        return false;
    const std::uint16_t type = LittleEndian16(bytes, 2);
    return (type == 1 || type == 2) && LittleEndian16(bytes, 4) != 0;
}

// Reads a body byte by byte from front to back, a chunk at a time.
class BodyCursor final {
public:
    BodyCursor(std::int64_t size, const BodyReader& read) : m_size(size), m_read(read) {}

    // The byte at the position, or -1 beyond the end.
    int at(std::int64_t position)
    {
        if (position < 0 || position >= m_size)
            return -1;
        if (position < m_chunkStart || position >= m_chunkStart + static_cast<std::int64_t>(m_chunk.size())) {
            m_chunkStart = position;
            m_chunk = m_read(position, ChunkBytes);
            if (m_chunk.empty())
                return -1;
        }
        return static_cast<unsigned char>(m_chunk[static_cast<std::size_t>(position - m_chunkStart)]);
    }
    std::int64_t bigEndian(std::int64_t position, int bytes)
    {
        std::int64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            const int byte = at(position + i);
            if (byte < 0)
                return -1;
            value = (value << 8) | byte;
        }
        return value;
    }

private:
    static constexpr std::size_t ChunkBytes = 64 * 1024;
    std::int64_t m_size;
    const BodyReader& m_read;
    std::string m_chunk;
    std::int64_t m_chunkStart = 0;
};

// A JPEG's segments, walked from its start: whole when the end marker comes behind the
// picture's data. Thumbnails inside the segments are stepped over; what follows the end
// marker (a trailer, a motion photo's video) does not matter.
bool JpegIsWhole(BodyCursor& body)
{
    std::int64_t at = 2;
    for (;;) {
        if (body.at(at) != 0xFF)
            return false;
        while (body.at(at + 1) == 0xFF) // fill bytes before a marker
            ++at;
        const int marker = body.at(at + 1);
        if (marker == 0xD9)
            return true;
        if (marker < 0)
            return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const std::int64_t length = body.bigEndian(at + 2, 2);
        if (length < 2)
            return false;
        at += 2 + length;
        if (marker != 0xDA)
            continue;
        // Behind a scan's header its data runs to the next marker that is not a stuffed
        // 0xFF or a restart.
        for (int byte = body.at(at); byte >= 0; byte = body.at(++at)) {
            if (byte != 0xFF)
                continue;
            const int next = body.at(at + 1);
            if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7))
                break;
        }
    }
}

// A PNG's chunks, walked from behind its signature up to the IEND chunk.
bool PngIsWhole(BodyCursor& body, std::int64_t size)
{
    for (std::int64_t at = 8; at + 12 <= size;) {
        const std::int64_t length = body.bigEndian(at, 4);
        const std::int64_t type = body.bigEndian(at + 4, 4);
        if (length < 0 || type < 0)
            return false;
        at += 12 + length;
        if (type == 0x49454E44) // "IEND"
            return at <= size;
    }
    return false;
}

// A GIF's blocks, walked from its screen descriptor up to the trailer.
bool GifIsWhole(BodyCursor& body)
{
    auto colourTableBytes = [](int flags) { return (flags & 0x80) ? 3 * (2 << (flags & 0x07)) : 0; };
    auto skipSubBlocks = [&body](std::int64_t at) {
        for (int length = body.at(at); length > 0; length = body.at(at))
            at += 1 + length;
        return body.at(at) == 0 ? at + 1 : -1;
    };
    std::int64_t at = 13 + colourTableBytes(body.at(10));
    for (;;) {
        switch (body.at(at)) {
        case 0x3B: return true;
        case 0x21: at = skipSubBlocks(at + 2); break;
        case 0x2C: {
            const int flags = body.at(at + 9);
            if (flags < 0)
                return false;
            at = skipSubBlocks(at + 10 + colourTableBytes(flags) + 1);
            break;
        }
        default: return false;
        }
        if (at < 0)
            return false;
    }
}

// Every top-level box of an ISO base media file ends within the body, and the last one
// at its end.
bool BoxesAreWhole(std::int64_t size, const BodyReader& read)
{
    std::int64_t at = 0;
    for (int box = 0; box < 100'000 && at < size; ++box) {
        const std::string header = read(at, 16);
        if (header.size() < 8)
            return false;
        std::uint64_t length = 0;
        for (int i = 0; i < 4; ++i)
            length = (length << 8) | static_cast<unsigned char>(header[static_cast<std::size_t>(i)]);
        if (length == 0) // the box runs to the end of the file
            return true;
        if (length == 1) {
            if (header.size() < 16)
                return false;
            length = 0;
            for (int i = 8; i < 16; ++i)
                length = (length << 8) | static_cast<unsigned char>(header[static_cast<std::size_t>(i)]);
        }
        if (length < 8 || length > static_cast<std::uint64_t>(size - at))
            return false;
        at += static_cast<std::int64_t>(length);
    }
    return at == size;
}

// Every image that an icon's directory names lies within the body.
bool IconImagesAreWhole(std::int64_t size, const BodyReader& read)
{
    const std::string head = read(0, 6);
    if (head.size() < 6)
        return false;
    const std::size_t count = LittleEndian16(head, 4);
    const std::string directory = read(6, count * 16);
    if (directory.size() < count * 16)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t bytes = LittleEndian32(directory, i * 16 + 8);
        const std::uint64_t offset = LittleEndian32(directory, i * 16 + 12);
        if (offset + bytes > static_cast<std::uint64_t>(size))
            return false;
    }
    return true;
}

} // namespace

bool IsWholePicture(std::int64_t size, const BodyReader& read)
{
    using namespace std::string_view_literals;
    const std::string head = read(0, PictureSignatureBytes);
    if (size <= 0 || !LooksLikePicture(head))
        return false;
    BodyCursor body(size, read);
    if (StartsWith(head, "\xFF\xD8\xFF"sv))
        return JpegIsWhole(body);
    if (StartsWith(head, "\x89PNG\r\n\x1A\n"sv))
        return PngIsWhole(body, size);
    if (StartsWith(head, "GIF8"sv))
        return GifIsWhole(body);
    if (StartsWith(head, "RIFF"sv))
        return head.size() >= 8 && static_cast<std::int64_t>(LittleEndian32(head, 4)) + 8 <= size;
    if (IsBmp(head))
        return LittleEndian32(head, 2) <= static_cast<std::uint64_t>(size);
    if (IsAvifOrHeif(head))
        return BoxesAreWhole(size, read);
    return IconImagesAreWhole(size, read);
}

bool LooksLikePicture(std::string_view bytes)
{
    using namespace std::string_view_literals;
    return StartsWith(bytes, "\xFF\xD8\xFF"sv) || StartsWith(bytes, "\x89PNG\r\n\x1A\n"sv) ||
           StartsWith(bytes, "GIF87a"sv) || StartsWith(bytes, "GIF89a"sv) ||
           (StartsWith(bytes, "RIFF"sv) && StartsWith(bytes, "WEBP"sv, 8)) || IsBmp(bytes) || IsAvifOrHeif(bytes) ||
           IsIcon(bytes);
}

PictureFormat PictureFormatOf(std::string_view bytes)
{
    using namespace std::string_view_literals;
    if (!LooksLikePicture(bytes))
        return PictureFormat::Unknown;
    if (StartsWith(bytes, "\xFF\xD8\xFF"sv))
        return PictureFormat::Jpeg;
    if (StartsWith(bytes, "\x89PNG"sv))
        return PictureFormat::Png;
    if (StartsWith(bytes, "GIF8"sv))
        return PictureFormat::Gif;
    if (StartsWith(bytes, "RIFF"sv))
        return PictureFormat::WebP;
    if (IsBmp(bytes))
        return PictureFormat::Bmp;
    if (IsAvifOrHeif(bytes)) {
        // The major brand, then the compatible ones as far as the leading bytes and the
        // ftyp box reach (the minor version stands between them).
        const std::size_t boxEnd = std::min<std::size_t>(bytes.size(), BigEndian32(bytes, 0));
        for (std::size_t at = 8; at + 4 <= boxEnd; at += at == 8 ? 8 : 4) {
            const std::string_view brand = bytes.substr(at, 4);
            if (brand == "avif" || brand == "avis")
                return PictureFormat::Avif;
        }
        return PictureFormat::Heic;
    }
    return PictureFormat::Icon;
}

namespace {

bool IsMp4(std::string_view bytes) { return StartsWith(bytes, "ftyp", 4) && !IsAvifOrHeif(bytes); }

bool IsMatroska(std::string_view bytes)
{
    using namespace std::string_view_literals;
    return StartsWith(bytes, "\x1A\x45\xDF\xA3"sv);
}

} // namespace

bool LooksLike(BodyKind kind, std::string_view leadingBytes)
{
    if (kind == BodyKind::Picture)
        return LooksLikePicture(leadingBytes);
    return IsMp4(leadingBytes) || IsMatroska(leadingBytes);
}

bool IsWhole(BodyKind kind, std::int64_t size, const BodyReader& read)
{
    if (kind == BodyKind::Picture)
        return IsWholePicture(size, read);
    const std::string head = read(0, PictureSignatureBytes);
    if (size <= 0 || !LooksLike(kind, head))
        return false;
    return IsMatroska(head) || BoxesAreWhole(size, read);
}

} // namespace pixtrawl
