/*
 * Builds byte strings that open with a picture kind's signature and are padded with a fill
 * character to a chosen length, plus an HTML page body, for download tests to serve and compare
 * against.
 */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pixtrawl::testing {

using namespace std::string_view_literals;

// Bodies that begin like a picture of the named kind, padded to the size.
inline std::string PictureBody(std::string_view signature, std::size_t size, char fill = 'p')
{
    std::string body(signature);
    // A signature longer than size is returned whole and never cut, so the result is at least as
    // long as the signature.
    if (body.size() < size)
        body.append(size - body.size(), fill);
    return body;
}

inline std::string FakeJpeg(std::size_t size = 2000, char fill = 'j')
{
    // The sv literal keeps the embedded zero bytes; built from a plain char pointer, the signature
    // would end at the first zero.
    return PictureBody("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00"sv, size, fill);
}
inline std::string FakePng(std::size_t size = 2000)
{
    return PictureBody("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR"sv, size);
}
inline std::string FakeGif(std::size_t size = 2000) { return PictureBody("GIF89a", size); }
inline std::string FakeWebp(std::size_t size = 2000) { return PictureBody("RIFF\x10\x00\x00\x00WEBPVP8 "sv, size); }

inline constexpr std::string_view HtmlPage =
    "<!DOCTYPE html><html><head><title>登录</title></head><body>请先登录</body></html>";

} // namespace pixtrawl::testing
