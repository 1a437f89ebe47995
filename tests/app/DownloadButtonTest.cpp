// "下载保存" in the window: picker, day folder, pictures under their line numbers,
// honest completion text, the folder opened; served from 127.0.0.1.
#include "TempFolder.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "WindowTest.h"

#include "ProgressBar.h"

#include <QFile>

#include <filesystem>

namespace pixtrawl::test {
namespace {

using pixtrawl::testing::CannedResponse;
using pixtrawl::testing::FakeGif;
using pixtrawl::testing::FakeJpeg;
using pixtrawl::testing::FakePng;
using pixtrawl::testing::TempFolder;
using pixtrawl::testing::TestHttpServer;

class DownloadButtonTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateAndStart();
        m_window->Desktop().RecordOpenedFolders();
    }

    // The day's folder below the base folder: the stamp is 20260921 in the test environment.
    std::filesystem::path DayFolder() const { return m_base.Path() / "KtImg20260921"; }

    void PickBase() { m_window->Desktop().SetNextFolder(QFile::decodeName(m_base.Path().c_str())); }

    TestHttpServer m_server;
    TempFolder m_base;
};

TEST_F(DownloadButtonTest, download_savesEachPictureUnderItsLineNumberAndSaysWhatFailed)
{
    m_server.Serve("/a.jpg", CannedResponse::Body(FakeJpeg()));
    m_server.Serve("/c.png", CannedResponse::Body(FakePng()));
    m_server.Serve("/d.gif", CannedResponse::Status(404));
    m_server.Serve("/e.gif", CannedResponse::Body(FakeGif()));
    SetSourceList(m_server.Url("/a.jpg") + "\r\nabc\r\n" + m_server.Url("/c.png") + "\r\n" + m_server.Url("/d.gif")
                  + "\r\n" + m_server.Url("/e.gif") + "\r\n");
    PickBase();

    Click("btn5");

    EXPECT_TRUE(std::filesystem::exists(DayFolder() / "0.jpg"));
    EXPECT_FALSE(std::filesystem::exists(DayFolder() / "1.jpg"));
    EXPECT_TRUE(std::filesystem::exists(DayFolder() / "2.png"));
    EXPECT_FALSE(std::filesystem::exists(DayFolder() / "3.gif"));
    EXPECT_TRUE(std::filesystem::exists(DayFolder() / "4.gif"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DayFolder()), {}), 3);

    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].title, QStringLiteral("提示信息"));
    EXPECT_EQ(ShownBoxes()[0].icon, QMessageBox::NoIcon);
    EXPECT_TRUE(ShownBoxes()[0].text.startsWith(QStringLiteral("图片下载完成！\n")));
    EXPECT_TRUE(ShownBoxes()[0].text.contains(QStringLiteral("成功 3 张，失败 1 张"))) << ShownBoxes()[0].text.toStdString();
    ASSERT_EQ(m_window->Desktop().OpenedFolders().size(), 1u);
    EXPECT_EQ(m_window->Desktop().OpenedFolders()[0], QFile::decodeName(DayFolder().c_str()));

    auto* bar = Find<ProgressBar>("pb1");
    EXPECT_EQ(bar->maximum(), 4);
    EXPECT_EQ(bar->value(), 4);
}

TEST_F(DownloadButtonTest, download_allSavedSaysOnlyThatItIsDone)
{
    m_server.Serve("/a.jpg", CannedResponse::Body(FakeJpeg()));
    SetSourceList(m_server.Url("/a.jpg") + "\r\n");
    PickBase();
    Click("btn5");
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, QStringLiteral("图片下载完成！"));
}

TEST_F(DownloadButtonTest, download_cancelledPickerMakesNothing)
{
    m_server.Serve("/a.jpg", CannedResponse::Body(FakeJpeg()));
    SetSourceList(m_server.Url("/a.jpg") + "\r\n");
    m_window->Desktop().SetNextFolder(QString());
    Click("btn5");
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_TRUE(m_window->Desktop().OpenedFolders().empty());
    EXPECT_EQ(m_server.TotalRequestCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(DayFolder()));
}

TEST_F(DownloadButtonTest, download_emptyListSaysSoBeforeMakingAFolder)
{
    SetSourceList("");
    PickBase();
    Click("btn5");
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, QStringLiteral("没有可下载的图片地址！"));
    EXPECT_FALSE(std::filesystem::exists(DayFolder()));
}

TEST_F(DownloadButtonTest, download_folderThatCannotBeMadeIsAnErrorNamingIt)
{
    // A file where the day's folder should go.
    std::FILE* blocker = std::fopen(DayFolder().c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    SetSourceList(m_server.Url("/a.jpg") + "\r\n");
    PickBase();
    Click("btn5");
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(ShownBoxes()[0].text.contains(QFile::decodeName(DayFolder().c_str())));
    EXPECT_EQ(m_server.TotalRequestCount(), 0);
    EXPECT_TRUE(m_window->Desktop().OpenedFolders().empty());
}

} // namespace
} // namespace pixtrawl::test
