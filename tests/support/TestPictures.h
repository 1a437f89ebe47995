#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pixtrawl::testing {

using namespace std::string_literals;
using namespace std::string_view_literals;

// Bodies that begin like a picture of the named kind, padded to the size.
inline std::string PictureBody(std::string_view signature, std::size_t size, char fill = 'p')
{
    std::string body(signature);
    if (body.size() < size)
        body.append(size - body.size(), fill);
    return body;
}

// Whole pictures of the named kind and size, built as their formats have them, with the
// fill as their data (fill bytes never begin a marker).
inline std::string FakeJpeg(std::size_t size = 2000, char fill = 'j')
{
    // Start, a JFIF segment, a scan header, the scan's data, end.
    const std::string_view head = "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
                                  "\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00"sv;
    return PictureBody(head, size > head.size() + 2 ? size - 2 : head.size(), fill) + "\xFF\xD9";
}

inline std::string BigEndian32(std::size_t value)
{
    std::string bytes;
    for (int i = 3; i >= 0; --i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

inline std::string FakePng(std::size_t size = 2000)
{
    // Signature, IHDR, one IDAT chunk of fill, IEND (checksums are not looked at).
    const std::string head = "\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR"s + std::string(13, '\x01') + "crc!";
    const std::size_t data = size > head.size() + 24 ? size - head.size() - 24 : 0;
    return head + BigEndian32(data) + "IDAT" + std::string(data, 'p') + "crc!" + "\0\0\0\0IEND\xAE\x42\x60\x82"s;
}

inline std::string FakeGif(std::size_t size = 2000)
{
    // Header and screen without colour table, one image of sub-blocks of fill, trailer.
    std::string body = "GIF89a\x01\x00\x01\x00\x00\x00\x00\x2C"s + std::string(9, '\0') + "\x02";
    std::size_t left = size > body.size() + 2 ? size - body.size() - 2 : 0;
    while (left > 1) {
        const std::size_t length = std::min<std::size_t>(255, left - 1);
        body += static_cast<char>(length);
        body.append(length, 'p');
        left -= length + 1;
    }
    body += "\x00;"s;
    return body + std::string(left, '\0');
}

inline std::string FakeWebp(std::size_t size = 2000)
{
    std::string body = PictureBody("RIFF\x10\x00\x00\x00WEBPVP8 "sv, size);
    const auto riffLength = static_cast<std::uint32_t>(body.size() - 8);
    for (int i = 0; i < 4; ++i)
        body[4 + static_cast<std::size_t>(i)] = static_cast<char>((riffLength >> (8 * i)) & 0xFF);
    return body;
}

inline std::string LittleEndian(std::size_t value, int bytes)
{
    std::string text;
    for (int i = 0; i < bytes; ++i)
        text += static_cast<char>((value >> (8 * i)) & 0xFF);
    return text;
}

// Whole pictures whose headers give the size, padded to about `size` bytes. The JPEG's
// frame header comes behind a segment of `before` bytes, as behind an Exif block.
inline std::string SizedJpeg(std::size_t width, std::size_t height, std::size_t size = 2000, std::size_t before = 16)
{
    std::string head = "\xFF\xD8\xFF\xE1"s + BigEndian32(before).substr(2) + std::string(before - 2, 'e');
    // A Huffman table shares the frame headers' range of markers.
    head += "\xFF\xC4\x00\x05\x00\x00\x00"s;
    head += "\xFF\xC0\x00\x11\x08"s + BigEndian32(height).substr(2) + BigEndian32(width).substr(2) + "\x03" +
            std::string(9, '\x01');
    head += "\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00"s;
    return PictureBody(head, size > head.size() + 2 ? size - 2 : head.size(), 'j') + "\xFF\xD9";
}

inline std::string SizedPng(std::size_t width, std::size_t height, std::size_t size = 2000)
{
    std::string png = FakePng(size);
    png.replace(16, 8, BigEndian32(width) + BigEndian32(height));
    return png;
}

inline std::string SizedGif(std::size_t width, std::size_t height, std::size_t size = 2000)
{
    std::string gif = FakeGif(size);
    gif.replace(6, 4, LittleEndian(width, 2) + LittleEndian(height, 2));
    return gif;
}

// An extended WebP (VP8X) of that canvas.
inline std::string SizedWebp(std::size_t width, std::size_t height, std::size_t size = 2000)
{
    std::string webp = FakeWebp(size);
    webp.replace(12, 18,
                 "VP8X"s + LittleEndian(10, 4) + std::string(4, '\0') + LittleEndian(width - 1, 3) +
                     LittleEndian(height - 1, 3));
    return webp;
}

inline constexpr std::string_view HtmlPage =
    "<!DOCTYPE html><html><head><title>登录</title></head><body>请先登录</body></html>";

// A whole MP4 of about the size: an "ftyp" box and an "mdat" box of fill.
inline std::string FakeMp4(std::size_t size = 4000)
{
    const std::string ftyp = BigEndian32(24) + "ftypisom" + BigEndian32(0x200) + "isomiso2";
    const std::size_t data = size > ftyp.size() + 8 ? size - ftyp.size() - 8 : 0;
    return ftyp + BigEndian32(data + 8) + "mdat" + std::string(data, 'v');
}

} // namespace pixtrawl::testing
