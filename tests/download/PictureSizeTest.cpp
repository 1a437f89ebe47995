/*
 * Checks ReadPictureSize, which reads a picture's width and height from its header. It reports
 * Known, NeedMore while the header is still incomplete, or Unknown when the bytes cannot yield a
 * size, for JPEG, PNG, GIF, WebP, and ISO-box formats such as AVIF and HEIC. Builders assemble
 * WebP and AVIF headers field by field so that cases can hit scale bits, a thumbnail listed before
 * the primary item, and rotation. Another test feeds every prefix of an AVIF to show the state
 * changes from NeedMore to Known once and never back. A further test checks MinimumPictureSize
 * bounds and the text TooSmallText gives for a rejected size.
 */
#include "download/PictureSize.h"

#include "EncodedPictures.h"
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
    // Compared only when state is Known; the other rows leave it empty.
    PictureSize size;
};

// A lossy WebP: the frame tag, the start code, then 14 bits per side (the top two scale).
std::string LossyWebp(std::uint16_t width, std::uint16_t height)
{
    // The scale bits are set on both sides, yet the row expects 750×1000, so the reader must mask
    // them off.
    return "RIFF\x40\x00\x00\x00WEBPVP8 \x30\x00\x00\x00"s + "\x10\x02\x00\x9D\x01\x2A"s +
           testing::LittleEndian(width | 0x4000, 2) + testing::LittleEndian(height | 0xC000, 2) + std::string(20, 'v');
}

// A lossless WebP: the signature byte, then width - 1 and height - 1 in 14 bits each.
std::string LosslessWebp(std::uint32_t width, std::uint32_t height)
{
    // LosslessWebp(1, 16384) stores 0 and 16383 << 14, the largest value 14 bits hold, so the
    // reader must add one back to each side.
    return "RIFF\x40\x00\x00\x00WEBPVP8L\x30\x00\x00\x00\x2F"s +
           testing::LittleEndian((width - 1) | ((height - 1) << 14), 4) + std::string(20, 'v');
}

std::string IsoBox(std::string_view type, const std::string& contents)
{
    // The size counts the 8-byte header itself: IsoBox("mdat", "data") announces 12.
    return testing::BigEndian32(8 + contents.size()) + std::string(type) + contents;
}

// An AVIF header whose thumbnail (item 2, 10×5) is listed before the primary item 1
// (100×50, turned a quarter when asked).
std::string AvifHeader(bool turned)
{
    const std::string fullBox = "\0\0\0\0"s;
    // Property indices follow this order: 1 is the 10×5 ispe, 2 the 100×50 ispe, 3 the irot.
    const std::string properties = IsoBox("ispe", fullBox + testing::BigEndian32(10) + testing::BigEndian32(5)) +
                                   IsoBox("ispe", fullBox + testing::BigEndian32(100) + testing::BigEndian32(50)) +
                                   IsoBox("irot", "\x01"s);
    // Entries: item 2 with property 1; item 1 with properties 2 and 3 (the top bit: essential).
    const std::string associations = fullBox + testing::BigEndian32(2) + "\x00\x02\x01\x01"s + "\x00\x01"s +
                                     (turned ? "\x02\x82\x83"s : "\x01\x82"s);
    // pitm names item 1 as primary; picking the first ispe listed instead would give the
    // thumbnail's 10×5.
    const std::string meta = IsoBox(
        "meta", fullBox + IsoBox("hdlr", fullBox + std::string(20, '\0')) + IsoBox("pitm", fullBox + "\x00\x01"s) +
                    IsoBox("iprp", IsoBox("ipco", properties) + IsoBox("ipma", associations)));
    // The meta box precedes mdat here; the "pictures come before its meta box" row reverses that
    // order and must stay NeedMore.
    return IsoBox("ftyp", "avif"s + "\0\0\0\0"s + "mif1miaf") + meta + IsoBox("mdat", "data");
}

