#include "TempFolder.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "download/DownloadCommand.h"
#include "download/DownloadCommandUi.h"
#include "download/InlineBatchExecutor.h"
#include "extract/LineList.h"

#include <gtest/gtest.h>

namespace pixtrawl {
namespace {

using namespace std::chrono_literals;
using testing::CannedResponse;
using Entries = std::vector<std::string>;

constexpr std::string_view Stamp = "20260921";

// Answers the picker with a set folder and records everything else in order.
class RecordingUi final : public DownloadCommandUi {
public:
    std::string pickAnswer;
    std::vector<std::string> notices;
    std::vector<std::string> errors;
    std::vector<std::string> openedFolders;
    std::vector<int> positions;
    std::optional<int> maximum;

    std::string PickBaseFolder() override { return pickAnswer; }
    void ShowNotice(std::string_view text) override { notices.emplace_back(text); }
    void ShowError(std::string_view text) override { errors.emplace_back(text); }
    void SetProgressMaximum(int value) override { maximum = value; }
    void SetProgressPosition(int value) override { positions.push_back(value); }
    void OpenFolder(const std::string& path) override { openedFolders.push_back(path); }
};

class DownloadCommandTest : public ::testing::Test {
protected:
    DownloadCommandTest() { m_ui.pickAnswer = m_base.Path().string(); }

    DownloadCommandResult Run(const std::string& text) { return m_command.Run(LineList(text), Stamp); }
    std::string DayFolder() const { return m_base.Path().string() + "/KtImg" + std::string(Stamp); }
    std::string Line(const std::string& path) const { return m_server.Url(path) + "\r\n"; }

    testing::TestHttpServer m_server;
    testing::TempFolder m_base;
    RecordingUi m_ui;
    InlineBatchExecutor m_executor;
    DownloadCommand m_command{m_ui, m_executor};
};

TEST_F(DownloadCommandTest, savesEachPictureLineUnderItsLineNumberInTheDayFolder)
{
    m_server.Serve("/a.jpg", CannedResponse::Body(testing::FakeJpeg()));
    m_server.Serve("/b.png", CannedResponse::Body(testing::FakePng()));
    m_server.Serve("/c.gif", CannedResponse::Body(testing::FakeGif()));
    m_server.Serve("/d.jpg_400x400.png", CannedResponse::Body(testing::FakeJpeg()));

    const DownloadCommandResult result = Run(Line("/a.jpg") + "abc\r\n" + Line("/b.png") + Line("/c.gif") +
                                             Line("/d.jpg_400x400.png") + Line("/e.JPG") + Line("/f.jpeg"));

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    EXPECT_EQ(result.folder, DayFolder());
    const std::string day = "KtImg" + std::string(Stamp);
    EXPECT_EQ(m_base.Entries(), (Entries{day, day + "/0.jpg", day + "/2.png", day + "/3.gif", day + "/4.jpg"}));
    EXPECT_EQ(m_server.RequestCount("/e.JPG") + m_server.RequestCount("/f.jpeg"), 0);
    EXPECT_EQ(result.batch.saved, 4);
    EXPECT_EQ(result.batch.skipped, 3);
    EXPECT_EQ(m_ui.notices, Entries{"图片下载完成！"});
    EXPECT_EQ(m_ui.openedFolders, Entries{DayFolder()});
    EXPECT_TRUE(m_ui.errors.empty());
    // Position 0, then lines done after each line, then full.
    EXPECT_EQ(m_ui.maximum, 6);
    EXPECT_EQ(m_ui.positions, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 6}));
}

TEST_F(DownloadCommandTest, reportsWhichLinesFailedInTheCompletionMessage)
{
    m_server.Serve("/ok.jpg", CannedResponse::Body(testing::FakeJpeg()));
    m_server.Serve("/login.jpg", CannedResponse::Body(std::string(testing::HtmlPage)));

    const DownloadCommandResult result =
        Run(Line("/ok.jpg") + Line("/missing.png") + "skip me\r\n" + Line("/login.jpg") + Line("/ok.jpg"));

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    ASSERT_EQ(result.batch.failures.size(), 2u);
    EXPECT_EQ(result.batch.failures[0].lineNumber, 1);
    EXPECT_EQ(result.batch.failures[0].address, m_server.Url("/missing.png"));
    EXPECT_EQ(result.batch.failures[0].reason, "HTTP 404");
    EXPECT_EQ(result.batch.failures[1].reason, "不是图片");
    EXPECT_EQ(m_ui.notices, Entries{"图片下载完成！\n成功 2 张，失败 2 张：1、3"});
    EXPECT_EQ(m_ui.openedFolders, Entries{DayFolder()});
}

