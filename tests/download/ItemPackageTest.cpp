/*
 * Tests how an item's pictures and videos are planned, named, downloaded and described in per-item
 * folders. Parameterised cases pin SafeName, UniqueNames and PrintableText on single strings.
 * PlanPackage is checked on its own, and DownloadCommand end to end. A TestHttpServer serves
 * canned bodies, a RecordingUi answers each prompt at once, and an InlineBatchExecutor runs the
 * work. Each run writes into a TempFolder, and the tests then compare the folder listing, file
 * bytes, request counts, the summary file and the text shown to the user.
 */
#include "EncodedPictures.h"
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

// One input name and the exact string SafeName must turn it into; an empty safe value means
// nothing usable is left.
struct SafeNameCase {
    std::string name;
    std::string safe;
};

class SafeNameTest : public ::testing::TestWithParam<SafeNameCase> {};

// Compares the whole result, so any change to trimming, replacement or the byte cut shows up here.
TEST_P(SafeNameTest, leavesANameThatWindowsAndLinuxBothTake) { EXPECT_EQ(SafeName(GetParam().name), GetParam().safe); }

// Characters that are forbidden in file names become spaces. Tabs and newlines also become spaces,
// while escape and mark bytes are dropped. Leading and trailing spaces and dots are trimmed.
// Reserved device names get a leading underscore, even with an extension, but longer words such as
// console do not. A name that would start with a dot also gets one.
INSTANTIATE_TEST_SUITE_P(Names, SafeNameTest,
                         ::testing::Values(SafeNameCase{"夏季 连衣裙", "夏季 连衣裙"},
                                           SafeNameCase{"a/b\\c:d*e?f\"g<h>i|j", "a b c d e f g h i j"},
                                           SafeNameCase{"  前后空格 . . ", "前后空格"},
                                           SafeNameCase{"tab\there\nline", "tab here line"}, SafeNameCase{"...", ""},
                                           SafeNameCase{"", ""}, SafeNameCase{"CON", "_CON"},
                                           SafeNameCase{"com1.txt", "_com1.txt"}, SafeNameCase{"console", "console"},
                                           SafeNameCase{".pixtrawl-run", "_.pixtrawl-run"},
                                           SafeNameCase{" .hidden", "_.hidden"},
                                           SafeNameCase{"\x1b[31m红\xe2\x80\xae", "[31m红"},
                                           // 40 three-byte characters are 120 bytes: 33 whole ones fit in 100.
                                           SafeNameCase{[] {
                                                            // Forty copies of a three-byte character give 120
                                                            // bytes, which is over the limit, so the cut must
                                                            // stop on a character boundary.
                                                            std::string long_;
                                                            for (int i = 0; i < 40; ++i)
                                                                long_ += "红";
                                                            return long_;
                                                        }(),
                                                        [] {
                                                            // Thirty-three characters are 99 bytes; a
                                                            // thirty-fourth would reach 102, so the expected
                                                            // name stops here.
                                                            std::string cut;
                                                            for (int i = 0; i < 33; ++i)
                                                                cut += "红";
                                                            return cut;
                                                        }()}));

// One UniqueNames instance remembers every name it has handed out, and each take must be checked
// against all of them.
TEST(UniqueNamesTest, numbersRepeatsAlsoWhenOnlyCapitalsOrExtensionsDiffer)
{
    UniqueNames names;
    EXPECT_EQ(names.take("红色", "jpg"), "红色.jpg");
    // The repeat keeps its extension and gets " (2)" between the stem and the dot.
    EXPECT_EQ(names.take("红色", "jpg"), "红色 (2).jpg");
    // Saved under the extension of its format, a "红色.png" could become "红色.jpg".
    EXPECT_EQ(names.take("红色", "png"), "红色 (3).png");
    // A new stem starts without a number.
    EXPECT_EQ(names.take("RED", "jpg"), "RED.jpg");
    // "red" clashes with "RED" because the comparison ignores case, so it is numbered.
    EXPECT_EQ(names.take("red", "jpg"), "red (2).jpg");
    // The count for this stem continues from (3), which shows it is not reset by names taken in
    // between.
    EXPECT_EQ(names.take("红色", "jpg"), "红色 (4).jpg");
}

// A numbered name has to fit in the same byte limit as the unnumbered one, so the stem is
// shortened to make room for the number.
TEST(UniqueNamesTest, keepsANumberedNameWithinTheByteLimit)
{
    UniqueNames names;
    // A 100-byte stem plus ".jpg" would be 104 bytes. The first take must still come back at
    // exactly 100, so the stem is cut.
    const std::string stem(100, 'x');
    EXPECT_EQ(names.take(stem, "jpg").size(), 100u);
    // The second take adds " (2)" as well, so the stem is cut further and the total stays at 100.
    const std::string second = names.take(stem, "jpg");
    EXPECT_EQ(second.size(), 100u);
    EXPECT_TRUE(second.ends_with(" (2).jpg")) << second;
}

