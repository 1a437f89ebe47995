#include "TestPictures.h"
#include "download/PictureSignature.h"

#include <gtest/gtest.h>

#include <string>

namespace pixtrawl {
namespace {

using namespace std::literals;
using testing::PictureBody;

struct SignatureCase {
    const char* name;
    std::string bytes;
    bool picture;
};

std::string BmpHeader(std::uint32_t infoSize)
{
    std::string bytes = "BM"s + std::string(12, '\0');
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((infoSize >> (8 * i)) & 0xFF);
    return bytes + std::string(20, '\0');
}

std::string Ftyp(std::string_view brand)
{
    return "\x00\x00\x00\x1C"s + "ftyp" + std::string(brand) + std::string(16, '\0');
}

TEST(PictureSignature, tellsPicturesFromOtherBodiesByTheirLeadingBytes)
{
    const SignatureCase cases[] = {
        {"jpeg", testing::FakeJpeg(64), true},
        {"png", testing::FakePng(64), true},
        {"gif87a", PictureBody("GIF87a", 64), true},
        {"gif89a", testing::FakeGif(64), true},
        {"webp", testing::FakeWebp(64), true},
        {"bmp", BmpHeader(40), true},
        {"bmp v5", BmpHeader(124), true},
        {"avif", Ftyp("avif"), true},
        {"heic", Ftyp("heic"), true},
        {"heif mif1", Ftyp("mif1"), true},
        {"ico", PictureBody("\x00\x00\x01\x00\x01\x00"sv, 64), true},
        {"cur", PictureBody("\x00\x00\x02\x00\x02\x00"sv, 64), true},
        {"tiny gif, complete", "GIF89a\x01\x00\x01\x00"s, true},
        {"html page", std::string(testing::HtmlPage), false},
        {"json error", R"({"code":403,"msg":"forbidden"})", false},
        {"empty body", "", false},
        {"text that begins with BM", "BMW and other brands of cars, listed here", false},
        {"mp4 video", Ftyp("isom"), false},
        {"riff wave audio", PictureBody("RIFF\x10\x00\x00\x00WAVEfmt "sv, 64), false},
        {"icon with no image", PictureBody("\x00\x00\x01\x00\x00\x00"sv, 64), false},
        {"png signature cut off", "\x89PNG\r\n"s, false},
        {"jpeg marker without the third byte", "\xFF\xD8"s, false},
    };
    for (const SignatureCase& c : cases)
        EXPECT_EQ(LooksLikePicture(c.bytes), c.picture) << c.name;
}

TEST(PictureSignature, needsNoMoreThanTheAnnouncedLeadingBytes)
{
    for (const std::string& body : {testing::FakeJpeg(100), BmpHeader(40), Ftyp("avif"), testing::FakeWebp(100)})
        EXPECT_TRUE(LooksLikePicture(std::string_view(body).substr(0, PictureSignatureBytes)));
}

} // namespace
} // namespace pixtrawl
