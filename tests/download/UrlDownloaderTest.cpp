/*
 * Tests UrlDownloader::downloadUrlToFile one picture at a time against a local HTTP server. A good
 * answer lands under the target name in the folder given by descriptor. Every failing case checked
 * here, whether a hostile answer, a failed write, a missing folder or a cancel, leaves no file.
 * The fixture's downloader uses ShortLimits so that stall and size bounds trip within a test; some
 * tests build downloaders with other settings. Helpers make gzip bodies, answers sent in pieces
 * with pauses, and a process-wide file size limit to bring about those failures.
 */
#include "EncodedPictures.h"
#include "TempFolder.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "HostileAnswers.h"
#include "download/DownloadTexts.h"
#include "download/FileDescriptor.h"
#include "download/PartFile.h"
#include "download/UrlDownloader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <zlib.h>

#include <csignal>
#include <thread>

namespace pixtrawl {
namespace {

using namespace std::chrono_literals;
using testing::CannedResponse;
using testing::HostileCase;
using testing::HostileCases;
using testing::Raw;
using Ending = CannedResponse::Ending;
using Status = DownloadOutcome::Status;
using Entries = std::vector<std::string>;

// Tight bounds, so that hostile answers end quickly: 2 s to connect, 300 ms as the stall limit, 5
// s in all, and 1 << 20 = 1,048,576 bytes for each picture.
DownloadSettings ShortLimits()
{
    DownloadSettings settings;
    settings.connectTimeout = 2s;
    settings.stallLimit = 300ms;
    settings.wholeTimeout = 5s;
    settings.maxPictureBytes = 1 << 20;
    return settings;
}

// The body compressed as gzip.
std::string Gzip(const std::string& body)
{
    // A windowBits of 15 + 16 makes zlib write a gzip header and trailer instead of a zlib
    // wrapper. Level 9 with memLevel 9 gives the tightest packing, which turns a zero-filled body
    // into a small one. If init fails, the result is an empty string.
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives a size the whole stream fits in, so a single Z_FINISH call finishes it,
    // and total_out then trims the buffer to what was written.
    std::string out(deflateBound(&stream, body.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The answer in small pieces with a pause after each.
CannedResponse Dripping(CannedResponse response, std::size_t pieceBytes, std::chrono::milliseconds pause)
{
    // Works on a copy taken by value, so one base answer can be dripped at different rates.
    response.pieceBytes = pieceBytes;
    response.pause = pause;
    return response;
}

class UrlDownloaderTest : public ::testing::Test {
protected:
    // Every fetch through this helper writes into m_folder by its descriptor.
    DownloadOutcome fetch(UrlDownloader& downloader, const std::string& address, const std::string& fileName)
    {
        return downloader.downloadUrlToFile(address, m_folderFd.get(), fileName);
    }

    testing::TestHttpServer m_server;
    testing::TempFolder m_folder;
    // Members initialize in declaration order, so m_folder exists when its path is opened.
    FileDescriptor m_folderFd{::open(m_folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    UrlDownloader m_downloader{ShortLimits()};
};

TEST_F(UrlDownloaderTest, savesACompletePictureUnderTheTargetNameAndNothingElse)
{
    const std::string picture = testing::FakeJpeg(100'000);
    m_server.serve("/a.jpg", CannedResponse::withBody(picture));

    // Afterwards the folder holds only 0.jpg, with no part file left beside it.
    const DownloadOutcome outcome = fetch(m_downloader, m_server.url("/a.jpg"), "0.jpg");

    EXPECT_EQ(outcome.status, Status::Saved) << outcome.reason;
    EXPECT_EQ(testing::ReadFile(m_folder / "0.jpg"), picture);
    EXPECT_EQ(m_folder.entries(), Entries{"0.jpg"});
}

TEST_F(UrlDownloaderTest, leavesNoFileBehindWhenTheDownloadFails)
{
    // A case may have no response, for addresses that are never served here. Each case must fail
    // with its exact reason and leave the folder empty, and this is checked after every case
    // rather than only at the end.
    const std::vector<HostileCase> cases = HostileCases();
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.response)
            m_server.serve(c.path, *c.response);

        const DownloadOutcome outcome = fetch(m_downloader, c.address(m_server), "3.jpg");

        EXPECT_EQ(outcome.status, Status::Failed);
        EXPECT_EQ(outcome.reason, c.reason);
        EXPECT_EQ(m_folder.entries(), Entries{});
    }
    EXPECT_EQ(m_server.requestCount("/loop.jpg"), 11); // the address and ten redirects
}

TEST_F(UrlDownloaderTest, linksPlacedUnderTheFileNamesAreNeverFollowed)
{
    testing::TempFolder outside;
    const std::string secret = outside / "secret";
    testing::WriteFile(secret, "secret");
    // The names of this process's next part files for 0.jpg follow a counter.
    const std::string probe = PartFile::freshName("0.jpg");
    const std::size_t dash = probe.rfind('-');
    const int next = std::stoi(probe.substr(dash + 1)) + 1;
    // The target name and each predicted part name are links to a file outside the folder, so a
    // write through any of them would change secret.
    std::filesystem::create_symlink(secret, m_folder / "0.jpg");
    for (int i = 0; i < 8; ++i)
        std::filesystem::create_symlink(secret,
                                        m_folder / (probe.substr(0, dash + 1) + std::to_string(next + i) + ".part"));
    m_server.serve("/a.jpg", CannedResponse::withBody(testing::FakeJpeg()));

    const DownloadOutcome outcome = fetch(m_downloader, m_server.url("/a.jpg"), "0.jpg");

    EXPECT_EQ(outcome.status, Status::Saved) << outcome.reason;
    // The secret is unchanged and 0.jpg is now a regular file holding the picture, so the link
    // itself was replaced and not written through.
    EXPECT_EQ(testing::ReadFile(secret), "secret");
    EXPECT_FALSE(std::filesystem::is_symlink(m_folder / "0.jpg"));
    EXPECT_EQ(testing::ReadFile(m_folder / "0.jpg"), testing::FakeJpeg());
}

TEST_F(UrlDownloaderTest, followsARedirectToAnotherPicture)
{
    const std::string picture = testing::FakePng();
    // The redirect points to another path on the same server, and only the final body is saved.
    m_server.serve("/old.png", CannedResponse::redirect("/new.png"));
    m_server.serve("/new.png", CannedResponse::withBody(picture));

    const DownloadOutcome outcome = fetch(m_downloader, m_server.url("/old.png"), "1.png");

    EXPECT_EQ(outcome.status, Status::Saved) << outcome.reason;
    EXPECT_EQ(testing::ReadFile(m_folder / "1.png"), picture);
}

TEST_F(UrlDownloaderTest, savesAWebpBehindAJpgAddressAsJpegOrKeepsItAsWebpWhenAsked)
{
    const std::string webp = testing::EncodedPicture(testing::Encoded::WebpLossy);
    m_server.serve("/a.jpg_.webp", CannedResponse::withBody(webp));

    const DownloadOutcome converted = fetch(m_downloader, m_server.url("/a.jpg_.webp"), "0.jpg");
    // setKeepFormat changes this downloader's later downloads. The second fetch keeps the WebP and
    // reports the file name it actually used, 1.webp, instead of 1.jpg.
    m_downloader.setKeepFormat(true);
    const DownloadOutcome kept = fetch(m_downloader, m_server.url("/a.jpg_.webp"), "1.jpg");

    EXPECT_TRUE(converted.saved()) << converted.reason;
    EXPECT_TRUE(converted.converted);
    EXPECT_EQ(converted.fileName, "0.jpg");
    EXPECT_TRUE(testing::ReadFile(m_folder / "0.jpg").starts_with("\xFF\xD8\xFF"));
    EXPECT_TRUE(kept.saved()) << kept.reason;
    EXPECT_FALSE(kept.converted);
    EXPECT_EQ(kept.fileName, "1.webp");
    EXPECT_EQ(testing::ReadFile(m_folder / "1.webp"), webp);
    EXPECT_EQ(m_folder.entries(), (Entries{"0.jpg", "1.webp"}));
}

TEST_F(UrlDownloaderTest, replacesAnEarlierFileOnlyWithACompleteDownload)
{
    const std::string fresh = testing::FakeJpeg(40'000, 'n');
    testing::WriteFile(m_folder / "0.jpg", "earlier run");
    // CutShort ends the answer before all of the body is sent, and html.jpg answers with a page
    // instead of a picture. Neither may touch the earlier 0.jpg.
    m_server.serve("/cut.jpg", CannedResponse::withBody(fresh, Ending::CutShort));
    m_server.serve("/html.jpg", CannedResponse::withBody(std::string(testing::HtmlPage)));
    m_server.serve("/good.jpg", CannedResponse::withBody(fresh));

    EXPECT_FALSE(fetch(m_downloader, m_server.url("/cut.jpg"), "0.jpg").saved());
    EXPECT_FALSE(fetch(m_downloader, m_server.url("/html.jpg"), "0.jpg").saved());
    EXPECT_EQ(testing::ReadFile(m_folder / "0.jpg"), "earlier run");

    EXPECT_TRUE(fetch(m_downloader, m_server.url("/good.jpg"), "0.jpg").saved());
    EXPECT_EQ(testing::ReadFile(m_folder / "0.jpg"), fresh);
    EXPECT_EQ(m_folder.entries(), Entries{"0.jpg"});
}

TEST_F(UrlDownloaderTest, reusesOneConnectionForConsecutivePicturesOfAServer)
{
    // Five fetches in a row through one downloader; a connection count of 1 shows that the
    // connection is kept between calls.
    for (int i = 0; i < 5; ++i) {
        const std::string path = "/" + std::to_string(i) + ".gif";
        m_server.serve(path, CannedResponse::withBody(testing::FakeGif(10'000)));
        EXPECT_TRUE(fetch(m_downloader, m_server.url(path), std::to_string(i) + ".gif").saved());
    }
    EXPECT_EQ(m_server.connectionCount(), 1);
}

TEST_F(UrlDownloaderTest, failsWhenTheTargetFolderIsMissing)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(testing::FakeJpeg()));
    // The descriptor outlives the removal of its folder, so writes through it fail. No request
    // reaches the server, so the failure is found before fetching.
    std::filesystem::create_directory(m_folder.path() / "gone");
    const FileDescriptor gone(::open((m_folder.path() / "gone").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::filesystem::remove(m_folder.path() / "gone");

    const DownloadOutcome outcome = m_downloader.downloadUrlToFile(m_server.url("/a.jpg"), gone.get(), "0.jpg");

    EXPECT_EQ(outcome.status, Status::Failed);
    // rfind(prefix, 0) == 0 checks that the reason starts with ReasonCannotWrite, which may be
    // followed by detail.
    EXPECT_EQ(outcome.reason.rfind(ReasonCannotWrite, 0), 0u) << outcome.reason;
    EXPECT_EQ(m_server.totalRequestCount(), 0);
}

// A file size limit makes writes fail as on a full disk.
class FileSizeLimit final {
public:
    // Lowers the file size limit for the whole process while the object lives, and restores the
    // old limit and SIGXFSZ handler when it is destroyed.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Crossing the limit raises SIGXFSZ, which by default ends the process; with it ignored,
        // the write fails with EFBIG instead.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Only the soft limit is lowered and the hard limit is kept, so the destructor may raise
        // it back.
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(UrlDownloaderTest, leavesNoFileBehindWhenWritingFails)
{
    m_server.serve("/big.jpg", CannedResponse::withBody(testing::FakeJpeg(200'000)));
    DownloadOutcome outcome;
    {
        // 16,384 bytes is far below the 200,000-byte body, so a write fails partway through. The
        // scope ends the limit before the folder is checked.
        FileSizeLimit limit(16'384);
        outcome = fetch(m_downloader, m_server.url("/big.jpg"), "0.jpg");
    }
    EXPECT_EQ(outcome.status, Status::Failed);
    EXPECT_EQ(outcome.reason.rfind(ReasonCannotWrite, 0), 0u) << outcome.reason;
    EXPECT_EQ(m_folder.entries(), Entries{});
}

TEST_F(UrlDownloaderTest, cancelFromAnotherThreadStopsTheTransferAndLeavesNoPartialFile)
{
    UrlDownloader patient; // default limits: only the cancel can end this transfer soon
    m_server.serve("/stall.jpg", CannedResponse::withBody(testing::FakeJpeg(50'000), Ending::Stall));
    m_server.serve("/next.jpg", CannedResponse::withBody(testing::FakeJpeg()));
    // closer cancels from its own thread once the server has seen the stalled request. If no
    // request arrives within 10 s it does nothing, and the fetch ends by its own limits.
    std::thread closer([&] {
        if (m_server.waitForRequest("/stall.jpg", 10s))
            patient.cancel();
    });

    const DownloadOutcome outcome = fetch(patient, m_server.url("/stall.jpg"), "0.jpg");
    closer.join();

    EXPECT_EQ(outcome.status, Status::Cancelled);
    EXPECT_EQ(m_folder.entries(), Entries{});
    // Later downloads stay stopped until the flag is reset.
    EXPECT_EQ(fetch(patient, m_server.url("/next.jpg"), "1.jpg").status, Status::Cancelled);
    // The cancelled downloader sends no request at all.
    EXPECT_EQ(m_server.requestCount("/next.jpg"), 0);
    // resetCancel clears the flag, so the next fetch goes ahead.
    patient.resetCancel();
    EXPECT_TRUE(fetch(patient, m_server.url("/next.jpg"), "1.jpg").saved());
}

// Servers that would fill the disk or hold the run for ever, each against a shortened
// bound: the whole-picture limit (5 s) is far beyond the stall limit (300 ms), so a
// stall that is not caught shows as the wrong reason, not as a hang.
TEST_F(UrlDownloaderTest, hostileServersEndAtTheirBoundWithNoFileLeft)
{
    // An endless body with no length leaves only the byte limit to stop it.
    CannedResponse endless = CannedResponse::withBody(testing::FakeJpeg(64 * 1024), Ending::Endless);
    endless.sendLength = false;
    CannedResponse announcedBig = CannedResponse::withBody(testing::FakeJpeg(64 * 1024));
    // The header announces 100 << 20 = 104,857,600 bytes while only 65,536 are sent, under the 1
    // MiB limit, so the too-big reason can only come from the announced length.
    announcedBig.headers = {{"Content-Length", std::to_string(100 << 20)}};
    announcedBig.sendLength = false;
    // 8 MB of picture squeezed into a few kilobytes that curl unpacks.
    CannedResponse gzipBomb = CannedResponse::withBody(Gzip(testing::FakeJpeg(8 << 20, '\0')));
    // The body unpacks to 8 << 20 = 8,388,608 bytes, past the 1 MiB limit, so the limit must count
    // unpacked bytes.
    gzipBomb.headers = {{"Transfer-Encoding", "gzip"}};
    gzipBomb.sendLength = false;
    CannedResponse slowButSteady = Dripping(endless, 4096, 20ms); // 200 KB/s: fast enough, for ever
    slowButSteady.body = testing::FakeJpeg(4096);
    const struct {
        const char* name;
        const char* path;
        CannedResponse response;
        std::string_view reason;
    } cases[] = {
        {"endless body", "/endless.jpg", endless, ReasonTooBig},
        {"length over the limit", "/big.jpg", announcedBig, ReasonTooBig},
        {"gzip transfer encoding", "/bomb.jpg", gzipBomb, ReasonTooBig},
        {"one body byte every 20 ms", "/drip.jpg",
         Dripping(CannedResponse::withBody(testing::FakeJpeg(50'000)), 1, 20ms), ReasonStalled},
        {"one header byte every 20 ms", "/header.jpg",
         Dripping(Raw("HTTP/1.1 200 OK\r\nX-Slow: " + std::string(5000, 'x') + "\r\n\r\n"), 1, 20ms), ReasonStalled},
        {"100 Continue every 20 ms", "/continue.jpg",
         Dripping(Raw("HTTP/1.1 100 Continue\r\n\r\n", Ending::Endless), 0, 20ms), ReasonStalled},
        {"steady trickle beyond the whole-picture limit", "/slow.jpg", slowButSteady, ReasonTimedOut},
    };
    // A fresh downloader for each case keeps changed settings with their case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.serve(c.path, c.response);
        DownloadSettings settings = ShortLimits();
        // At about 200 KB/s, the default 5 s would carry about 1 MB and could reach the 1 MiB
        // bound first. A 600 ms whole limit, with a 1 << 30 byte bound, lets only the time bound
        // end the trickle.
        if (c.reason == ReasonTimedOut) {
            settings.wholeTimeout = 600ms;
            settings.maxPictureBytes = 1 << 30;
        }
        UrlDownloader bounded(settings);

        const DownloadOutcome outcome = fetch(bounded, m_server.url(c.path), "0.jpg");

        EXPECT_EQ(outcome.status, Status::Failed);
        EXPECT_EQ(outcome.reason, c.reason);
        EXPECT_EQ(m_folder.entries(), Entries{});
    }
}

// Exactly 10,000 bytes is saved and 10,001 is refused, so the size bound includes its own value.
TEST_F(UrlDownloaderTest, pictureOfExactlyTheLargestSizeIsSaved)
{
    DownloadSettings settings = ShortLimits();
    settings.maxPictureBytes = 10'000;
    UrlDownloader downloader(settings);
    m_server.serve("/fits.jpg", CannedResponse::withBody(testing::FakeJpeg(10'000)));
    m_server.serve("/over.jpg", CannedResponse::withBody(testing::FakeJpeg(10'001)));

    EXPECT_TRUE(fetch(downloader, m_server.url("/fits.jpg"), "0.jpg").saved());
    EXPECT_EQ(fetch(downloader, m_server.url("/over.jpg"), "1.jpg").reason, ReasonTooBig);
    EXPECT_EQ(m_folder.entries(), Entries{"0.jpg"});
}

} // namespace
} // namespace pixtrawl
