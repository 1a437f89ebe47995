#include "download/PictureSize.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

namespace pixtrawl {
namespace {

using namespace std::string_literals;
using State = PictureSizeReading::State;

struct SizeCase {
    const char* name;
    std::string bytes;
    State state;
    PictureSize size;
};

// A lossy WebP: the frame tag, the start code, then 14 bits per side (the top two scale).
std::string LossyWebp(std::uint16_t width, std::uint16_t height)
{
    return "RIFF\x40\x00\x00\x00WEBPVP8 \x30\x00\x00\x00"s + "\x10\x02\x00\x9D\x01\x2A"s +
           testing::LittleEndian(width | 0x4000, 2) + testing::LittleEndian(height | 0xC000, 2) + std::string(20, 'v');
}

// A lossless WebP: the signature byte, then width - 1 and height - 1 in 14 bits each.
std::string LosslessWebp(std::uint32_t width, std::uint32_t height)
{
    return "RIFF\x40\x00\x00\x00WEBPVP8L\x30\x00\x00\x00\x2F"s +
           testing::LittleEndian((width - 1) | ((height - 1) << 14), 4) + std::string(20, 'v');
}

TEST(PictureSize, readsTheSizeFromEachKindsHeaderOrSaysWhatIsMissing)
{
    const std::string jpeg = testing::SizedJpeg(640, 480);
    const std::string jpegBehindExif = testing::SizedJpeg(3000, 2000, 80'000, 65'000);
    const std::string png = testing::SizedPng(800, 600);
    const SizeCase cases[] = {
        {"jpeg", jpeg, State::Known, {640, 480}},
        {"jpeg behind a long segment", jpegBehindExif, State::Known, {3000, 2000}},
        {"jpeg cut inside the long segment", jpegBehindExif.substr(0, 40'000), State::NeedMore, {}},
        {"jpeg cut inside its frame header", jpeg.substr(0, 34), State::NeedMore, {}},
        {"jpeg without frame header before its scan", testing::FakeJpeg(), State::Unknown, {}},
        {"jpeg with fill bytes before the frame header",
         "\xFF\xD8\xFF\xFF\xFF\xC2\x00\x11\x08\x00\x20\x00\x40\x03"s + std::string(20, '\x01'),
         State::Known,
         {64, 32}},
        {"jpeg whose segment is not behind a marker",
         "\xFF\xD8\xFF\xE0\x00\x04"s + "ab\x00\xC0\x00\x11"s + std::string(20, 'x'),
         State::Unknown,
         {}},
        {"png", png, State::Known, {800, 600}},
        {"png cut before its size", png.substr(0, 20), State::NeedMore, {}},
        {"png without IHDR first", "\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIDAT"s + std::string(20, 'p'), State::Unknown, {}},
        {"gif", testing::SizedGif(1, 60000), State::Known, {1, 60000}},
        {"gif of eight bytes", testing::SizedGif(5, 5).substr(0, 8), State::NeedMore, {}},
        {"webp extended", testing::SizedWebp(16383, 1), State::Known, {16383, 1}},
        {"webp lossy", LossyWebp(750, 1000), State::Known, {750, 1000}},
        {"webp lossless", LosslessWebp(1, 16384), State::Known, {1, 16384}},
        {"webp without a known chunk", testing::FakeWebp(), State::Unknown, {}},
        {"webp cut before its size", LossyWebp(750, 1000).substr(0, 28), State::NeedMore, {}},
        {"html", std::string(testing::HtmlPage), State::Unknown, {}},
        {"nothing yet", "", State::NeedMore, {}},
    };
    for (const SizeCase& c : cases) {
        const PictureSizeReading reading = ReadPictureSize(c.bytes);
        EXPECT_EQ(reading.state, c.state) << c.name;
        if (c.state == State::Known) {
            EXPECT_EQ(reading.size, c.size) << c.name;
        }
    }
}

TEST(PictureSize, aBoundOfZeroLeavesItsSideFree)
{
    const MinimumPictureSize square{300, 300};
    EXPECT_TRUE(square.admits({300, 300}));
    EXPECT_FALSE(square.admits({299, 300}));
    EXPECT_FALSE(square.admits({300, 299}));
    const MinimumPictureSize tall{0, 500};
    EXPECT_TRUE(tall.admits({1, 500}));
    EXPECT_FALSE(tall.admits({5000, 499}));
    EXPECT_FALSE(MinimumPictureSize{}.bounds());
    EXPECT_TRUE(MinimumPictureSize{}.admits({0, 0}));
    EXPECT_EQ(TooSmallText({120, 90}, square), "图片 120×90 小于 300×300");
    EXPECT_EQ(TooSmallText({800, 90}, tall), "图片 800×90 高度小于 500");
    EXPECT_EQ(TooSmallText({20, 900}, {100, 0}), "图片 20×900 宽度小于 100");
}

} // namespace
} // namespace pixtrawl
