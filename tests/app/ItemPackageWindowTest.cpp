// "下载整个宝贝" in the item-page mode, on the recording pane with pictures served from
// 127.0.0.1: the groups the parse found, the whole item saved, and the stop.
#include "TempFolder.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "WindowTest.h"

#include "DownloadController.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace pixtrawl::test {
namespace {

using pixtrawl::testing::CannedResponse;
using pixtrawl::testing::FakeJpeg;
using pixtrawl::testing::TempFolder;
using pixtrawl::testing::TestHttpServer;

class ItemPackageWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_desktop.RecordOpenedFolders();
        WindowEnvironment environment = TestEnvironment();
        environment.downloadLimits.stallLimit = std::chrono::seconds(3);
        environment.downloadLimits.wholeTimeout = std::chrono::seconds(6);
        Create(environment);
        Start();
        click("itemPageModeButton");
        for (const char* path : {"/m1.jpg", "/m2.jpg", "/red.jpg", "/d1.jpg"})
            m_server.Serve(path, CannedResponse::Body(FakeJpeg()));
        m_desktop.SetNextFolder(QFile::decodeName(m_base.Path().c_str()));
    }

    QString Url(const char* path) const { return QString::fromStdString(m_server.Url(path)); }

    // A classic item page: two main pictures, one colour option, one description picture.
    QString ItemPage() const
    {
        return QStringLiteral("<html><head><title>测试宝贝</title></head><body>"
                              "<h3 class=\"tb-main-title\" data-title=\"测试宝贝\">测试宝贝</h3>"
                              "<ul id=\"J_UlThumb\"><li><img src=\"%1\"></li><li><img src=\"%2\"></li></ul>"
                              "<ul class=\"J_TSaleProp\"><li data-value=\"1:1\"><a style=\"background:url(%3) "
                              "center no-repeat;\"><span>红色</span></a></li></ul>"
                              "<div id=\"J_DivItemDesc\"><img src=\"%4\"></div><div id=\"reviews\"></div>"
                              "</body></html>")
            .arg(Url("/m1.jpg_60x60q90.jpg"), Url("/m2.jpg"), Url("/red.jpg_40x40q90.jpg"), Url("/d1.jpg"));
    }

    void ParseItemPage()
    {
        m_pane->SetPage(ItemPage());
        click("parseButton");
        WaitForParse();
    }

    const DownloadController& Downloads() const
    {
        return *m_window->findChild<DownloadController*>(QStringLiteral("downloads"));
    }

    std::filesystem::path ItemFolder() const { return m_base.Path() / "KtImg20260921" / "测试宝贝"; }

    TestHttpServer m_server;
    TempFolder m_base;
};

TEST_F(ItemPackageWindowTest, afterTheParse_theGroupsAreCounted_andTheButtonSavesTheWholeItem)
{
    ParseItemPage();

    EXPECT_EQ(find<QLabel>("itemCounts")->text(), QStringLiteral("主图 2 张 · 颜色分类 1 张\n详情 1 张 · 视频 0 个"));
    ASSERT_TRUE(find<QPushButton>("itemButton")->isEnabled());

    click("itemButton");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Downloads().busy(); }, 30'000));

    EXPECT_EQ(TempFolder::EntriesOf(ItemFolder()),
              (std::vector<std::string>{"主图", "主图/1.jpg", "主图/2.jpg", "宝贝信息.txt", "详情", "详情/1.jpg",
                                        "颜色分类", "颜色分类/红色.jpg"}));
    EXPECT_EQ(m_server.RequestCount("/m1.jpg_60x60q90.jpg"), 0);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_TRUE(ShownBoxes()[0].text.startsWith(QStringLiteral("图片下载完成！\n已保存 4 张到 ")))
        << ShownBoxes()[0].text.toStdString();
    EXPECT_EQ(m_desktop.OpenedFolders().size(), 1u);
}

TEST_F(ItemPackageWindowTest, theButtonBelongsToTheItemMode_andWaitsForAnItemRead)
{
    EXPECT_TRUE(find<QPushButton>("itemButton")->isVisible());
    EXPECT_FALSE(find<QPushButton>("itemButton")->isEnabled());
    ParseItemPage();
    EXPECT_TRUE(find<QPushButton>("itemButton")->isEnabled());

    click("customModeButton");
    EXPECT_FALSE(find<QPushButton>("itemButton")->isVisible());
    EXPECT_FALSE(find<QLabel>("itemCounts")->isVisible());
}

TEST_F(ItemPackageWindowTest, aPageWithoutPictures_leavesNothingToSave)
{
    m_pane->SetPage(QStringLiteral("<html><body><p>空</p><div id=\"reviews\"></div></body></html>"));
    click("parseButton");
    WaitForParse();

    EXPECT_EQ(find<QLabel>("itemCounts")->text(), QStringLiteral("主图 0 张 · 颜色分类 0 张\n详情 0 张 · 视频 0 个"));
    EXPECT_FALSE(find<QPushButton>("itemButton")->isEnabled());
}

TEST_F(ItemPackageWindowTest, theStopWhileTheItemIsSaved_endsTheRunAndLeavesNoPartFile)
{
    m_server.Serve("/d1.jpg", CannedResponse::Body(FakeJpeg(50'000), CannedResponse::Ending::Stall));
    ParseItemPage();
    auto* poll = new QTimer(m_window.get());
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll] {
        if (m_server.RequestCount("/d1.jpg") == 0)
            return;
        poll->stop();
        click("downloadButton"); // reads "停止下载" while the item is saved
    });
    poll->start();

    click("itemButton");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Downloads().busy(); }, 30'000));

    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_TRUE(ShownBoxes()[0].text.startsWith(QStringLiteral("已停止"))) << ShownBoxes()[0].text.toStdString();
    for (const std::string& entry : TempFolder::EntriesOf(ItemFolder()))
        EXPECT_EQ(entry.find("/."), std::string::npos) << entry;
}

} // namespace
} // namespace pixtrawl::test
