// "下载整个宝贝" in the item-page mode, on the recording pane with pictures served from
// 127.0.0.1: the groups the parse found, the whole item saved, and the stop.
#include "ItemWindowTest.h"

#include "flows/DownloadController.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>

namespace pixtrawl::test {
namespace {

using pixtrawl::testing::CannedResponse;
using pixtrawl::testing::FakeJpeg;
using pixtrawl::testing::TempFolder;

// Before each test the window is started in the item-page mode with the short download environment
// and the four picture paths that the item page below draws on.
class ItemPackageWindowTest : public ItemWindowTest {
protected:
    void SetUp() override
    {
        ItemWindowTest::SetUp();
        startInItemMode(shortDownloadEnvironment(), {"/m1.jpg", "/m2.jpg", "/red.jpg", "/d1.jpg"});
    }

    // A classic item page: two main pictures, one colour option, one description picture.
    QString itemPage() const
    {
        // The first main picture and the colour option carry a size suffix after their ".jpg"; the
        // download test checks that the suffixed address is never fetched.
        return QStringLiteral("<html><head><title>测试宝贝</title></head><body>"
                              "<h3 class=\"tb-main-title\" data-title=\"测试宝贝\">测试宝贝</h3>"
                              "<ul id=\"J_UlThumb\"><li><img src=\"%1\"></li><li><img src=\"%2\"></li></ul>"
                              "<ul class=\"J_TSaleProp\"><li data-value=\"1:1\"><a style=\"background:url(%3) "
                              "center no-repeat;\"><span>红色</span></a></li></ul>"
                              "<div id=\"J_DivItemDesc\"><img src=\"%4\"></div><div id=\"reviews\"></div>"
                              "</body></html>")
            .arg(url("/m1.jpg_60x60q90.jpg"), url("/m2.jpg"), url("/red.jpg_40x40q90.jpg"), url("/d1.jpg"));
    }

    // Puts the item page into the pane and runs one parse to its end. The item button stays
    // disabled until a parse has read an item, so saving tests call this first.
    void parseItemPage()
    {
        m_pane->setPage(itemPage());
        click("parseButton");
        waitForParse();
    }

    const DownloadController& downloads() const
    {
        // Looked up by object name on every call; the dereference expects the window to hold a
        // controller named "downloads".
        return *m_window->findChild<DownloadController*>(QStringLiteral("downloads"));
    }