// Plans one item without downloading anything. It checks the folder name, the order of groups and
// how each file name is chosen.
TEST(PlanPackageTest, namesEachGroupsFilesAsTheFoldersShowThem)
{
    ItemContents item;
    item.title = "新款/连衣裙";
    // The first address has a thumbnail suffix that still ends in .jpg. The second is a png, whose
    // extension must carry into its name.
    item.mainPictures = {"https://img.example/a.jpg_60x60q90.jpg", "https://img.example/b.png"};
    // Colour pictures are named by their option. The repeated option is numbered, and "?" leaves
    // nothing after SafeName.
    item.colourPictures = {{"红色", "https://img.example/r.jpg_40x40q90.jpg"},
                           {"红色", "https://img.example/r2.jpg"},
                           {"?", "https://img.example/q.gif"}};
    // The query string is ignored and ".jpeg" is written as ".jpg" in the planned name.
    item.descriptionPictures = {"https://img.example/d.jpeg?x=1"};
    // The second video address has no file extension, yet it is still planned as an mp4.
    item.videos = {"https://video.example/v.mp4", "https://video.example/play?id=1"};

    const PackagePlan plan = PlanPackage(item);

    // The slash in the title becomes a space, as it would for any file name.
    EXPECT_EQ(plan.folderName, "新款 连衣裙");
    Names paths;
    for (const PackageFile& file : plan.files)
        paths.push_back(std::string(file.group) + "/" + file.fileName);
    // Main, description and video files are numbered by their position in their group. A colour
    // option that leaves no name falls back to its position, 3, while keeping its own extension.
    EXPECT_EQ(paths, (Names{"主图/1.jpg", "主图/2.png", "颜色分类/红色.jpg", "颜色分类/红色 (2).jpg", "颜色分类/3.gif",
                            "详情/1.jpg", "视频/1.mp4", "视频/2.mp4"}));
    // Index 6 is the first video, after two main, three colour and one description entry.
    EXPECT_EQ(plan.files[6].kind, BodyKind::Video);
    // The plan keeps the address exactly as given; only the file name is derived from it.
    EXPECT_EQ(plan.files[0].address, item.mainPictures[0]);
}

// When the title is made only of forbidden characters, SafeName leaves nothing, and the folder
// name has to come from elsewhere.
TEST(PlanPackageTest, namesTheFolderByTheItemIdWhenTheTitleLeavesNothing)
{
    ItemContents item;
    item.title = "***";
    item.itemId = "123456";
    // First fallback: the item id.
    EXPECT_EQ(PlanPackage(item).folderName, "123456");
    item.itemId.clear();
    // With no id either, a fixed default name is used.
    EXPECT_EQ(PlanPackage(item).folderName, "宝贝");
}

// Stands in for the window. Every prompt is answered at once on the calling thread, and notices,
// questions and errors are recorded for the checks.
class RecordingUi final : public DownloadCommandUi {
public:
    std::string pickAnswer;
    bool retry = false;
    std::function<void()> beforeAnswer;
    std::vector<std::string> notices, questions, errors;

