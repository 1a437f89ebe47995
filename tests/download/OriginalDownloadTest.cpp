/*
 * Tests the download command with the originals choice against a local HTTP server. A listed
 * picture address with a trailing size or format part is first fetched without that tail. If that
 * fetch fails, the listed address is fetched into the same numbered file. The fixture answers the
 * picker, notices and yes/no questions at once and keeps every text shown. Each test then checks
 * the folder's files, the server's request counts, the batch counts and the closing notice. The
 * cases are success, four kinds of failed original, both addresses failing, the as-written choice,
 * a retry pass and a stop during a fetch.
 */
#include "TempFolder.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "download/DownloadCommand.h"
#include "download/DownloadCommandUi.h"
#include "download/InlineBatchExecutor.h"
#include "extract/CodePage.h"
#include "extract/LineList.h"

#include <gtest/gtest.h>

#include <thread>

namespace pixtrawl {
namespace {

using namespace std::chrono_literals;
using testing::CannedResponse;
using Entries = std::vector<std::string>;

// Answers the picker with a set folder, No to the retry offer unless told, keeps the texts.
class AnsweringUi final : public DownloadCommandUi {
public:
    // The folder the picker returns, set by the fixture to its temporary base.
    std::string pickAnswer;
    // std::exchange hands this answer to the first question only. Any later question gets No, so a
    // test that sets it gets at most one retry pass.
    bool retry = false;
    std::vector<std::string> texts; // notices and questions, in order

    // The picker answers at once, on the calling thread.
    void pickBaseFolder(std::function<void(std::string)> answer) override { answer(pickAnswer); }
    void showNotice(std::string_view text, std::function<void()> closed) override
    {
        texts.emplace_back(text);
        // The notice counts as closed at once, so the command goes on without waiting.
        closed();
    }
    void askYesNo(std::string_view text, std::function<void(bool)> answer) override
    {
        texts.emplace_back(text);
        answer(std::exchange(retry, false));
    }
    void closeQuestion() override {}
    // Errors go into the same list as notices and questions, so the order of all texts can be
    // checked.
    void showError(std::string_view text) override { texts.emplace_back(text); }
    void setProgressMaximum(int) override {}
    void setProgressPosition(int) override {}
    void setLineFetching(std::ptrdiff_t, bool) override {}
    void setRunning(bool) override {}
    void openFolder(const std::string&) override {}
};

// Downloads with "下载原图" on, against a picture server that serves renditions and originals
// under the marketplace's address shapes.
class OriginalDownloadTest : public ::testing::Test {
protected:
    // Downloads go under the temporary base with the originals-first choice, unless a test
    // switches it back.
    OriginalDownloadTest()
    {
        m_ui.pickAnswer = m_base.path().string();
        m_command.setPictureChoice(PictureChoice::OriginalFirst);
    }

    // Lines are joined with CRLF. Files are named by each line's 0-based position, so the first
    // line becomes 0.jpg.
    DownloadCommandResult run(const std::vector<std::string>& paths)
    {
        std::string list;
        for (const std::string& path : paths)
            list += m_server.url(path) + "\r\n";
        return m_command.run(LineList(list), Stamp);
    }
    std::string folder() const { return m_base / ("KtImg" + std::string(Stamp)); }
    std::string saved(const std::string& name) const { return testing::ReadFile(folder() + "/" + name); }

