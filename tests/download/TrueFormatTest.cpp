/*
 * Checks that a downloaded picture is saved under the extension its bytes show, not the one its
 * address carries. Formats the batch keeps are written as they came, and the others are converted
 * unless PictureSaving asks to keep formats. Each case serves an encoded picture from a local
 * server and runs a batch into a temporary folder. It then reads the file back to check its
 * leading bytes, size, frames, alpha and closeness to what was sent. Further cases cover list
 * numbering, originals, conversion failures and the replacement of an earlier file that has
 * another extension.
 */
#include "EncodedPictures.h"
#include "TempFolder.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "download/DownloadBatch.h"
#include "download/DownloadTexts.h"
#include "download/FileDescriptor.h"
#include "download/UrlDownloader.h"
#include "extract/CodePage.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace pixtrawl {
namespace {

using testing::CannedResponse;
using testing::Encoded;
using Entries = std::vector<std::string>;

// What a saved file holds, as its leading bytes tell.
std::string MagicOf(const std::string& bytes)
{
    // The checks run in order and the first match wins.
    if (bytes.starts_with("\xFF\xD8\xFF"))
        return "jpeg";
    if (bytes.starts_with("\x89PNG"))
        return "png";
    if (bytes.starts_with("GIF8"))
        return "gif";
    if (bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP")
        return "webp";
    // The avif brand is tested before the generic ftyp box, so only the other ftyp files fall
    // through to heif.
    if (bytes.substr(4, 8) == "ftypavif")
        return "avif";
    if (bytes.substr(4, 4) == "ftyp")
        return "heif";
    return "unknown";
}

// The sampling factors of a JPEG's luma component in its frame header: "2x2" is 4:2:0,
// "1x1" keeps every chroma sample.
std::string LumaSampling(const std::string& jpeg)
{
    // Walks the JPEG marker segments from offset 2, past the start-of-image marker. Each segment
    // is 0xFF, a marker byte and a two-byte big-endian length that counts itself but not the
    // marker, hence the step of 2 + length. The bound at + 11 < size keeps the sampling read
    // inside the string; a walk that reaches the end returns none.
    for (std::size_t at = 2; at + 11 < jpeg.size();) {
        if (static_cast<unsigned char>(jpeg[at]) != 0xFF)
            return "none";
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        const std::size_t length =
            (static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]);
        // Markers 0xC0 to 0xC2 are the baseline, extended and progressive frame headers. Their
        // byte at offset 11 follows precision, height, width, component count and component id,
        // and holds the first component's factors, so 0x22 gives 2x2 and 0x11 gives 1x1.
        if (marker >= 0xC0 && marker <= 0xC2) {
            const auto factors = static_cast<unsigned char>(jpeg[at + 11]);
            return std::to_string(factors >> 4) + "x" + std::to_string(factors & 0x0F);
        }
        at += 2 + length;
    }
    return "none";
}

class TrueFormatTest : public ::testing::Test {
protected:
    BatchResult run(const std::vector<std::string>& lines, PictureSaving saving = {},
                    PictureChoice choice = PictureChoice::AsWritten)
    {
        return runInto(m_folder, lines, saving, choice);
    }
    BatchResult runInto(const testing::TempFolder& folder, const std::vector<std::string>& lines,
                        PictureSaving saving = {}, PictureChoice choice = PictureChoice::AsWritten)
    {
        // The descriptor is opened on each call, so runInto can write into a fresh folder for each
        // table row.
        const FileDescriptor folderFd(::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        std::vector<BatchLine> batch;
        for (std::size_t i = 0; i < lines.size(); ++i)
            batch.push_back({static_cast<std::ptrdiff_t>(i), lines[i], false, false, std::nullopt});
        DownloadSettings settings;
        settings.saving = saving;
        // Only the saving part of the settings is set; all other limits keep their defaults.
        UrlDownloader downloader(settings);
        return RunDownloadBatch(downloader, batch, folderFd.get(), CodePage::utf8(), choice, ProgressFunction{});
    }
    // Registers the body at path and returns its full address, so a call can sit directly in a
    // list of lines.
    std::string serve(const std::string& path, const std::string& body)
    {
        m_server.serve(path, CannedResponse::withBody(body));
        return m_server.url(path);
    }

    testing::TestHttpServer m_server;
    testing::TempFolder m_folder;
};

// One row for each kind of arrival, giving the bytes to serve, the address they come from, and
// what a default run and a keep-format run must leave.
struct Arrival {
    const char* what;
    Encoded kind;
    const char* path; // the line's address, as the marketplace names it
    // Name under default saving, whose extension follows the bytes or the conversion and never the
    // address.
    const char* savedName;
    const char* savedMagic;
    bool sameBytes; // saved byte for byte as it came
    // Whether the batch counts this picture as converted.
    bool converted;
    // Frames the saved file decodes to; only the animated WebP has 3.
    int frames;
    bool alpha;
    const char* keptName; // with the formats kept
    // The largest mean difference from what came: a GIF has 256 colours at most.
    double tolerance = 3.0;
};

const Arrival Arrivals[] = {
    {"jpeg", Encoded::Jpeg, "/a.jpg", "0.jpg", "jpeg", true, false, 1, false, "0.jpg"},
    {"png behind a jpg name", Encoded::Png, "/b.png_q50.jpg", "0.png", "png", true, false, 1, false, "0.png"},
    {"gif", Encoded::Gif, "/c.gif", "0.gif", "gif", true, false, 1, false, "0.gif"},
    {"lossy webp", Encoded::WebpLossy, "/d.jpg_.webp", "0.jpg", "jpeg", false, true, 1, false, "0.webp"},
    {"webp with alpha", Encoded::WebpAlpha, "/e.png_.webp", "0.png", "png", false, true, 1, true, "0.webp"},
    {"animated webp", Encoded::WebpAnimated, "/f.gif_.webp", "0.gif", "gif", false, true, 3, true, "0.webp", 6.0},
    {"avif", Encoded::Avif, "/g.jpg_.avif", "0.jpg", "jpeg", false, true, 1, false, "0.avif"},
    {"heic", Encoded::Heic, "/h.jpg_.heic", "0.jpg", "jpeg", false, true, 1, false, "0.heic"},
};

TEST_F(TrueFormatTest, eachArrivalIsSavedUnderTheExtensionOfItsBytes)
{
    // A fresh folder for each row keeps the entries check down to this row's single file.
    for (const Arrival& arrival : Arrivals) {
        SCOPED_TRACE(arrival.what);
        const testing::TempFolder folder;
        // Encoded at 80 by 60, so the read-back size can be checked against it.
        const std::string sent = testing::EncodedPicture(arrival.kind, 80, 60);

        const BatchResult result = runInto(folder, {serve(arrival.path, sent)});

        // On failure, the first failure's reason is added to the message.
        ASSERT_EQ(result.saved, 1) << (result.failures.empty() ? "" : result.failures.front().reason);
        EXPECT_EQ(result.converted, arrival.converted ? 1 : 0);
        EXPECT_EQ(folder.entries(), Entries{arrival.savedName});
        const std::string saved = testing::ReadFile(folder / arrival.savedName);
        EXPECT_EQ(MagicOf(saved), arrival.savedMagic);
        // Pictures kept as they came must match byte for byte.
        if (arrival.sameBytes) {
            EXPECT_EQ(saved, sent);
        }
        // Converted files must also decode at the sent size, with the expected frame count and
        // alpha.
        const testing::ReadBack back = testing::ReadBackPicture(saved);
        EXPECT_TRUE(back.decoded);
        EXPECT_EQ(back.width, 80);
        EXPECT_EQ(back.height, 60);
        EXPECT_EQ(back.frames, arrival.frames);
        EXPECT_EQ(back.alpha, arrival.alpha);
        // High quality: the picture looks as it came.
        const double difference = testing::MeanDifference(saved, sent);
        EXPECT_GE(difference, 0);
        EXPECT_LT(difference, arrival.tolerance);
        // A converted JPEG must keep full chroma resolution: a luma factor of 1x1 rules out 4:2:0
        // subsampling.
        if (std::string_view(arrival.savedMagic) == "jpeg" && !arrival.sameBytes) {
            EXPECT_EQ(LumaSampling(saved), "1x1");
        }
    }
}

TEST_F(TrueFormatTest, keepFormatSavesEachArrivalAsItCameUnderItsTrueExtension)
{
    for (const Arrival& arrival : Arrivals) {
        SCOPED_TRACE(arrival.what);
        const testing::TempFolder folder;
        const std::string sent = testing::EncodedPicture(arrival.kind, 40, 30);

        // PictureSaving{true} sets only its first member, the switch that keeps formats here.
        // Nothing is converted, and the file takes the extension of its bytes, so the WebP
        // renditions end in .webp.
        const BatchResult result = runInto(folder, {serve(arrival.path, sent)}, PictureSaving{true});

        EXPECT_EQ(result.saved, 1);
        EXPECT_EQ(result.converted, 0);
        EXPECT_EQ(folder.entries(), Entries{arrival.keptName});
        EXPECT_EQ(testing::ReadFile(folder / arrival.keptName), sent);
    }
}

TEST_F(TrueFormatTest, aListKeepsItsNumbersWhateverExtensionsTheFilesTake)
{
    const std::vector<std::string> lines = {
        serve("/a.jpg_.webp", testing::EncodedPicture(Encoded::WebpLossy)),
        "not a picture line",
        serve("/b.png_q50.jpg", testing::EncodedPicture(Encoded::Png)),
        serve("/c.jpg", testing::EncodedPicture(Encoded::Jpeg)),
        // The same address again: a copy under its own number, converted as the first.
        m_server.url("/a.jpg_.webp"),
    };

    const BatchResult result = run(lines);

    EXPECT_EQ(m_folder.entries(), (Entries{"0.jpg", "2.png", "3.jpg", "4.jpg"}));
    EXPECT_EQ(testing::ReadFile(m_folder / "4.jpg"), testing::ReadFile(m_folder / "0.jpg"));
    EXPECT_EQ(result.saved, 4);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(result.converted, 2);
    // The repeated address reaches the server only once.
    EXPECT_EQ(m_server.requestCount("/a.jpg_.webp"), 1);
}

TEST_F(TrueFormatTest, theOriginalIsNamedByItsOwnBytes)
{
    // The original of a rendition named .jpg is a PNG; the rendition itself a WebP.
    serve("/p.png", testing::EncodedPicture(Encoded::Png));
    const std::string rendition = serve("/p.png_q50.jpg_.webp", testing::EncodedPicture(Encoded::WebpLossy));
    const std::string other = serve("/q.jpg_.webp", testing::EncodedPicture(Encoded::WebpLossy));

    // With OriginalFirst, the original for the p.png rendition is p.png, which is served here and
    // saved by its own PNG bytes as 0.png, not under the rendition's .jpg.
    const BatchResult result = run({rendition, other}, {}, PictureChoice::OriginalFirst);

    // The second has no original there: its rendition is converted.
    EXPECT_EQ(m_folder.entries(), (Entries{"0.png", "1.jpg"}));
    EXPECT_EQ(testing::ReadFile(m_folder / "0.png"), testing::EncodedPicture(Encoded::Png));
    // originals counts pictures taken from their original; converted counts the one rendition that
    // was converted.
    EXPECT_EQ(result.originals, 1);
    EXPECT_EQ(result.converted, 1);
}

TEST_F(TrueFormatTest, aPictureThatCannotBeConvertedFailsWithItsReasonAndLeavesNoFile)
{
    struct Case {
        const char* what;
        std::string body;
        std::int64_t maxPixels;
        std::string_view reason;
    };
    // The pixel bound 50 * 40 - 1 = 1999 puts a 50 by 40 picture one pixel over it. The corrupt
    // case has a bound far above its 200 by 200, so only decoding can fail.
    const Case cases[] = {
        {"corrupt webp", testing::EncodedPicture(Encoded::WebpCorrupt, 200, 200), 100'000'000, ReasonNotConverted},
        {"over the pixel bound", testing::EncodedPicture(Encoded::WebpLossy, 50, 40), 50 * 40 - 1, ReasonTooManyPixels},
        {"avif over the pixel bound", testing::EncodedPicture(Encoded::Avif, 50, 40), 50 * 40 - 1, ReasonTooManyPixels},
    };
    for (const Case& failing : cases) {
        SCOPED_TRACE(failing.what);
        const testing::TempFolder folder;
        PictureSaving saving;
        saving.maxConvertPixels = failing.maxPixels;

        const BatchResult result = runInto(folder, {serve("/x.jpg_.webp", failing.body)}, saving);

        ASSERT_EQ(result.failures.size(), 1u);
        // A reason may carry detail after its fixed text, so only the start is compared.
        EXPECT_TRUE(result.failures[0].reason.starts_with(failing.reason)) << result.failures[0].reason;
        EXPECT_EQ(result.saved, 0);
        // A failed conversion leaves nothing in the folder.
        EXPECT_EQ(folder.entries(), Entries{});
    }
}

TEST_F(TrueFormatTest, aSavedPictureReplacesTheFileItsNumberHadInAnotherFormat)
{
    // An earlier run into this folder saved line 0 as 0.jpg and line 1 as 1.png.
    testing::WriteFile(m_folder / "0.jpg", testing::FakeJpeg());
    testing::WriteFile(m_folder / "1.png", testing::FakePng());
    testing::WriteFile(m_folder / "10.jpg", testing::FakeJpeg());

    run({serve("/a.jpg", testing::EncodedPicture(Encoded::Png)), m_server.url("/missing.png")});

    // Line 1 failed: its earlier file stays; 10.jpg belongs to another number.
    EXPECT_EQ(m_folder.entries(), (Entries{"0.png", "1.png", "10.jpg"}));
}

} // namespace
} // namespace pixtrawl
