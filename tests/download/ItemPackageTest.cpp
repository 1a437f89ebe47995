#include "TempFolder.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "download/DownloadCommand.h"
#include "download/DownloadCommandUi.h"
#include "download/InlineBatchExecutor.h"
#include "download/ItemPackage.h"
#include "extract/CodePage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace pixtrawl {
namespace {

using namespace std::chrono_literals;
using testing::CannedResponse;
using Names = std::vector<std::string>;

struct SafeNameCase {
    std::string name;
    std::string safe;
};

class SafeNameTest : public ::testing::TestWithParam<SafeNameCase> {};

TEST_P(SafeNameTest, leavesANameThatWindowsAndLinuxBothTake) { EXPECT_EQ(SafeName(GetParam().name), GetParam().safe); }

INSTANTIATE_TEST_SUITE_P(Names, SafeNameTest,
                         ::testing::Values(SafeNameCase{"夏季 连衣裙", "夏季 连衣裙"},
                                           SafeNameCase{"a/b\\c:d*e?f\"g<h>i|j", "a b c d e f g h i j"},
                                           SafeNameCase{"  前后空格 . . ", "前后空格"},
                                           SafeNameCase{"tab\there\nline", "tab here line"}, SafeNameCase{"...", ""},
                                           SafeNameCase{"", ""}, SafeNameCase{"CON", "_CON"},
                                           SafeNameCase{"com1.txt", "_com1.txt"}, SafeNameCase{"console", "console"},
                                           // 40 three-byte characters are 120 bytes: 33 whole ones fit in 100.
                                           SafeNameCase{[] {
                                                            std::string long_;
                                                            for (int i = 0; i < 40; ++i)
                                                                long_ += "红";
                                                            return long_;
                                                        }(),
                                                        [] {
                                                            std::string cut;
                                                            for (int i = 0; i < 33; ++i)
                                                                cut += "红";
                                                            return cut;
                                                        }()}));

TEST(UniqueNamesTest, numbersRepeatsAlsoWhenOnlyCapitalsDiffer)
{
    UniqueNames names;
    EXPECT_EQ(names.take("红色", "jpg"), "红色.jpg");
    EXPECT_EQ(names.take("红色", "jpg"), "红色 (2).jpg");
    EXPECT_EQ(names.take("红色", "png"), "红色.png");
    EXPECT_EQ(names.take("RED", "jpg"), "RED.jpg");
    EXPECT_EQ(names.take("red", "jpg"), "red (2).jpg");
    EXPECT_EQ(names.take("红色", "jpg"), "红色 (3).jpg");
}

TEST(UniqueNamesTest, keepsANumberedNameWithinTheByteLimit)
{
    UniqueNames names;
    const std::string stem(100, 'x');
    EXPECT_EQ(names.take(stem, "jpg").size(), 100u);
    const std::string second = names.take(stem, "jpg");
    EXPECT_EQ(second.size(), 100u);
    EXPECT_TRUE(second.ends_with(" (2).jpg")) << second;
}

TEST(PlanPackageTest, namesEachGroupsFilesAsTheFoldersShowThem)
{
    ItemContents item;
    item.title = "新款/连衣裙";
    item.mainPictures = {"https://img.example/a.jpg_60x60q90.jpg", "https://img.example/b.png"};
    item.colourPictures = {{"红色", "https://img.example/r.jpg_40x40q90.jpg"},
                           {"红色", "https://img.example/r2.jpg"},
                           {"?", "https://img.example/q.gif"}};
    item.descriptionPictures = {"https://img.example/d.jpeg?x=1"};
    item.videos = {"https://video.example/v.mp4", "https://video.example/play?id=1"};

    const PackagePlan plan = PlanPackage(item);

    EXPECT_EQ(plan.folderName, "新款 连衣裙");
    Names paths;
    for (const PackageFile& file : plan.files)
        paths.push_back(std::string(file.group) + "/" + file.fileName);
    EXPECT_EQ(paths, (Names{"主图/1.jpg", "主图/2.png", "颜色分类/红色.jpg", "颜色分类/红色 (2).jpg", "颜色分类/3.gif",
                            "详情/1.jpg", "视频/1.mp4", "视频/2.mp4"}));
    EXPECT_EQ(plan.files[6].kind, BodyKind::Video);
    EXPECT_EQ(plan.files[0].address, item.mainPictures[0]);
}

TEST(PlanPackageTest, namesTheFolderByTheItemIdWhenTheTitleLeavesNothing)
{
    ItemContents item;
    item.title = "***";
    item.itemId = "123456";
    EXPECT_EQ(PlanPackage(item).folderName, "123456");
    item.itemId.clear();
    EXPECT_EQ(PlanPackage(item).folderName, "宝贝");
}

class RecordingUi final : public DownloadCommandUi {
public:
    std::string pickAnswer;
    bool retry = false;
    std::function<void()> beforeAnswer;
    std::vector<std::string> notices, questions, errors;

