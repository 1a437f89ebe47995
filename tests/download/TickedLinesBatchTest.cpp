// A batch skips the lines the user unticked and takes the pictures at hand instead of
// fetching them again.
#include "TempFolder.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "download/DownloadBatch.h"
#include "download/FileDescriptor.h"
#include "download/PartFile.h"
#include "download/PictureSaver.h"
#include "download/UrlDownloader.h"
#include "extract/CodePage.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <map>

namespace pixtrawl {
namespace {

using testing::CannedResponse;
using Entries = std::vector<std::string>;

// A local HTTP server serving three pictures, a temporary folder, and a directory descriptor on
// that folder, which the batch writes into by file name.
class TickedLinesBatchTest : public ::testing::Test {
protected:
    // Members initialize in declaration order, so m_server and m_folder exist before the folder
    // path is opened here.
    TickedLinesBatchTest() : m_folderFd(::open(m_folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        // 3000 bytes filled with 'a' keep the served a.jpg distinct from the 5000-byte copy at
        // hand in the second test, so the saved file shows which one was used.
        m_server.serve("/a.jpg", CannedResponse::withBody(testing::FakeJpeg(3000, 'a')));
        m_server.serve("/b.png", CannedResponse::withBody(testing::FakePng()));
        m_server.serve("/c.gif", CannedResponse::withBody(testing::FakeGif()));
    }

    BatchResult Run(const std::vector<BatchLine>& lines, const BatchHooks& hooks,
                    PictureChoice choice = PictureChoice::AsWritten)
    {
        // Each call gets a fresh UrlDownloader with default settings and no hooks beyond those
        // given.
        UrlDownloader downloader;
        return RunDownloadBatch(downloader, lines, m_folderFd.get(), CodePage::utf8(), choice, hooks);
    }

    testing::TestHttpServer m_server;
    testing::TempFolder m_folder;
    FileDescriptor m_folderFd;
};

TEST_F(TickedLinesBatchTest, untickedLinesAreSkippedAndCountedApartKeepingTheOthersNumbers)
{
    const std::vector<BatchLine> lines = {
        {0, m_server.url("/a.jpg"), false, true, std::nullopt},
        {1, "not a picture", false, false, std::nullopt},
        {2, m_server.url("/b.png"), false, false, std::nullopt},
        {3, m_server.url("/c.gif"), false, true, std::nullopt},
    };

    const BatchResult result = Run(lines, {});

    EXPECT_EQ(result.saved, 1);
    EXPECT_EQ(result.unticked, 2);
    EXPECT_EQ(result.skipped, 1);
    // linesDone counts every line, unticked and skipped ones included.
    EXPECT_EQ(result.linesDone, 4);
    EXPECT_EQ(m_folder.entries(), Entries{"2.png"});
    // A single request in all shows that unticked lines never reach the server.
    EXPECT_EQ(m_server.totalRequestCount(), 1);
}

TEST_F(TickedLinesBatchTest, picturesAtHandAreTakenInsteadOfFetchedAndTheOthersReported)
{
    const std::string atHand = testing::FakeJpeg(5000, 'h');
    std::vector<std::pair<std::string, PictureChoice>> asked;
    BatchHooks hooks;
    // takeKnown is asked before a fetch, and an empty TakenPicture means nothing is at hand, so
    // the batch fetches. For a.jpg the hook writes the held bytes into a PartFile under the name
    // it is given in the batch folder. It passes them to SaveArrivedPicture with their size and
    // the run's saving settings, and marks the result FellBack.
    hooks.takeKnown = [&](const std::string& address, PictureChoice choice, int folderFd, const std::string& name,
                          const PictureSaving& saving) {
        asked.emplace_back(address, choice);
        if (address != m_server.url("/a.jpg"))
            return TakenPicture{};
        PartFile file(folderFd, name);
        EXPECT_TRUE(file.write(atHand));
        return TakenPicture{KnownPicture::FellBack,
                            SaveArrivedPicture(file, static_cast<std::int64_t>(atHand.size()), saving)};
    };
    std::map<std::ptrdiff_t, std::string> ended;
    // fellBack tells a picture taken at hand from a fetched one; a picture that was not saved
    // reports its failure reason instead.
    hooks.pictureEnded = [&](const BatchLine& line, const DownloadOutcome& outcome, bool fellBack) {
        ended[line.number] = outcome.saved() ? (fellBack ? "fell back" : "saved") : outcome.reason;
    };
    std::vector<std::ptrdiff_t> started;
    // Only FetchStarted events are kept, to show which lines went to the network.
    hooks.progress = [&](const BatchProgress& progress) {
        if (progress.event == BatchProgress::Event::FetchStarted)
            started.push_back(progress.lineNumber);
    };
    // a.jpg appears on two lines, and gone.jpg has no canned answer, so the server answers it with
    // a 404.
    const std::vector<BatchLine> lines = {
        {0, m_server.url("/a.jpg"), false, false, std::nullopt},
        {1, m_server.url("/b.png"), false, false, std::nullopt},
        {2, m_server.url("/a.jpg"), false, false, std::nullopt},
        {3, m_server.url("/gone.jpg"), false, false, std::nullopt},
    };

    const BatchResult result = Run(lines, hooks, PictureChoice::OriginalFirst);

    // Both a.jpg lines took the copy at hand, so the server never saw that path.
    EXPECT_EQ(m_server.requestCount("/a.jpg"), 0);
    EXPECT_EQ(testing::ReadFile(m_folder / "0.jpg"), atHand);
    EXPECT_EQ(testing::ReadFile(m_folder / "2.jpg"), atHand);
    EXPECT_EQ(m_folder.entries(), (Entries{"0.jpg", "1.png", "2.jpg"}));
    EXPECT_EQ(result.saved, 3);
    // fellBack counts the two a.jpg lines; saved counts them together with b.png.
    EXPECT_EQ(result.fellBack, 2);
    EXPECT_EQ(
        (std::map<std::ptrdiff_t, std::string>{{0, "fell back"}, {1, "saved"}, {2, "fell back"}, {3, "HTTP 404"}}),
        ended);
    // Only b.png and gone.jpg were fetched; the lines taken at hand send no FetchStarted.
    EXPECT_EQ(started, (std::vector<std::ptrdiff_t>{1, 3}));
    // Asked once per address, with the choice of the run.
    EXPECT_EQ(asked.size(), 3u);
    for (const auto& [address, choice] : asked)
        EXPECT_EQ(choice, PictureChoice::OriginalFirst) << address;
}

} // namespace
} // namespace pixtrawl