TEST(PictureSize, readsTheSizeFromEachKindsHeaderOrSaysWhatIsMissing)
{
    const std::string avif = testing::EncodedPicture(testing::Encoded::Avif, 123, 45);
    const std::string jpeg = testing::SizedJpeg(640, 480);
    const std::string jpegBehindExif = testing::SizedJpeg(3000, 2000, 80'000, 65'000);
    const std::string png = testing::SizedPng(800, 600);
    // The long-segment JPEG cut at 40'000 must be NeedMore rather than Unknown, since its frame
    // header may still follow. The JPEG whose declared segment length doesn't land on a marker
    // must be Unknown, and an empty body is NeedMore.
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
        {"avif", avif, State::Known, {123, 45}},
        {"heic", testing::EncodedPicture(testing::Encoded::Heic, 64, 200), State::Known, {64, 200}},
        {"avif of its primary item, not its thumbnail", AvifHeader(false), State::Known, {100, 50}},
        {"avif turned a quarter", AvifHeader(true), State::Known, {50, 100}},
        {"avif cut inside its meta box", AvifHeader(false).substr(0, 60), State::NeedMore, {}},
        {"avif whose pictures come before its meta box",
         IsoBox("ftyp", "avif\0\0\0\0"s) + "\0\0\x03\xE8mdat"s + std::string(40, 'd'),
         State::NeedMore,
         {}},
        {"html", std::string(testing::HtmlPage), State::Unknown, {}},
        {"nothing yet", "", State::NeedMore, {}},
    };
    for (const SizeCase& c : cases) {
        const PictureSizeReading reading = ReadPictureSize(c.bytes);
        EXPECT_EQ(reading.state, c.state) << c.name;
        // The size is compared only for Known rows, since NeedMore and Unknown carry no size.
        if (c.state == State::Known) {
            EXPECT_EQ(reading.size, c.size) << c.name;
        }
    }
}

TEST(PictureSize, aBoundOfZeroLeavesItsSideFree)
{
    // Both sides must reach 300: one pixel short on either side is refused.
    const MinimumPictureSize square{300, 300};
    EXPECT_TRUE(square.admits({300, 300}));
    EXPECT_FALSE(square.admits({299, 300}));
    EXPECT_FALSE(square.admits({300, 299}));
    // A zero width bound admits any width, so only the height of 500 decides.
    const MinimumPictureSize tall{0, 500};
    EXPECT_TRUE(tall.admits({1, 500}));
    EXPECT_FALSE(tall.admits({5000, 499}));
    // A default bound limits nothing and admits even 0×0.
    EXPECT_FALSE(MinimumPictureSize{}.bounds());
    EXPECT_TRUE(MinimumPictureSize{}.admits({0, 0}));
    // With both sides bounded the text gives the whole minimum; with one side bounded it names
    // only that side.
    EXPECT_EQ(TooSmallText({120, 90}, square), "图片 120×90 小于 300×300");
    EXPECT_EQ(TooSmallText({800, 90}, tall), "图片 800×90 高度小于 500");
    EXPECT_EQ(TooSmallText({20, 900}, {100, 0}), "图片 20×900 宽度小于 100");
}

} // namespace
} // namespace pixtrawl

namespace pixtrawl {
namespace {

TEST(PictureSize, everyStartOfAnAvifNeedsMoreUntilItsMetaBoxIsWholeAndThenTellsItsSize)
{
    const std::string avif = testing::EncodedPicture(testing::Encoded::Avif, 77, 33);
    std::size_t firstKnown = 0;
    // Runs from length 0 up to and including the full size, so the empty prefix and the whole file
    // are both read.
    for (std::size_t length = 0; length <= avif.size(); ++length) {
        const PictureSizeReading reading = ReadPictureSize(std::string_view(avif).substr(0, length));
        if (reading.state == PictureSizeReading::State::Known) {
            EXPECT_EQ(reading.size, (PictureSize{77, 33})) << length;
            // Keeps the first length that gave Known; 0 can mean "none yet" because an empty body
            // is never Known.
            firstKnown = firstKnown == 0 ? length : firstKnown;
        } else {
            EXPECT_EQ(reading.state, PictureSizeReading::State::NeedMore) << length;
            // Fails if any shorter prefix was already Known, which would mean the state went back
            // from Known to NeedMore.
            EXPECT_EQ(firstKnown, 0u) << "known at " << firstKnown << ", then not at " << length;
        }
    }
    // The size must become known after more than the first 12 bytes and before the file ends, so
    // it comes from a header rather than from the whole file.
    EXPECT_GT(firstKnown, 12u);
    EXPECT_LT(firstKnown, avif.size());
}

} // namespace
} // namespace pixtrawl