    static constexpr std::string_view Stamp = "20261215";
    testing::TestHttpServer m_server;
    testing::TempFolder m_base;
    AnsweringUi m_ui;
    InlineBatchExecutor m_executor;
    // The 10,000-byte cap lets the 3000-byte originals through and rejects the 20,000-byte one.
    DownloadSettings m_settings = [] {
        DownloadSettings settings;
        settings.maxPictureBytes = 10'000;
        return settings;
    }();
    // m_command is declared after m_ui, m_executor and m_settings, so all three exist when it is
    // built.
    DownloadCommand m_command{m_ui, m_executor, CodePage::utf8(), m_settings};
};

// The original is found by dropping a size tail, a format tail, or a name suffix with a query. A
// plain address has no tail and is its own original.
TEST_F(OriginalDownloadTest, savesTheOriginalUnderTheNameTheListedLineGives)
{
    const std::string original = testing::FakeJpeg(3000, 'O');
    m_server.serve("/imgextra/i1/O1CN01a_!!22.jpg", CannedResponse::withBody(original));
    m_server.serve("/imgextra/i1/O1CN01a_!!22.jpg_430x430q90.jpg",
                   CannedResponse::withBody(testing::FakeJpeg(500, 'r')));
    // The original is a PNG, the line as written names a jpg first: the file is "1.png",
    // named by its bytes.
    m_server.serve("/i2/O1CN01p.png", CannedResponse::withBody(testing::FakePng(3000)));
    m_server.serve("/i2/O1CN01p.png_q50.jpg_.webp", CannedResponse::withBody(testing::FakeWebp(500)));
    m_server.serve("/ibank/456.jpg", CannedResponse::withBody(testing::FakeJpeg(3000, 'W')));
    // An address without a tail is its own original: fetched once, counted as one.
    m_server.serve("/plain.gif", CannedResponse::withBody(testing::FakeGif()));

    const DownloadCommandResult result =
        run({"/imgextra/i1/O1CN01a_!!22.jpg_430x430q90.jpg", "/i2/O1CN01p.png_q50.jpg_.webp",
             "/ibank/456.search.jpg?x-oss-process=image/resize,w_200", "/plain.gif"});

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    const std::string day = "KtImg" + std::string(Stamp);
    EXPECT_EQ(m_base.entries(), (Entries{day, day + "/0.jpg", day + "/1.png", day + "/2.jpg", day + "/3.gif"}));
    EXPECT_EQ(saved("0.jpg"), original);
    EXPECT_EQ(saved("1.png"), testing::FakePng(3000));
    EXPECT_EQ(saved("2.jpg"), testing::FakeJpeg(3000, 'W'));
    // A successful original means the listed address is never requested.
    EXPECT_EQ(m_server.requestCount("/imgextra/i1/O1CN01a_!!22.jpg_430x430q90.jpg"), 0);
    EXPECT_EQ(m_server.requestCount("/i2/O1CN01p.png_q50.jpg_.webp"), 0);
    // The plain gif is fetched once, not once as original and again as listed.
    EXPECT_EQ(m_server.requestCount("/plain.gif"), 1);
    EXPECT_EQ(result.batch.saved, 4);
    EXPECT_EQ(result.batch.originals, 4);
    EXPECT_EQ(result.batch.fellBack, 0);
    EXPECT_EQ(m_ui.texts, Entries{"图片下载完成！\n已保存 4 张到 " + folder() + "\n其中原图 4 张"});
}

// For each way the original can fail, the line still gets a file with the listed address's bytes,
// and it is counted as a fallback rather than a failure.
TEST_F(OriginalDownloadTest, fetchesTheListedAddressIntoTheSameFileWhenTheOriginalFails)
{
    struct Case {
        const char* why;
        CannedResponse original;
    };
    const Case cases[] = {
        {"404", CannedResponse::withStatus(404)},
        {"login page", CannedResponse::withBody(std::string(testing::HtmlPage))},
        {"over the size limit", CannedResponse::withBody(testing::FakeJpeg(20'000))},
        {"cut short", CannedResponse::withBody(testing::FakeJpeg(3000), CannedResponse::Ending::CutShort)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh server and folder per case keep the request counts and the folder listing to
        // this case alone.
        testing::TestHttpServer server;
        testing::TempFolder base;
        m_ui.pickAnswer = base.path().string();
        m_ui.texts.clear();
        const std::string rendition = testing::FakeJpeg(800, 'r');
        server.serve("/bao/uploaded/i4/TB1x.jpg", c.original);
        server.serve("/bao/uploaded/i4/TB1x.jpg_60x60.jpg", CannedResponse::withBody(rendition));

        const DownloadCommandResult result =
            m_command.run(LineList("skip\r\n" + server.url("/bao/uploaded/i4/TB1x.jpg_60x60.jpg")), Stamp);

        const std::string folder = base / ("KtImg" + std::string(Stamp));
        EXPECT_EQ(base.entries(), (Entries{"KtImg" + std::string(Stamp), "KtImg" + std::string(Stamp) + "/1.jpg"}));
        EXPECT_EQ(testing::ReadFile(folder + "/1.jpg"), rendition);
        // The original is tried once per line before the fallback.
        EXPECT_EQ(server.requestCount("/bao/uploaded/i4/TB1x.jpg"), 1);
        EXPECT_EQ(server.requestCount("/bao/uploaded/i4/TB1x.jpg_60x60.jpg"), 1);
        EXPECT_TRUE(result.batch.failures.empty());
        EXPECT_EQ(m_ui.texts, Entries{"图片下载完成！\n已保存 1 张到 " + folder +
                                      "\n其中原图 0 张，1 张取不到原图，改存列表中的地址\n"
                                      "跳过 1 行（不是 jpg、gif、png 图片地址）"});
    }
}

TEST_F(OriginalDownloadTest, lineFailsWithItsOwnReasonWhenBothAddressesFailAndLeavesNoFile)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(testing::FakeJpeg(3000)));
    m_server.serve("/gone.jpg_.webp", CannedResponse::withBody(std::string(testing::HtmlPage)));

    const DownloadCommandResult result = run({"/a.jpg_b.jpg", "/gone.jpg_.webp"});

    EXPECT_EQ(m_base.entries(), (Entries{"KtImg" + std::string(Stamp), "KtImg" + std::string(Stamp) + "/0.jpg"}));
    ASSERT_EQ(result.batch.failures.size(), 1u);
    EXPECT_EQ(result.batch.failures[0].lineNumber, 1);
    EXPECT_EQ(result.batch.failures[0].address, m_server.url("/gone.jpg_.webp"));
    EXPECT_EQ(result.batch.failures[0].reason, "不是图片");
    // The original is still asked for before the listed address.
    EXPECT_EQ(m_server.requestCount("/gone.jpg"), 1);
    EXPECT_EQ(m_server.requestCount("/a.jpg_b.jpg"), 0);
    EXPECT_EQ(result.batch.originals, 1);
    EXPECT_EQ(result.batch.fellBack, 0);
    ASSERT_EQ(m_ui.texts.size(), 1u);
    // rfind from position 0 tests only that the notice begins with this text, since the reason
    // after the file name is left open.
    EXPECT_EQ(
        m_ui.texts[0].rfind("图片下载完成！\n已保存 1 张到 " + folder() + "\n其中原图 1 张\n失败 1 张：\n1.jpg：", 0),
        0u)
        << m_ui.texts[0];
}

// AsWritten fetches the listed address alone and leaves the originals line out of the notice.
TEST_F(OriginalDownloadTest, uncheckedChoiceFetchesTheListedAddressOnlyAndSaysNothingOfOriginals)
{
    m_command.setPictureChoice(PictureChoice::AsWritten);
    m_server.serve("/a.jpg", CannedResponse::withBody(testing::FakeJpeg(3000, 'O')));
    m_server.serve("/a.jpg_430x430q90.jpg", CannedResponse::withBody(testing::FakeJpeg(500, 'r')));

    const DownloadCommandResult result = run({"/a.jpg_430x430q90.jpg"});

    EXPECT_EQ(saved("0.jpg"), testing::FakeJpeg(500, 'r'));
    EXPECT_EQ(m_server.requestCount("/a.jpg"), 0);
    EXPECT_EQ(result.batch.originals, 0);
    EXPECT_EQ(m_ui.texts, Entries{"图片下载完成！\n已保存 1 张到 " + folder()});
}

// In the first pass the original answers 503. The listed request is then held while the original
// is mended, and is released to answer 503 too. Yes to the retry fetches the original again, now a
// PNG.
TEST_F(OriginalDownloadTest, retryOfTheFailedLinesTriesTheOriginalAgainAndCountsAcrossPasses)
{
    m_server.serve("/ok.jpg", CannedResponse::withBody(testing::FakeJpeg(3000)));
    m_server.serve("/ok.jpg_50x50.jpg", CannedResponse::withBody(testing::FakeJpeg(500)));
    m_server.serve("/later.png", CannedResponse::withStatus(503));
    m_server.serve("/later.png_sum.jpg", CannedResponse::withStatus(503));
    m_ui.retry = true;
    // Once the first pass has given up on the original and waits for the listed address,
    // the server gets the original back.
    m_server.hold("/later.png_sum.jpg");
    // If the held request never arrives within 10 s, nothing is mended and the thread just ends.
    std::thread mender([&] {
        if (m_server.waitForRequest("/later.png_sum.jpg", 10s)) {
            m_server.serve("/later.png", CannedResponse::withBody(testing::FakePng(3000)));
            m_server.release("/later.png_sum.jpg");
        }
    });

    const DownloadCommandResult result = run({"/ok.jpg_50x50.jpg", "/later.png_sum.jpg"});
    // Joined before any check, so the mender's server changes are finished first.
    mender.join();

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    // The retry finds the line's file under the extension of its bytes.
    EXPECT_EQ(saved("1.png"), testing::FakePng(3000));
    // Two requests for the original, one per pass. The retry did not need the listed address.
    EXPECT_EQ(m_server.requestCount("/later.png"), 2);
    EXPECT_EQ(m_server.requestCount("/later.png_sum.jpg"), 1);
    // Counts add up across both passes: 2 saved, both originals.
    EXPECT_EQ(result.batch.saved, 2);
    EXPECT_EQ(result.batch.originals, 2);
    ASSERT_EQ(m_ui.texts.size(), 2u);
    EXPECT_EQ(
        m_ui.texts[0].rfind("图片下载完成！\n已保存 1 张到 " + folder() + "\n其中原图 1 张\n失败 1 张：\n1.jpg：", 0),
        0u)
        << m_ui.texts[0];
    EXPECT_EQ(m_ui.texts[1], "图片下载完成！\n已保存 2 张到 " + folder() + "\n其中原图 2 张");
}

TEST_F(OriginalDownloadTest, stopWhileTheOriginalIsFetchedFallsBackToNothing)
{
    // The stall begins after the body is sent, within the 10,000-byte cap, so the fetch hangs
    // until stopped.
    m_server.serve("/stall.jpg", CannedResponse::withBody(testing::FakeJpeg(8000), CannedResponse::Ending::Stall));
    m_server.serve("/stall.jpg_.webp", CannedResponse::withBody(testing::FakeJpeg()));
    // Stop is asked for as soon as the original's request reaches the server.
    std::thread stopper([&] {
        if (m_server.waitForRequest("/stall.jpg", 10s))
            m_command.requestStop();
    });

    const DownloadCommandResult result = run({"/stall.jpg_.webp", "/stall.jpg_.webp"});
    stopper.join();

    // A stop ends the run without falling back to the listed address and without reaching the
    // second line.
    EXPECT_EQ(result.end, DownloadCommandEnd::Stopped);
    EXPECT_EQ(m_base.entries(), Entries{"KtImg" + std::string(Stamp)});
    EXPECT_EQ(m_server.requestCount("/stall.jpg_.webp"), 0);
    EXPECT_EQ(m_ui.texts, Entries{"已停止\n已保存 0 张到 " + folder() + "\n其中原图 0 张"});
}

} // namespace
} // namespace pixtrawl