    // The item's files go into a fixed folder under the base, then a folder named after the title
    // the page gives, 测试宝贝.
    std::filesystem::path itemFolder() const { return m_base.path() / "KtImg20260921" / "测试宝贝"; }
};

TEST_F(ItemPackageWindowTest, afterTheParse_theGroupsAreCounted_andTheButtonSavesTheWholeItem)
{
    parseItemPage();

    // The counts follow the page: two main pictures, one colour option, one description picture
    // and no video.
    EXPECT_EQ(find<QLabel>("itemCounts")->text(), QStringLiteral("主图 2 · 颜色分类 1 · 详情 1 · 视频 0"));
    ASSERT_TRUE(find<QPushButton>("itemButton")->isEnabled());

    click("itemButton");
    // busy turning false marks the end of the whole save; the wait is bounded at 30 s.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !downloads().busy(); }, 30'000));

    // Each group gets its own folder. Main and description pictures are numbered from 1, while the
    // colour option is named after its option text, and a summary text file sits beside the
    // groups.
    EXPECT_EQ(TempFolder::entriesOf(itemFolder()),
              (std::vector<std::string>{"主图", "主图/1.jpg", "主图/2.jpg", "宝贝信息.txt", "详情", "详情/1.jpg",
                                        "颜色分类", "颜色分类/红色.jpg"}));
    // The suffixed thumbnail address was never requested, so the save fetched the full-size
    // picture instead.
    EXPECT_EQ(m_server.requestCount("/m1.jpg_60x60q90.jpg"), 0);
    // Exactly one box, the completion message with the counts followed by the destination, and the
    // folder is opened once.
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_TRUE(shownBoxes()[0].text.startsWith(QStringLiteral("图片下载完成！\n已保存 图片 4 张、视频 0 个到 ")))
        << shownBoxes()[0].text.toStdString();
    EXPECT_EQ(m_desktop.openedFolders().size(), 1u);
}

TEST_F(ItemPackageWindowTest, theButtonBelongsToTheItemMode_andWaitsForAnItemRead)
{
    // In this mode the button is shown but disabled until a parse reads an item; switching to the
    // custom mode hides it together with the counts label.
    EXPECT_TRUE(find<QPushButton>("itemButton")->isVisible());
    EXPECT_FALSE(find<QPushButton>("itemButton")->isEnabled());
    parseItemPage();
    EXPECT_TRUE(find<QPushButton>("itemButton")->isEnabled());

    click("customModeButton");
    EXPECT_FALSE(find<QPushButton>("itemButton")->isVisible());
    EXPECT_FALSE(find<QLabel>("itemCounts")->isVisible());
}

TEST_F(ItemPackageWindowTest, aPageWithoutPictures_leavesNothingToSave)
{
    // The page holds no picture group at all, so every count is 0 and the button stays disabled.
    m_pane->setPage(QStringLiteral("<html><body><p>空</p><div id=\"reviews\"></div></body></html>"));
    click("parseButton");
    waitForParse();

    EXPECT_EQ(find<QLabel>("itemCounts")->text(), QStringLiteral("主图 0 · 颜色分类 0 · 详情 0 · 视频 0"));
    EXPECT_FALSE(find<QPushButton>("itemButton")->isEnabled());
}

TEST_F(ItemPackageWindowTest, theStopWhileTheItemIsSaved_endsTheRunAndLeavesNoPartFile)
{
    // The description picture stalls after part of its body, so the save is still running when the
    // stop arrives.
    m_server.serve("/d1.jpg", CannedResponse::withBody(FakeJpeg(50'000), CannedResponse::Ending::Stall));
    parseItemPage();
    // Polls every 5 ms and presses stop only once the server has seen the stalled request, so the
    // stop lands in the middle of a download rather than before it starts.
    auto* poll = new QTimer(m_window.get());
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll] {
        if (m_server.requestCount("/d1.jpg") == 0)
            return;
        poll->stop();
        click("downloadButton"); // reads "停止下载" while the item is saved
    });
    poll->start();

    click("itemButton");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !downloads().busy(); }, 30'000));

    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_TRUE(shownBoxes()[0].text.startsWith(QStringLiteral("已停止"))) << shownBoxes()[0].text.toStdString();
    // A file whose name starts with a dot inside a group folder would show as "/." in its entry;
    // none may remain once the stopped run has ended.
    for (const std::string& entry : TempFolder::entriesOf(itemFolder()))
        EXPECT_EQ(entry.find("/."), std::string::npos) << entry;
}

TEST_F(ItemPackageWindowTest, aMissingDescription_isNamedInTheBox_andTheRetryReadsTheItemAgainIntoItsFolder)
{
    // The description address answers 404 at first. With the 200 ms limit the container stays
    // empty, yet the parse still enables the button on the main picture alone.
    m_server.serve("/desc", CannedResponse::withStatus(404));
    m_pane->setPage(QStringLiteral("<html><body><script>var g_config = {itemId: '42', api: {descUrl: \"%1\"}};"
                                   "</script><h3 class=\"tb-main-title\" data-title=\"测试宝贝\">测试宝贝</h3>"
                                   "<ul id=\"J_UlThumb\"><li><img src=\"%2\"></li></ul>"
                                   "<div id=\"J_DivItemDesc\"></div><div id=\"reviews\"></div></body></html>")
                        .arg(url("/desc"), url("/m1.jpg")));
    CaptureSettings limits;
    limits.descriptionLimit = std::chrono::milliseconds(200); // the container stays empty
    setCaptureLimits(limits);
    click("parseButton");
    waitForParse();
    ASSERT_TRUE(find<QPushButton>("itemButton")->isEnabled());
    // By the time the seller asks again, the description is there.
    m_server.serve("/desc",
                   CannedResponse::withBody("var desc='<p><img src=\"" + m_server.url("/d1.jpg") + "\"></p>';"));
    // Boxes from the parse are forgotten and the next question is answered Yes, which asks for the
    // item to be read again.
    m_boxes.forgetAnswered();
    m_boxes.setNextAnswer(QMessageBox::Yes);
    const QString question = QString::fromUtf8(RereadQuestion.data(), std::ssize(RereadQuestion));
    // Searches afresh on each call, because boxes keep being added while the flow runs.
    const auto asked = [this, &question] {
        return std::find_if(shownBoxes().begin(), shownBoxes().end(),
                            [&question](const MessageBoxSeam::Box& box) { return box.text.endsWith(question); });
    };

    click("itemButton");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Done only when the save is idle, the question was asked, at least one box came after
            // it, and the last box is the completion message; 60 s allows for the reread.
            return !downloads().busy() && asked() != shownBoxes().end() && asked() + 1 != shownBoxes().end() &&
                   shownBoxes().back().text.startsWith(QStringLiteral("图片下载完成！"));
        },
        60'000))
        << [this] {
               std::string texts;
               for (const MessageBoxSeam::Box& box : shownBoxes())
                   texts += box.text.toStdString() + "\n--\n";
               return texts;
           }();

    // The question names the item, its description group and the failure together.
    EXPECT_TRUE(asked()->text.contains(QStringLiteral("测试宝贝/详情：详情取不到："))) << asked()->text.toStdString();
    // The reread saved into the same folder: the description picture is there, no second folder
    // with the " (2)" suffix was made, and the summary counts one description picture and no
    // longer records the failure.
    EXPECT_EQ(TempFolder::entriesOf(itemFolder()),
              (std::vector<std::string>{"主图", "主图/1.jpg", "宝贝信息.txt", "详情", "详情/1.jpg"}));
    const std::string summary = pixtrawl::testing::ReadFile(itemFolder() / "宝贝信息.txt");
    EXPECT_NE(summary.find("详情：1 张\n"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("详情取不到"), std::string::npos) << summary;
    EXPECT_FALSE(std::filesystem::exists(itemFolder().string() + " (2)"));
}

} // namespace
} // namespace pixtrawl::test