    void pickBaseFolder(std::function<void(std::string)> answer) override { answer(pickAnswer); }
    void showNotice(std::string_view text, std::function<void()> closed) override
    {
        notices.emplace_back(text);
        closed();
    }
    void askYesNo(std::string_view text, std::function<void(bool)> answer) override
    {
        questions.emplace_back(text);
        if (beforeAnswer)
            beforeAnswer();
        answer(std::exchange(retry, false));
    }
    void closeQuestion() override {}
    void setRunning(bool) override {}
    void showError(std::string_view text) override { errors.emplace_back(text); }
    void setProgressMaximum(int) override {}
    void setProgressPosition(int) override {}
    void setLineFetching(std::ptrdiff_t, bool) override {}
    void openFolder(const std::string&) override {}
};

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class PackageDownloadTest : public ::testing::Test {
protected:
    PackageDownloadTest() { m_ui.pickAnswer = m_base.path().string(); }

    std::filesystem::path dayFolder() const { return m_base.path() / "KtImg20261215"; }
    DownloadCommandResult run(std::vector<PackageItem> items)
    {
        return m_command.runPackage(std::move(items), "20261215");
    }
    ItemContents item() const
    {
        ItemContents item;
        item.title = "测试宝贝";
        item.itemId = "42";
        // As the reader gives them: originals, and the thumbnail the page showed.
        item.mainPictures = {m_server.url("/main1.jpg"), m_server.url("/main2.jpg")};
        item.writtenAddresses = {{m_server.url("/main2.jpg"), m_server.url("/main2.jpg_60x60q90.jpg")}};
        item.colourPictures = {{"黑色", m_server.url("/black.jpg")}, {"白色", m_server.url("/black.jpg")}};
        item.descriptionPictures = {m_server.url("/desc1.jpg"), m_server.url("/gone.jpg")};
        item.videos = {m_server.url("/video.mp4")};
        return item;
    }
    void serveItem()
    {
        m_server.serve("/main1.jpg", CannedResponse::withBody(testing::FakeJpeg()));
        m_server.serve("/main2.jpg", CannedResponse::withBody(testing::FakeJpeg(3000)));
        m_server.serve("/black.jpg", CannedResponse::withBody(testing::FakeJpeg(2500)));
        m_server.serve("/desc1.jpg", CannedResponse::withBody(testing::FakeJpeg(2200)));
        m_server.serve("/video.mp4", CannedResponse::withBody(testing::FakeMp4()));
    }

    testing::TestHttpServer m_server;
    testing::TempFolder m_base;
    RecordingUi m_ui;
    InlineBatchExecutor m_executor;
    DownloadCommand m_command{m_ui, m_executor, CodePage::utf8()};
};

TEST_F(PackageDownloadTest, savesEachGroupInItsFolderOriginalsFirstAndDescribesTheItem)
{
    serveItem();

    const DownloadCommandResult result = run({{"https://item.example/item.htm?id=42", item()}});

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    EXPECT_EQ(testing::TempFolder::entriesOf(dayFolder() / "测试宝贝"),
              (Names{"主图", "主图/1.jpg", "主图/2.jpg", "宝贝信息.txt", "视频", "视频/1.mp4", "详情", "详情/1.jpg",
                     "颜色分类", "颜色分类/白色.jpg", "颜色分类/黑色.jpg"}));
    // The original of the thumbnail address, and the shared colour picture fetched once.
    EXPECT_EQ(FileText(dayFolder() / "测试宝贝/主图/2.jpg"), testing::FakeJpeg(3000));
    EXPECT_EQ(m_server.requestCount("/main2.jpg_60x60q90.jpg"), 0);
    EXPECT_EQ(FileText(dayFolder() / "测试宝贝/颜色分类/白色.jpg"), testing::FakeJpeg(2500));
    EXPECT_EQ(m_server.requestCount("/black.jpg"), 1);
    EXPECT_EQ(FileText(dayFolder() / "测试宝贝/视频/1.mp4"), testing::FakeMp4());

    ASSERT_EQ(result.batch.failures.size(), 1u);
    EXPECT_EQ(result.batch.failures[0].label, "测试宝贝/详情/2.jpg");
    ASSERT_EQ(m_ui.questions.size(), 1u);
    EXPECT_NE(m_ui.questions[0].find("失败 1 张：\n测试宝贝/详情/2.jpg：HTTP 404"), std::string::npos)
        << m_ui.questions[0];

    const std::string summary = FileText(dayFolder() / "测试宝贝/宝贝信息.txt");
    for (const std::string expected :
         {"标题：测试宝贝\n", "宝贝编号：42\n", "地址：https://item.example/item.htm?id=42\n", "主图：2 张\n",
          "颜色分类：2 张\n", "详情：1 张\n", "视频：1 个\n", "失败 1 个：\n详情/2.jpg\tHTTP 404\t"})
        EXPECT_NE(summary.find(expected), std::string::npos) << expected << " in\n" << summary;
}

TEST_F(PackageDownloadTest, aPictureWhoseOriginalFailsIsSavedAsThePageWroteIt)
{
    serveItem();
    m_server.serve("/main2.jpg", CannedResponse::withStatus(404));
    m_server.serve("/main2.jpg_60x60q90.jpg", CannedResponse::withBody(testing::FakeJpeg(1500)));

    const DownloadCommandResult result = run({{"https://item.example/1", item()}});

    EXPECT_EQ(FileText(dayFolder() / "测试宝贝/主图/2.jpg"), testing::FakeJpeg(1500));
    EXPECT_EQ(result.batch.fellBack, 1);
}

TEST_F(PackageDownloadTest, retryFetchesTheFailedFilesIntoTheirPlacesAndRewritesTheSummary)
{
    serveItem();
    m_ui.retry = true;
    // The picture is there by the time the seller answers the offer.
    m_ui.beforeAnswer = [this] { m_server.serve("/gone.jpg", CannedResponse::withBody(testing::FakeJpeg(2100))); };

    const DownloadCommandResult result = run({{"https://item.example/1", item()}});

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    EXPECT_TRUE(result.batch.failures.empty());
    EXPECT_EQ(m_server.requestCount("/main1.jpg"), 1);
    EXPECT_EQ(FileText(dayFolder() / "测试宝贝/详情/2.jpg"), testing::FakeJpeg(2100));
    const std::string summary = FileText(dayFolder() / "测试宝贝/宝贝信息.txt");
    EXPECT_NE(summary.find("详情：2 张\n"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("失败"), std::string::npos) << summary;
}

TEST_F(PackageDownloadTest, twoItemsOfOneNameGetFoldersOfTheirOwn)
{
    serveItem();
    ItemContents contents = item();
    contents.descriptionPictures.pop_back();

    const DownloadCommandResult result =
        run({{"https://item.example/1", contents}, {"https://item.example/2", contents}});

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    EXPECT_TRUE(std::filesystem::is_regular_file(dayFolder() / "测试宝贝/主图/1.jpg"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dayFolder() / "测试宝贝 (2)/主图/1.jpg"));
    EXPECT_NE(FileText(dayFolder() / "测试宝贝 (2)/宝贝信息.txt").find("https://item.example/2"), std::string::npos);
}

TEST_F(PackageDownloadTest, anItemWithNothingToFetchIsReportedBeforeTheFolderPicker)
{
    m_ui.pickAnswer.clear(); // a picker asked would end the run as cancelled instead

    const DownloadCommandResult result = run({{"https://item.example/1", ItemContents{}}});

    EXPECT_EQ(result.end, DownloadCommandEnd::NothingToDownload);
    EXPECT_TRUE(m_base.entries().empty());
}

TEST_F(PackageDownloadTest, aFileThatIsNotAVideoFailsInTheVideoFolder)
{
    ItemContents item;
    item.title = "视频宝贝";
    item.videos = {m_server.url("/page.mp4"), m_server.url("/cut.mp4")};
    m_server.serve("/page.mp4", CannedResponse::withBody(std::string(testing::HtmlPage)));
    m_server.serve("/cut.mp4", CannedResponse::withBody(testing::FakeMp4().substr(0, 1000)));

    const DownloadCommandResult result = run({{"https://item.example/1", item}});

    ASSERT_EQ(result.batch.failures.size(), 2u);
    EXPECT_EQ(result.batch.failures[0].reason, "不是视频");
    EXPECT_EQ(result.batch.failures[1].reason, "图片不完整");
    EXPECT_EQ(testing::TempFolder::entriesOf(dayFolder() / "视频宝贝"), (Names{"宝贝信息.txt", "视频"}));
}

TEST_F(PackageDownloadTest, aStopLeavesNoPartFileAndStillDescribesWhatArrived)
{
    serveItem();
    m_server.hold("/desc1.jpg");
    std::thread stopper([this] {
        if (m_server.waitForRequest("/desc1.jpg", 10s))
            m_command.requestStop();
    });

    const DownloadCommandResult result = run({{"https://item.example/1", item()}});
    stopper.join();
    m_server.release("/desc1.jpg");

    EXPECT_EQ(result.end, DownloadCommandEnd::Stopped);
    for (const std::string& entry : testing::TempFolder::entriesOf(dayFolder()))
        EXPECT_EQ(entry.find("/."), std::string::npos) << entry;
    EXPECT_TRUE(std::filesystem::is_regular_file(dayFolder() / "测试宝贝/宝贝信息.txt"));
    EXPECT_FALSE(std::filesystem::exists(dayFolder() / "测试宝贝/详情/1.jpg"));
}

} // namespace
} // namespace pixtrawl
