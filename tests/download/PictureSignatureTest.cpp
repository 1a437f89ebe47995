/*
 * Checks the picture-detection functions on bodies built in the test. LooksLikePicture must tell
 * pictures of each supported kind from pages, error replies, other media and near misses, and must
 * decide from the first PictureSignatureBytes bytes alone. IsWholePicture reads a body through a
 * callback over a string and must accept it only when it reaches the end its format promises.
 * PictureFormatOf must name the format from the leading bytes. Small builders assemble BMP, ftyp,
 * icon and AVIF bytes so that each case shows which field a check depends on.
 */
#include "TestPictures.h"
#include "download/PictureSignature.h"

#include <gtest/gtest.h>

#include <string>

namespace pixtrawl {
namespace {

using namespace std::literals;
using testing::PictureBody;

// One row of a table test: the name is streamed into the failure message, and picture is the
// verdict expected for bytes.
struct SignatureCase {
    const char* name;
    std::string bytes;
    bool picture;
};

// Puts infoSize, low byte first, at offset 14, behind "BM" and twelve zero bytes, and pads with
// twenty zeros; 40 and 124 are the two values the cases give it.
std::string BmpHeader(std::uint32_t infoSize)
{
    std::string bytes = "BM"s + std::string(12, '\0');
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((infoSize >> (8 * i)) & 0xFF);
    return bytes + std::string(20, '\0');
}

std::string Ftyp(std::string_view brand)
{
    // The leading size, 0x1C = 28, matches 4 size bytes + "ftyp" + a four-character brand + 16
    // zeros, so a brand must be four characters for the box to agree with its header.
    return "\x00\x00\x00\x1C"s + "ftyp" + std::string(brand) + std::string(16, '\0');
}

TEST(PictureSignature, tellsPicturesFromOtherBodiesByTheirLeadingBytes)
{
    // Beside one body per format, the rows are near misses that share a prefix with a picture:
    // text that starts with BM, an ftyp box with a video brand, RIFF audio rather than WEBP, an
    // icon header counting no image, and PNG or JPEG signatures cut short.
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
    // Each body is cut to exactly PictureSignatureBytes, so a detector that looks beyond that
    // prefix fails here.
    for (const std::string& body : {testing::FakeJpeg(100), BmpHeader(40), Ftyp("avif"), testing::FakeWebp(100)})
        EXPECT_TRUE(LooksLikePicture(std::string_view(body).substr(0, PictureSignatureBytes)));
}

std::string LittleEndian32(std::uint32_t value)
{
    std::string bytes;
    // Low byte first: 40 gives the bytes 0x28, 0, 0, 0.
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A bitmap whose file header announces `announced` bytes, padded to `size`.
std::string Bmp(std::uint32_t announced, std::size_t size)
{
    // Puts the announced size at offset 2 and the info size 40 at offset 14, the same offset
    // BmpHeader uses.
    std::string bytes = "BM"s + LittleEndian32(announced) + std::string(8, '\0') + LittleEndian32(40);
    return PictureBody(bytes, size, '\0');
}

// An icon with one image of 100 bytes at offset 22, padded to `size`.
std::string Icon(std::size_t size)
{
    // The image entry announces 100 bytes at offset 22, so the icon ends at 22 + 100 = 122; this
    // is why Icon(122) is whole and Icon(121) is cut.
    std::string bytes = "\x00\x00\x01\x00\x01\x00"s + std::string(8, '\x10') + LittleEndian32(100) + LittleEndian32(22);
    return PictureBody(bytes, size, 'i');
}

// An AVIF file of a ftyp box and a media box of `mediaBytes`; `announced` is what the
// media box's header says.
std::string Avif(std::uint32_t announced, std::size_t mediaBytes)
{
    // The 8 header bytes (size and "mdat") count toward mediaBytes, so mediaBytes must be at least
    // 8. Avif(1'000, 1'000) then ends exactly where its media box says it does.
    return Ftyp("avif") + testing::BigEndian32(announced) + "mdat" + std::string(mediaBytes - 8, 'm');
}

bool Whole(const std::string& body)
{
    // The reader gives an empty string for any offset at or past the end, and substr clips a read
    // that runs over the end, so IsWholePicture sees the body as it would on disk.
    return IsWholePicture(static_cast<std::int64_t>(body.size()), [&body](std::int64_t offset, std::size_t length) {
        return offset >= static_cast<std::int64_t>(body.size()) ? std::string()
                                                                : body.substr(static_cast<std::size_t>(offset), length);
    });
}

TEST(PictureSignature, aPictureIsWholeOnlyWithTheEndItsFormatPromises)
{
    const std::string jpeg = testing::FakeJpeg(10'000);
    // A thumbnail in an Exif segment carries an end marker of its own.
    const std::string thumbnail = testing::FakeJpeg(200);
    // The segment length 0x00CA = 202 counts its own two bytes plus the 200-byte thumbnail. The
    // outer picture's first two bytes are dropped because the prefix already begins with them. A
    // check that stopped at the first end marker would wrongly pass the cut at 5'000, which lies
    // behind the thumbnail.
    const std::string jpegWithThumbnail = "\xFF\xD8\xFF\xE1\x00\xCA"s + thumbnail + testing::FakeJpeg(9'800).substr(2);
    // Trailing padding or a trailer behind the end marker still counts as whole. Cutting even one
    // byte, or replacing the last JPEG byte with 0xFF, must not. The "avif whose last box runs to
    // the end" row announces 0, which the expected result treats as reaching the end of the body.
    const SignatureCase cases[] = {
        {"jpeg", jpeg, true},
        {"jpeg padded behind its end marker", jpeg + "\0\0\r\n"s, true},
        {"jpeg cut", jpeg.substr(0, 5'000), false},
        {"jpeg cut behind its thumbnail", jpegWithThumbnail.substr(0, 5'000), false},
        {"three bytes of jpeg", "\xFF\xD8\xFF"s, false},
        {"jpeg with a thumbnail", jpegWithThumbnail, true},
        {"jpeg with a trailer behind its end marker", jpeg + "<trailer>", true},
        {"jpeg whose scan data runs out", jpeg.substr(0, 9'999) + "\xFF", false},
        {"png", testing::FakePng(5'000), true},
        {"png cut before IEND", testing::FakePng(5'000).substr(0, 4'990), false},
        {"png cut inside its data", testing::FakePng(5'000).substr(0, 2'000), false},
        {"gif", testing::FakeGif(5'000), true},
        {"gif cut", testing::FakeGif(5'000).substr(0, 4'000), false},
        {"gif of one byte more", testing::FakeGif(5'001), true},
        {"gif without its trailer", testing::FakeGif(5'000).substr(0, 4'999), false},
        {"webp", testing::FakeWebp(5'000), true},
        {"webp cut", testing::FakeWebp(5'000).substr(0, 4'999), false},
        {"bmp", Bmp(3'000, 3'000), true},
        {"bmp cut", Bmp(3'000, 2'999), false},
        {"icon", Icon(122), true},
        {"icon cut", Icon(121), false},
        {"avif", Avif(1'000, 1'000), true},
        {"avif whose last box runs to the end", Avif(0, 1'000), true},
        {"avif cut", Avif(1'000, 1'000).substr(0, 900), false},
        {"html page", std::string(testing::HtmlPage), false},
    };
    for (const SignatureCase& c : cases)
        EXPECT_EQ(Whole(c.bytes), c.picture) << c.name;
}

} // namespace
} // namespace pixtrawl

namespace pixtrawl {
namespace {

TEST(PictureSignature, namesTheFormatOfTheLeadingBytes)
{
    const std::pair<std::string, PictureFormat> cases[] = {
        {testing::FakeJpeg(), PictureFormat::Jpeg},
        {testing::FakePng(), PictureFormat::Png},
        {testing::FakeGif(), PictureFormat::Gif},
        {testing::FakeWebp(), PictureFormat::WebP},
        {PictureBody("\0\0\0\x1C"
                     "ftypavif\0\0\0\0mif1miaf"sv,
                     40),
         PictureFormat::Avif},
        // An AVIF that names itself by a compatible brand only.
        {PictureBody("\0\0\0\x1C"
                     "ftypmif1\0\0\0\0miafavif"sv,
                     40),
         PictureFormat::Avif},
        {PictureBody("\0\0\0\x18"
                     "ftypheic\0\0\0\0mif1"sv,
                     40),
         PictureFormat::Heic},
        {PictureBody("\0\0\0\x18"
                     "ftypmif1\0\0\0\0heic"sv,
                     40),
         PictureFormat::Heic},
        {"<html><body>login</body></html>", PictureFormat::Unknown},
    };
    // Only the first PictureSignatureBytes bytes are passed in, and the failure message shows the
    // first 12 bytes because the cases have no names.
    for (const auto& [bytes, format] : cases)
        EXPECT_EQ(PictureFormatOf(bytes.substr(0, PictureSignatureBytes)), format) << bytes.substr(0, 12);
}

} // namespace
} // namespace pixtrawl