TEST_F(DownloadCommandTest, cancelledPickerEndsTheCommandWithNothingMadeOrFetched)
{
    m_ui.pickAnswer.clear();

    const DownloadCommandResult result = Run(Line("/a.jpg"));

    EXPECT_EQ(result.end, DownloadCommandEnd::PickerCancelled);
    EXPECT_EQ(m_base.Entries(), Entries{});
    EXPECT_EQ(m_server.TotalRequestCount(), 0);
    EXPECT_TRUE(m_ui.notices.empty() && m_ui.errors.empty() && m_ui.openedFolders.empty() && m_ui.positions.empty());
}

TEST_F(DownloadCommandTest, emptyListEndsWithTheNoticeBeforeAnyFolderIsMade)
{
    const DownloadCommandResult result = Run("");

    EXPECT_EQ(result.end, DownloadCommandEnd::NothingToDownload);
    EXPECT_EQ(m_ui.notices, Entries{"没有可下载的图片地址！"});
    EXPECT_EQ(m_base.Entries(), Entries{});
    EXPECT_TRUE(m_ui.errors.empty() && m_ui.openedFolders.empty() && m_ui.positions.empty());
}

TEST_F(DownloadCommandTest, singleEmptyLineMakesTheFolderFetchesNothingAndFinishes)
{
    const DownloadCommandResult result = Run("\r\n");

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    EXPECT_EQ(m_base.Entries(), Entries{"KtImg" + std::string(Stamp)});
    EXPECT_EQ(m_server.TotalRequestCount(), 0);
    EXPECT_EQ(m_ui.maximum, 0);
    EXPECT_EQ(m_ui.positions.back(), 0);
    EXPECT_EQ(m_ui.notices, Entries{"图片下载完成！"});
    EXPECT_EQ(m_ui.openedFolders, Entries{DayFolder()});
}

TEST_F(DownloadCommandTest, folderThatCannotBeMadeIsAnErrorNamingIt)
{
    const std::string notAFolder = m_base / "file";
    testing::WriteFile(notAFolder, "x");
    m_ui.pickAnswer = notAFolder;

    const DownloadCommandResult result = Run(Line("/a.jpg"));

    EXPECT_EQ(result.end, DownloadCommandEnd::FolderNotMade);
    ASSERT_EQ(m_ui.errors.size(), 1u);
    EXPECT_NE(m_ui.errors[0].find("无法创建文件夹：" + notAFolder + "/KtImg" + std::string(Stamp)), std::string::npos)
        << m_ui.errors[0];
    EXPECT_EQ(m_server.TotalRequestCount(), 0);
    EXPECT_TRUE(m_ui.notices.empty() && m_ui.openedFolders.empty() && m_ui.positions.empty());
}

// Cancels as soon as the server sees the stalled request, as the window's close does.
class CancellingExecutor final : public BatchExecutor {
public:
    explicit CancellingExecutor(testing::TestHttpServer& server)
        : m_server(server)
    {
    }

    BatchResult Execute(const Job& job, const ProgressFunction& progress,
                        const std::function<void()>& cancel) override
    {
        std::thread closer([&] {
            if (m_server.WaitForRequest("/stall.jpg", 10s))
                cancel();
        });
        BatchResult result = job(progress);
        closer.join();
        return result;
    }

private:
    testing::TestHttpServer& m_server;
};

TEST_F(DownloadCommandTest, cancelMidRunStopsWithoutPartialFileMessageOrOpenFolder)
{
    CancellingExecutor executor(m_server);
    DownloadCommand command(m_ui, executor); // default limits: only the cancel ends the stall
    m_server.Serve("/a.jpg", CannedResponse::Body(testing::FakeJpeg()));
    m_server.Serve("/stall.jpg", CannedResponse::Body(testing::FakeJpeg(50'000), CannedResponse::Ending::Stall));

    const DownloadCommandResult result = command.Run(LineList(Line("/a.jpg") + Line("/stall.jpg") + Line("/a.jpg")), Stamp);

    EXPECT_EQ(result.end, DownloadCommandEnd::Cancelled);
    const std::string day = "KtImg" + std::string(Stamp);
    EXPECT_EQ(m_base.Entries(), (Entries{day, day + "/0.jpg"}));
    EXPECT_EQ(m_server.RequestCount("/a.jpg"), 1);
    EXPECT_TRUE(m_ui.notices.empty() && m_ui.openedFolders.empty());
}

} // namespace
} // namespace pixtrawl