    // Answers the folder picker with pickAnswer. An empty answer is taken by the command as a
    // cancelled pick.
    void pickBaseFolder(std::function<void(std::string)> answer) override { answer(pickAnswer); }
    void showNotice(std::string_view text, std::function<void()> closed) override
    {
        notices.emplace_back(text);
        closed();
    }
    // Records the question, then runs beforeAnswer. That lets a test change what the server
    // returns before a retry goes ahead.
    void askYesNo(std::string_view text, std::function<void(bool)> answer) override
    {
        questions.emplace_back(text);
        if (beforeAnswer)
            beforeAnswer();
        // The retry flag is consumed on use. A later question is therefore answered no, so a retry
        // that fails again ends the run instead of looping.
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

// Reads a file's bytes unchanged, so binary pictures can be compared with the canned bodies.
std::string FileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Fixture with one server, one temporary base folder, the recording window and a command. Both the
// window and the executor must outlive the command, which holds references to them, and member
// order ensures this.
class PackageDownloadTest : public ::testing::Test {
protected:
    // The folder picker picks the temporary base, so runs started with run() write inside it.
    PackageDownloadTest() { m_ui.pickAnswer = m_base.path().string(); }

    // runPackage makes a subfolder named from the date string passed in run() below.
    std::filesystem::path dayFolder() const { return m_base.path() / "KtImg20261215"; }
    DownloadCommandResult run(std::vector<PackageItem> items)
    {
        // The fixed date keeps dayFolder predictable, and it is the only way the test chooses that
        // folder.
        return m_command.runPackage(std::move(items), "20261215");
    }
    // A typical item in which several outcomes appear at once. Main picture 2 has a thumbnail
    // address as well. Two colour options share one picture. The second description picture is
    // never served, so it fails with a 404.
    ItemContents item() const
    {
        ItemContents item;
        item.title = "测试宝贝";
        item.itemId = "42";
        // As the reader gives them: originals, and the thumbnail the page showed.
        item.mainPictures = {m_server.url("/main1.jpg"), m_server.url("/main2.jpg")};
        // This pairs an original with the address the page wrote. The original is fetched first,
        // and the written one is used only if the original fails.
        item.writtenAddresses = {{m_server.url("/main2.jpg"), m_server.url("/main2.jpg_60x60q90.jpg")}};
        // Both options point at the same address, so the download should happen once and the bytes
        // be written to both names.
        item.colourPictures = {{"黑色", m_server.url("/black.jpg")}, {"白色", m_server.url("/black.jpg")}};
        item.descriptionPictures = {m_server.url("/desc1.jpg"), m_server.url("/gone.jpg")};
        item.videos = {m_server.url("/video.mp4")};
        return item;
    }
    // Serves every address in item() except gone.jpg. Different lengths make each saved body
    // distinguishable from the others.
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

// A full run of item(). It checks the folder layout, which body ends up where, which addresses are
// requested, the failure list, the prompt and the summary file.
TEST_F(PackageDownloadTest, savesEachGroupInItsFolderOriginalsFirstAndDescribesTheItem)
{
    serveItem();

    // The third field of PackageItem is empty here: there is no description error to report.
    const DownloadCommandResult result = run({{"https://item.example/item.htm?id=42", item(), ""}});

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    // The listing is sorted and includes the group folders themselves. Only one description
    // picture appears, because gone.jpg failed.
    EXPECT_EQ(testing::TempFolder::entriesOf(dayFolder() / "测试宝贝"),
              (Names{"主图", "主图/1.jpg", "主图/2.jpg", "宝贝信息.txt", "视频", "视频/1.mp4", "详情", "详情/1.jpg",
                     "颜色分类", "颜色分类/白色.jpg", "颜色分类/黑色.jpg"}));
    // The original of the thumbnail address, and the shared colour picture fetched once.
    EXPECT_EQ(FileText(dayFolder() / "测试宝贝/主图/2.jpg"), testing::FakeJpeg(3000));
    // The original succeeded, so the thumbnail address is never asked for.
    EXPECT_EQ(m_server.requestCount("/main2.jpg_60x60q90.jpg"), 0);
    EXPECT_EQ(FileText(dayFolder() / "测试宝贝/颜色分类/白色.jpg"), testing::FakeJpeg(2500));
    // Two colour files with one request confirm the download is shared.
    EXPECT_EQ(m_server.requestCount("/black.jpg"), 1);
    EXPECT_EQ(FileText(dayFolder() / "测试宝贝/视频/1.mp4"), testing::FakeMp4());

    // Only gone.jpg fails, and its label is the item folder, group and planned name.
    ASSERT_EQ(result.batch.failures.size(), 1u);
    EXPECT_EQ(result.batch.failures[0].label, "测试宝贝/详情/2.jpg");
    // Because a failure is left, the window asks about a retry instead of showing a plain notice.
    ASSERT_EQ(m_ui.questions.size(), 1u);
    EXPECT_NE(m_ui.questions[0].find("失败 1 张：\n测试宝贝/详情/2.jpg：HTTP 404"), std::string::npos)
        << m_ui.questions[0];
    // Pictures and videos are counted apart; a video is no original picture.
    EXPECT_EQ(m_ui.questions[0].rfind(
                  "图片下载完成！\n已保存 图片 5 张、视频 1 个到 " + result.folder + "\n其中原图 5 张\n", 0),
              0u)
        << m_ui.questions[0];

    // The summary records the title, id, page address, a count per group and each failure with its
    // reason, tab-separated.
    const std::string summary = FileText(dayFolder() / "测试宝贝/宝贝信息.txt");
    for (const std::string expected :
         {"标题：测试宝贝\n", "宝贝编号：42\n", "地址：https://item.example/item.htm?id=42\n", "主图：2 张\n",
          "颜色分类：2 张\n", "详情：1 张\n", "视频：1 个\n", "失败 1 个：\n详情/2.jpg\tHTTP 404\t"})
        EXPECT_NE(summary.find(expected), std::string::npos) << expected << " in\n" << summary;
}

// Pictures are named by what their bytes are, not by the address. The loop runs both keepFormat
// settings on the same fixture.
TEST_F(PackageDownloadTest, itemPicturesAreNamedByTheirBytesAndWebpIsConvertedUnlessKept)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "converted");
        // A fresh base for each pass, so the second pass does not find the first pass's item
        // folder and number its own.
        const testing::TempFolder base;
        m_ui.pickAnswer = base.path().string();
        serveItem();
        // The first main picture's original is a WebP; the description's a PNG behind a .jpg.
        const std::string webp = testing::EncodedPicture(testing::Encoded::WebpLossy);
        m_server.serve("/main1.jpg", CannedResponse::withBody(webp));
        // A PNG served at a .jpg address must still be saved as .png, in both passes.
        m_server.serve("/desc1.jpg", CannedResponse::withBody(testing::EncodedPicture(testing::Encoded::Png)));
        m_command.setKeepFormat(keep);

        const DownloadCommandResult result = run({{"https://item.example/1", item(), ""}});

        const std::filesystem::path folder = base.path() / "KtImg20261215" / "测试宝贝";
        const std::string main1 = keep ? "主图/1.webp" : "主图/1.jpg";
        EXPECT_EQ(testing::TempFolder::entriesOf(folder),
                  (Names{"主图", main1, "主图/2.jpg", "宝贝信息.txt", "视频", "视频/1.mp4", "详情", "详情/1.png",
                         "颜色分类", "颜色分类/白色.jpg", "颜色分类/黑色.jpg"}));
        const std::string saved = FileText(folder / main1);
        EXPECT_EQ(saved == webp, keep);
        // The saved file must start with a WebP header when kept, or a JPEG one when converted.
        EXPECT_TRUE(saved.starts_with(keep ? "RIFF" : "\xFF\xD8\xFF"));
        // Only the WebP counts as converted. The PNG is saved as it is, even when keepFormat is
        // off.
        EXPECT_EQ(result.batch.converted, keep ? 0 : 1);
    }
}

// Three runs into one folder, as happens when the same item is read again. The first run saves
// main picture 1 as PNG. The second run fails to fetch it. The third run serves a JPEG.
TEST_F(PackageDownloadTest, aRefreshedItemKeepsAPictureUnderItsTrueExtensionUntilAnotherArrives)
{
    serveItem();
    // runPackageInto writes into this folder directly, with no picker and no date subfolder.
    const std::string folder = (m_base.path() / "out").string();
    std::filesystem::create_directories(folder);
    const auto mainPictures = [&] {
        return testing::TempFolder::entriesOf(std::filesystem::path(folder) / "测试宝贝" / "主图");
    };
    const std::string png = testing::EncodedPicture(testing::Encoded::Png);

    m_server.serve("/main1.jpg", CannedResponse::withBody(png));
    m_command.runPackageInto({{"https://item.example/42", item(), ""}}, folder);
    const Names first = mainPictures();
    // Failed this time: the earlier file of the picture stays.
    m_server.serve("/main1.jpg", CannedResponse::withStatus(404));
    // The same item id finds its own folder again and refreshes it; no numbered copy is made.
    m_command.runPackageInto({{"https://item.example/42", item(), ""}}, folder);
    const Names second = mainPictures();
    // The PNG from the first run must be byte-for-byte intact after the failed fetch.
    const bool keptWhole = FileText(std::filesystem::path(folder) / "测试宝贝/主图/1.png") == png;
    // The summary counts the file under its true extension.
    const std::string summary = FileText(std::filesystem::path(folder) / "测试宝贝/宝贝信息.txt");
    m_server.serve("/main1.jpg", CannedResponse::withBody(testing::FakeJpeg()));
    m_command.runPackageInto({{"https://item.example/42", item(), ""}}, folder);

    // Both listings are checked after the runs so that all three runs always happen. Here 1.png
    // shows the name follows the bytes.
    EXPECT_EQ(first, (Names{"1.png", "2.jpg"}));
    EXPECT_EQ(second, (Names{"1.png", "2.jpg"}));
    EXPECT_TRUE(keptWhole);
    // The kept file still counts toward the main-picture total even though this run failed to
    // fetch it.
    EXPECT_NE(summary.find("主图：2 张\n"), std::string::npos) << summary;
    // Once a JPEG arrives, 1.jpg takes the place of 1.png instead of sitting beside it.
    EXPECT_EQ(mainPictures(), (Names{"1.jpg", "2.jpg"}));
}

// When the original returns 404, the page's thumbnail address is fetched and saved under the same
// planned name.
TEST_F(PackageDownloadTest, aPictureWhoseOriginalFailsIsSavedAsThePageWroteIt)
{
    serveItem();
    m_server.serve("/main2.jpg", CannedResponse::withStatus(404));
    m_server.serve("/main2.jpg_60x60q90.jpg", CannedResponse::withBody(testing::FakeJpeg(1500)));

    const DownloadCommandResult result = run({{"https://item.example/1", item(), ""}});

    // The body with length 1500 is the one only the thumbnail address serves, so the file must
    // have come from it.
    EXPECT_EQ(FileText(dayFolder() / "测试宝贝/主图/2.jpg"), testing::FakeJpeg(1500));
    // fellBack counts the files saved from a written address instead of their original.
    EXPECT_EQ(result.batch.fellBack, 1);
}

// Answers yes to the retry offer and serves the missing picture just before answering. Only the
// failed file should be fetched again, and the summary should be rewritten without the failure.
TEST_F(PackageDownloadTest, retryFetchesTheFailedFilesIntoTheirPlacesAndRewritesTheSummary)
{
    serveItem();
    m_ui.retry = true;
    // The picture is there by the time the seller answers the offer.
    m_ui.beforeAnswer = [this] { m_server.serve("/gone.jpg", CannedResponse::withBody(testing::FakeJpeg(2100))); };

    const DownloadCommandResult result = run({{"https://item.example/1", item(), ""}});

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    EXPECT_TRUE(result.batch.failures.empty());
    // One request for main1 means the retry did not fetch files that had already succeeded.
    EXPECT_EQ(m_server.requestCount("/main1.jpg"), 1);
    ASSERT_EQ(m_ui.notices.size(), 1u);
    // With nothing left failing, the final message is a notice rather than a question, and the
    // picture count rises to six.
    EXPECT_EQ(m_ui.notices[0], "图片下载完成！\n已保存 图片 6 张、视频 1 个到 " + result.folder + "\n其中原图 6 张");
    EXPECT_EQ(FileText(dayFolder() / "测试宝贝/详情/2.jpg"), testing::FakeJpeg(2100));
    const std::string summary = FileText(dayFolder() / "测试宝贝/宝贝信息.txt");
    EXPECT_NE(summary.find("详情：2 张\n"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("失败"), std::string::npos) << summary;
}

TEST_F(PackageDownloadTest, twoItemsOfOneNameGetFoldersOfTheirOwn)
{
    serveItem();
    ItemContents contents = item();
    // Dropping gone.jpg leaves nothing to fail, so the run ends with a notice and no question.
    contents.descriptionPictures.pop_back();

    // Two items with one title in one run. The second item's folder must not be mistaken for a
    // refresh of the first.
    const DownloadCommandResult result =
        run({{"https://item.example/1", contents, ""}, {"https://item.example/2", contents, ""}});

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    EXPECT_TRUE(std::filesystem::is_regular_file(dayFolder() / "测试宝贝/主图/1.jpg"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dayFolder() / "测试宝贝 (2)/主图/1.jpg"));
    // The numbered folder belongs to the second item, as its summary's page address shows.
    EXPECT_NE(FileText(dayFolder() / "测试宝贝 (2)/宝贝信息.txt").find("https://item.example/2"), std::string::npos);
}

// An item with no addresses at all must end the run before the folder picker is shown.
TEST_F(PackageDownloadTest, anItemWithNothingToFetchIsReportedBeforeTheFolderPicker)
{
    m_ui.pickAnswer.clear(); // a picker asked would end the run as cancelled instead

    const DownloadCommandResult result = run({{"https://item.example/1", ItemContents{}, ""}});

    EXPECT_EQ(result.end, DownloadCommandEnd::NothingToDownload);
    // Nothing was created under the base, not even the date folder.
    EXPECT_TRUE(m_base.entries().empty());
}

// A body is checked against its kind. An HTML page and a cut-short mp4 both fail, and a group with
// no saved files leaves no folder.
TEST_F(PackageDownloadTest, aFileThatIsNotAVideoFailsInTheVideoFolder_andTheEmptyFolderGoes)
{
    ItemContents item;
    item.title = "视频宝贝";
    item.videos = {m_server.url("/page.mp4"), m_server.url("/cut.mp4")};
    // The HTML page is served at an mp4 address, so only the bytes show it is not a video.
    m_server.serve("/page.mp4", CannedResponse::withBody(std::string(testing::HtmlPage)));
    // The first 1000 bytes of a valid mp4 start correctly but end short.
    m_server.serve("/cut.mp4", CannedResponse::withBody(testing::FakeMp4().substr(0, 1000)));

    const DownloadCommandResult result = run({{"https://item.example/1", item, ""}});

    ASSERT_EQ(result.batch.failures.size(), 2u);
    EXPECT_EQ(result.batch.failures[0].reason, "不是视频");
    EXPECT_EQ(result.batch.failures[1].reason, "视频不完整");
    // Neither is a picture, in the box either.
    ASSERT_EQ(m_ui.questions.size(), 1u);
    // The failure count in the question separates pictures from videos; here it is zero pictures
    // and two videos.
    EXPECT_NE(m_ui.questions[0].find("失败 图片 0 张、视频 2 个：\n视频宝贝/视频/1.mp4：不是视频"), std::string::npos)
        << m_ui.questions[0];
    // The group whose every file failed leaves no empty folder behind.
    EXPECT_EQ(testing::TempFolder::entriesOf(dayFolder() / "视频宝贝"), (Names{"宝贝信息.txt"}));
}

// A stop in the middle of a download. The held request for desc1 keeps the batch waiting until the
// stopper thread sees it arrive and calls requestStop.
TEST_F(PackageDownloadTest, aStopLeavesNoPartFileAndStillDescribesWhatArrived)
{
    serveItem();
    // hold keeps the request open without answering, so the stop lands while the body is still
    // being received.
    m_server.hold("/desc1.jpg");
    std::thread stopper([this] {
        // Waits at most ten seconds. If the request never arrives, no stop is sent and the run
        // ends on its own, which fails the Stopped check below.
        if (m_server.waitForRequest("/desc1.jpg", 10s))
            m_command.requestStop();
    });

    const DownloadCommandResult result = run({{"https://item.example/1", item(), ""}});
    // The thread is joined before the hold is released. By then run has already returned, because
    // the stop ended it.
    stopper.join();
    m_server.release("/desc1.jpg");

    EXPECT_EQ(result.end, DownloadCommandEnd::Stopped);
    for (const std::string& entry : testing::TempFolder::entriesOf(dayFolder()))
        EXPECT_EQ(entry.find("/."), std::string::npos) << entry;
    // The summary is still written for what arrived before the stop.
    EXPECT_TRUE(std::filesystem::is_regular_file(dayFolder() / "测试宝贝/宝贝信息.txt"));
    EXPECT_FALSE(std::filesystem::exists(dayFolder() / "测试宝贝/详情/1.jpg"));
}

// A second item of the title 夏装 into a folder that already holds one, as --folder and
// the window's reading again do it.
struct ExistingFolderCase {
    // Names the generated test; it is returned unchanged by the name generator at the end of the
    // instantiation.
    const char* name;
    // Prepares the output folder and a separate folder outside it before the second item is saved.
    std::function<void(const std::filesystem::path& folder, const std::filesystem::path& outside)> before;
    std::string secondId;
    std::string secondFolder;    // the folder the second item takes
    Names firstFolderAfterwards; // what the folder 夏装 then holds
};

// Fixture for the parameterised cases, in which a folder with the item's title already exists in
// some form. The case decides whether it is reused or a numbered folder is made.
class ExistingItemFolderTest
    : public PackageDownloadTest
    , public ::testing::WithParamInterface<ExistingFolderCase> {
protected:
    // An item titled 夏装 with one main picture and one colour picture per option, all using
    // addresses that serveItem serves.
    ItemContents summer(const std::string& id, std::vector<std::string> options) const
    {
        ItemContents item;
        item.title = "夏装";
        item.itemId = id;
        item.mainPictures = {m_server.url("/main1.jpg")};
        for (const std::string& option : options)
            item.colourPictures.push_back({option, m_server.url("/black.jpg")});
        return item;
    }
    std::filesystem::path folder() const { return m_base.path() / "out"; }
    DownloadCommandResult runInto(ItemContents item)
    {
        // The page address ends in the item id, so each case's summary can be told apart.
        return m_command.runPackageInto({{"https://item.example/" + item.itemId, std::move(item), ""}},
                                        folder().string());
    }
};

TEST_P(ExistingItemFolderTest, refreshesOnlyTheSameItemsFolder_elseTakesANumberedOne)
{
    serveItem();
    testing::TempFolder outside;
    std::filesystem::create_directories(folder());
    // The case's setup runs after the output folder exists and before anything is saved.
    GetParam().before(folder(), outside.path());

    const DownloadCommandResult result = runInto(summer(GetParam().secondId, {"红"}));

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    EXPECT_TRUE(result.batch.failures.empty());
    // Whichever folder the item takes, it holds exactly the fresh files. Nothing stale from an
    // earlier item is left in it.
    EXPECT_EQ(testing::TempFolder::entriesOf(folder() / GetParam().secondFolder),
              (Names{"主图", "主图/1.jpg", "宝贝信息.txt", "颜色分类", "颜色分类/红.jpg"}));
    const std::string summary = FileText(folder() / GetParam().secondFolder / "宝贝信息.txt");
    EXPECT_NE(summary.find("宝贝编号：" + GetParam().secondId + "\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("颜色分类：1 张\n"), std::string::npos) << summary;
    // symlink_status does not follow links, so this check is skipped when 夏装 is a link or a plain
    // file, and its contents are compared only when it is a real folder.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(folder() / "夏装"))) {
        EXPECT_EQ(testing::TempFolder::entriesOf(folder() / "夏装"), GetParam().firstFolderAfterwards);
    }
    // A folder outside, reached through a link, is never written to.
    EXPECT_TRUE(std::filesystem::exists(outside.path() / "keep.jpg"));
    EXPECT_FALSE(std::filesystem::exists(outside.path() / "主图"));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ExistingItemFolderTest,
    ::testing::Values(ExistingFolderCase{"sameItem_losesTheOptionsItNoLongerHas",
                                         [](const std::filesystem::path& folder, const std::filesystem::path& outside) {
                                             // Each case writes keep.jpg outside, so the final
                                             // check always has a file to look for.
                                             testing::WriteFile(outside / "keep.jpg", "x");
                                             // Same id 1001 as the new item, so this folder is
                                             // refreshed. The options blue and green, and the old
                                             // description picture, are removed because the new
                                             // item lacks them.
                                             std::filesystem::create_directories(folder / "夏装/颜色分类");
                                             std::filesystem::create_directories(folder / "夏装/详情");
                                             for (const char* old : {"红.jpg", "蓝.jpg", "绿.jpg"})
                                                 testing::WriteFile(folder / "夏装/颜色分类" / old, "old");
                                             testing::WriteFile(folder / "夏装/详情/1.jpg", "old");
                                             // Only the id line identifies the item; the old count
                                             // line is replaced by the new summary.
                                             testing::WriteFile(folder / "夏装/宝贝信息.txt",
                                                                "标题：夏装\n宝贝编号：1001\n颜色分类：3 张\n");
                                         },
                                         "1001", "夏装",
                                         Names{"主图", "主图/1.jpg", "宝贝信息.txt", "颜色分类", "颜色分类/红.jpg"}},
                      ExistingFolderCase{"anotherItemOfTheTitle_keepsItsFolder",
                                         [](const std::filesystem::path& folder, const std::filesystem::path& outside) {
                                             testing::WriteFile(outside / "keep.jpg", "x");
                                             std::filesystem::create_directories(folder / "夏装/颜色分类");
                                             // A different id, 1001 against the new 2002. This
                                             // folder belongs to another item and keeps its file,
                                             // and the new item goes to "夏装 (2)".
                                             testing::WriteFile(folder / "夏装/颜色分类/蓝.jpg", "A's");
                                             testing::WriteFile(folder / "夏装/宝贝信息.txt",
                                                                "标题：夏装\n宝贝编号：1001\n");
                                         },
                                         "2002", "夏装 (2)", Names{"宝贝信息.txt", "颜色分类", "颜色分类/蓝.jpg"}},
                      ExistingFolderCase{"aFolderWithoutASummary_isNotAnItems",
                                         [](const std::filesystem::path& folder, const std::filesystem::path& outside) {
                                             testing::WriteFile(outside / "keep.jpg", "x");
                                             // No summary file means the folder is not an item's.
                                             // It is left alone even though the new item's id is
                                             // 1001.
                                             std::filesystem::create_directories(folder / "夏装");
                                             testing::WriteFile(folder / "夏装/notes.txt", "mine");
                                         },
                                         "1001", "夏装 (2)", Names{"notes.txt"}},
                      ExistingFolderCase{"aFileOfTheName",
                                         [](const std::filesystem::path& folder, const std::filesystem::path& outside) {
                                             testing::WriteFile(outside / "keep.jpg", "x");
                                             // A plain file holds the name, so the item needs a
                                             // numbered folder instead.
                                             testing::WriteFile(folder / "夏装", "a file");
                                         },
                                         "1001", "夏装 (2)", Names{}},
                      ExistingFolderCase{"aLinkOfTheNameToTheSameItemsFolder_isNeverFollowed",
                                         [](const std::filesystem::path& folder, const std::filesystem::path& outside) {
                                             testing::WriteFile(outside / "keep.jpg", "x");
                                             // The link target even carries a summary with a
                                             // matching id, yet the link is not taken as the
                                             // item's folder.
                                             testing::WriteFile(outside / "宝贝信息.txt", "宝贝编号：1001\n");
                                             std::filesystem::create_directory_symlink(outside, folder / "夏装");
                                         },
                                         "1001", "夏装 (2)", Names{}}),
    [](const ::testing::TestParamInfo<ExistingFolderCase>& info) { return std::string(info.param.name); });

// One item's folder cannot be completed, and the next item in the same run must still be saved.
TEST_F(PackageDownloadTest, anItemWhoseFolderCannotBeMade_failsAlone)
{
    serveItem();
    const std::filesystem::path folder = m_base.path() / "out";
    // The same item's folder, with a file where its group's folder goes.
    std::filesystem::create_directories(folder / "坏");
    testing::WriteFile(folder / "坏/宝贝信息.txt", "宝贝编号：7\n");
    testing::WriteFile(folder / "坏/主图", "a file");
    ItemContents bad = item();
    bad.title = "坏";
    bad.itemId = "7";

    const DownloadCommandResult result = m_command.runPackageInto(
        {{"https://item.example/7", bad, ""}, {"https://item.example/42", item(), ""}}, folder.string());

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    // The failure is recorded once for the whole item, under its folder name, rather than as one
    // entry per file.
    ASSERT_EQ(result.itemFailures.size(), 1u);
    EXPECT_EQ(result.itemFailures[0].path, "坏");
    EXPECT_TRUE(result.itemFailures[0].reason.starts_with("无法创建文件夹：坏/主图")) << result.itemFailures[0].reason;
    // The second item in the list was saved in full after the first one failed.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "测试宝贝/主图/1.jpg"));
    ASSERT_EQ(m_ui.questions.size(), 1u);
    EXPECT_NE(m_ui.questions[0].find("未保存完整的宝贝 1 个：\n坏：无法创建文件夹："), std::string::npos)
        << m_ui.questions[0];
}

// The third PackageItem field carries the reason the description could not be read. The run still
// completes, but it counts the missing description and asks to read the item again.
TEST_F(PackageDownloadTest, aMissingDescriptionFailsTheRun_andTheSummaryAndTheBoxNameIt)
{
    serveItem();
    ItemContents contents = item();
    contents.descriptionPictures.clear();
    contents.descriptionAddress = "https://desc.example/d";
    // retry is set so the question is answered yes. rereadWanted shows that the answer asks for a
    // re-read rather than a refetch.
    m_ui.retry = true;

    const DownloadCommandResult result = run({{"https://item.example/42", contents, "宝贝描述下载失败（HTTP 404）"}});

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    EXPECT_EQ(result.missingDescriptions, 1u);
    EXPECT_TRUE(result.rereadWanted);
    ASSERT_EQ(m_ui.questions.size(), 1u);
    EXPECT_NE(m_ui.questions[0].find("测试宝贝/详情：详情取不到：宝贝描述下载失败（HTTP 404）"), std::string::npos)
        << m_ui.questions[0];
    // The question ends with the fixed re-read text, which the window offers in place of a plain
    // retry.
    EXPECT_TRUE(m_ui.questions[0].ends_with(std::string(RereadQuestion))) << m_ui.questions[0];
    const std::string summary = FileText(dayFolder() / "测试宝贝/宝贝信息.txt");
    // The description group shows zero pictures with the reason in brackets.
    EXPECT_NE(summary.find("详情：0 张（详情取不到）\n"), std::string::npos) << summary;
    // The failure line gives the description address, where a file failure gives its own address.
    EXPECT_NE(summary.find("失败 1 个：\n详情\t详情取不到：宝贝描述下载失败（HTTP 404）\thttps://desc.example/d\n"),
              std::string::npos)
        << summary;
}

// Groups the page mentioned but the reader could not parse are reported as item failures, with
// their own reasons.
TEST_F(PackageDownloadTest, groupsThePageNamedButCouldNotBeRead_failTheItem_andTheSummaryAndTheBoxNameThem)
{
    serveItem();
    ItemContents contents = item();
    contents.mainPictures.clear();
    contents.writtenAddresses.clear();
    // Main pictures are cleared so that the main group is unread rather than empty, and the video
    // group is named as unread too.
    contents.unreadGroups = {{MainGroup, "页面数据的格式不认得"}, {VideoGroup, "页面数据里没有可用的地址"}};

    const DownloadCommandResult result = run({{"https://item.example/42", contents, ""}});

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    // The unread groups are counted apart from missing descriptions.
    EXPECT_EQ(result.unreadGroups, 2u);
    EXPECT_EQ(result.missingDescriptions, 0u);
    ASSERT_EQ(result.itemFailures.size(), 2u);
    EXPECT_EQ(result.itemFailures[0].path, "测试宝贝/主图");
    EXPECT_EQ(result.itemFailures[0].reason, "主图读不到（页面数据的格式不认得）");
    EXPECT_EQ(result.itemFailures[1].path, "测试宝贝/视频");
    // gone.jpg failed too: the box asks about the retry, naming the item once.
    ASSERT_EQ(m_ui.questions.size(), 1u);
    // Both unread groups are listed under the one item heading, even though gone.jpg also failed.
    EXPECT_NE(m_ui.questions[0].find("未保存完整的宝贝 1 个：\n测试宝贝/主图：主图读不到（页面数据的格式不认得）\n"
                                     "测试宝贝/视频：视频读不到（页面数据里没有可用的地址）"),
              std::string::npos)
        << m_ui.questions[0];
    const std::string summary = FileText(dayFolder() / "测试宝贝/宝贝信息.txt");
    // In the summary, unread groups come first with the page address, and then file failures such
    // as gone.jpg.
    EXPECT_NE(summary.find("失败 3 个：\n主图\t主图读不到（页面数据的格式不认得）\thttps://item.example/42\n"
                           "视频\t视频读不到（页面数据里没有可用的地址）\thttps://item.example/42\n详情/2.jpg\t"),
              std::string::npos)
        << summary;
}

// Names taken from the page go through SafeName for files and folders, and an item with a clean
// name in the same run is unaffected.
TEST_F(PackageDownloadTest, namesFromThePageCannotHideNorCarryControls)
{
    serveItem();
    ItemContents contents = item();
    contents.title = ".pixtrawl-run";
    contents.colourPictures = {{".hidden", m_server.url("/black.jpg")},
                               {"\x1b[31mred\xe2\x80\xae\xc2\x9b", m_server.url("/black.jpg")}};
    contents.descriptionPictures.pop_back();
    ItemContents innocent = item();
    innocent.descriptionPictures.pop_back();

    const DownloadCommandResult result =
        run({{"https://item.example/1", contents, ""}, {"https://item.example/2", innocent, ""}});

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    EXPECT_TRUE(result.batch.failures.empty());
    EXPECT_TRUE(result.itemFailures.empty());
    // The sorted listing puts "[" before "_". Both options point at one address yet still get
    // separate files.
    EXPECT_EQ(testing::TempFolder::entriesOf(dayFolder() / "_.pixtrawl-run" / "颜色分类"),
              (Names{"[31mred.jpg", "_.hidden.jpg"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(dayFolder() / "测试宝贝/主图/1.jpg"));
    const std::string summary = FileText(dayFolder() / "_.pixtrawl-run/宝贝信息.txt");
    // The summary keeps the title as the page gave it; only the folder name gains the underscore.
    EXPECT_NE(summary.find("标题：.pixtrawl-run\n"), std::string::npos) << summary;
}

// One kind of body, a Content-Length announced above that kind's limit, and the reason expected in
// the failure.
struct TooBigCase {
    const char* name;
    BodyKind kind;
    std::int64_t announced;
    std::string_view reason;
};

class TooBigTest
    : public PackageDownloadTest
    , public ::testing::WithParamInterface<TooBigCase> {};

// The server announces a length far larger than the body it sends, and the announced length alone
// must be enough to refuse the file.
TEST_P(TooBigTest, anAnnouncedLengthOverTheLimitIsRefusedByItsKind)
{
    CannedResponse big =
        CannedResponse::withBody(GetParam().kind == BodyKind::Video ? testing::FakeMp4() : testing::FakeJpeg());
    // sendLength is switched off so this header is the only Content-Length in the response.
    big.headers = {{"Content-Length", std::to_string(GetParam().announced)}};
    big.sendLength = false;
    const std::string path = GetParam().kind == BodyKind::Video ? "/big.mp4" : "/big.jpg";
    m_server.serve(path, big);
    ItemContents contents;
    contents.title = "大";
    (GetParam().kind == BodyKind::Video ? contents.videos : contents.mainPictures) = {m_server.url(path)};

    const DownloadCommandResult result = run({{"https://item.example/1", contents, ""}});

    ASSERT_EQ(result.batch.failures.size(), 1u);
    EXPECT_EQ(result.batch.failures[0].reason, GetParam().reason);
}

// 2 << 30 is 2147483648 bytes for the video; 100 << 20 is 104857600 bytes for the picture.
INSTANTIATE_TEST_SUITE_P(Kinds, TooBigTest,
                         ::testing::Values(TooBigCase{"video2GB", BodyKind::Video, std::int64_t{2} << 30, "视频过大"},
                                           TooBigCase{"picture100MB", BodyKind::Picture, 100 << 20, "图片过大"}),
                         [](const ::testing::TestParamInfo<TooBigCase>& info) { return std::string(info.param.name); });

struct PrintableCase {
    std::string text;
    std::string printable;
};

// Each case gives a text and the exact output PrintableText must return for it.
class PrintableTextTest : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableTextTest, dropsControlsAndBidirectionalMarks)
{
    EXPECT_EQ(PrintableText(GetParam().text), GetParam().printable);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PrintableTextTest,
    ::testing::Values(PrintableCase{"红色", "红色"}, PrintableCase{std::string("a\0b", 3), "ab"},
                      PrintableCase{"\x1b[31mred\x7f", "[31mred"}, PrintableCase{"tab\tand\r\nend", "tab and  end"},
                      // C1 controls, an override, an isolate and a mark, each dropped.
                      PrintableCase{"x\xc2\x9b"
                                    "1\xe2\x80\xae"
                                    "2\xe2\x81\xa6"
                                    "3\xe2\x80\x8f",
                                    "x123"},
                      // Near neighbours stay: U+00A0, U+2030 and U+2070.
                      PrintableCase{"\xc2\xa0\xe2\x80\xb0\xe2\x81\xb0", "\xc2\xa0\xe2\x80\xb0\xe2\x81\xb0"},
                      // Bytes that are no UTF-8 pass.
                      PrintableCase{"\x9b\xff", "\x9b\xff"}));

} // namespace
} // namespace pixtrawl
