// "下载保存" in the window: picker, day folder, pictures under their line numbers,
// honest completion text, the folder opened; served from 127.0.0.1.
#include "TempFolder.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "WindowTest.h"

#include "PictureListView.h"
#include "ProgressBar.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "SourceListEdit.h"
#include "StatusPanels.h"
#include "WindowDownloadUi.h"
#include "WindowMessages.h"
#include "download/DownloadSettings.h"

#include <functional>
#include <optional>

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
        m_desktop.RecordOpenedFolders();
        // Short enough that a stop or close that does not work ends the run soon all the
        // same, and shows as the stall's reason.
        WindowEnvironment environment = TestEnvironment();
        environment.downloadLimits.stallLimit = std::chrono::seconds(3);
        environment.downloadLimits.wholeTimeout = std::chrono::seconds(6);
        Create(environment);
        Start();
    }

    // Runs the action once, in the window's event loop while the download runs, as soon
    // as the first picture is saved and the server has been asked for the stalled one:
    // the moment a user would press the stop or close.
    void WhenStalled(std::function<void()> action)
    {
        auto* poll = new QTimer(m_window.get());
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, action] {
            if (m_server.RequestCount("/stall.jpg") == 0 || !std::filesystem::exists(DayFolder() / "0.jpg"))
                return;
            poll->stop();
            poll->deleteLater();
            action();
        });
        poll->start();
    }

    // A list whose second picture never arrives.
    void ListWithAStall()
    {
        m_server.Serve("/a.jpg", CannedResponse::Body(FakeJpeg()));
        m_server.Serve("/stall.jpg", CannedResponse::Body(FakeJpeg(50'000), CannedResponse::Ending::Stall));
        SetSourceList(m_server.Url("/a.jpg") + "\r\n" + m_server.Url("/stall.jpg") + "\r\n");
        PickBase();
    }

    // Closes the window while the stalled picture is fetched, with the answer to the
    // question if one comes; true when the window stayed (its run is then stopped).
    bool CloseDuringTheStall(const std::function<void()>& close, std::optional<QMessageBox::StandardButton> answer)
    {
        ListWithAStall();
        bool visible = false;
        WhenStalled([&] {
            if (answer)
                m_boxes.SetNextAnswer(*answer);
            close();
            visible = m_window->isVisible();
            if (visible)
                click("downloadButton");
        });
        download();
        return visible;
    }

    // The program started again: a new window with the same settings.
    void Restart()
    {
        m_window.reset();
        m_pane = nullptr;
        Create(TestEnvironment());
        Start();
    }

    // The day's folder below the base folder: the stamp is 20260921 in the test environment.
    std::filesystem::path DayFolder() const { return m_base.Path() / "KtImg20260921"; }

    void PickBase() { m_desktop.SetNextFolder(QFile::decodeName(m_base.Path().c_str())); }

    TestHttpServer m_server;
    TempFolder m_base;
};

TEST_F(DownloadButtonTest, download_savesEachPictureUnderItsLineNumberAndSaysWhatFailed)
{
    m_server.Serve("/a.jpg", CannedResponse::Body(FakeJpeg()));
    m_server.Serve("/c.png", CannedResponse::Body(FakePng()));
    m_server.Serve("/d.gif", CannedResponse::Status(404));
    m_server.Serve("/e.gif", CannedResponse::Body(FakeGif()));
    SetSourceList(m_server.Url("/a.jpg") + "\r\nabc\r\n" + m_server.Url("/c.png") + "\r\n" + m_server.Url("/d.gif") +
                  "\r\n" + m_server.Url("/e.gif") + "\r\n");
    PickBase();

    download();

    EXPECT_TRUE(std::filesystem::exists(DayFolder() / "0.jpg"));
    EXPECT_FALSE(std::filesystem::exists(DayFolder() / "1.jpg"));
    EXPECT_TRUE(std::filesystem::exists(DayFolder() / "2.png"));
    EXPECT_FALSE(std::filesystem::exists(DayFolder() / "3.gif"));
    EXPECT_TRUE(std::filesystem::exists(DayFolder() / "4.gif"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DayFolder()), {}), 3);

    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].title, QStringLiteral("提示信息"));
    EXPECT_EQ(ShownBoxes()[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(ShownBoxes()[0].text, QStringLiteral("图片下载完成！\n已保存 3 张到 ") +
                                        QFile::decodeName(DayFolder().c_str()) +
                                        QStringLiteral("\n跳过 1 行（不是 jpg、gif、png 图片地址）\n失败 1 张：\n"
                                                       "3.gif：HTTP 404\n\n重新下载失败的 1 张（保存到同一文件夹）？"));
    EXPECT_EQ(ShownBoxes()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    ASSERT_EQ(m_desktop.OpenedFolders().size(), 1u);
    EXPECT_EQ(m_desktop.OpenedFolders()[0], QFile::decodeName(DayFolder().c_str()));
    EXPECT_EQ(LastDownloadFolder(), QFile::decodeName(DayFolder().c_str()));

    auto* bar = find<ProgressBar>("progressBar");
    EXPECT_EQ(bar->maximum(), 5);
    EXPECT_EQ(bar->value(), 5);
    EXPECT_EQ(bar->text(), QStringLiteral("5 / 5"));
}

TEST_F(DownloadButtonTest, download_namesTheDayFolderByTheWindowsStampWhateverTheStatusBarShows)
{
    find<StatusPanels>("statusBar")->SetPanelText(2, QStringLiteral("19990101"));
    m_server.Serve("/a.jpg", CannedResponse::Body(FakeJpeg()));
    SetSourceList(m_server.Url("/a.jpg") + "\r\n");
    PickBase();

    download();

    EXPECT_TRUE(std::filesystem::exists(DayFolder() / "0.jpg"));
    EXPECT_FALSE(std::filesystem::exists(m_base.Path() / "KtImg19990101"));
}

TEST_F(DownloadButtonTest, download_allSavedSaysOnlyThatItIsDone)
{
    m_server.Serve("/a.jpg", CannedResponse::Body(FakeJpeg()));
    SetSourceList(m_server.Url("/a.jpg") + "\r\n");
    PickBase();
    download();
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text,
              QStringLiteral("图片下载完成！\n已保存 1 张到 ") + QFile::decodeName(DayFolder().c_str()));
    EXPECT_EQ(ShownBoxes()[0].buttons, QMessageBox::Ok);
}

TEST_F(DownloadButtonTest, download_cancelledPickerMakesNothing)
{
    m_server.Serve("/a.jpg", CannedResponse::Body(FakeJpeg()));
    SetSourceList(m_server.Url("/a.jpg") + "\r\n");
    m_desktop.SetNextFolder(QString());
    download();
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_TRUE(m_desktop.OpenedFolders().empty());
    EXPECT_EQ(m_server.TotalRequestCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(DayFolder()));
}

TEST_F(DownloadButtonTest, download_emptyListSaysSoBeforeThePickerOrAFolder)
{
    SetSourceList("");
    PickBase();
    download();
    EXPECT_TRUE(m_desktop.PickerStarts().empty());
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, QStringLiteral("没有可下载的图片地址！"));
    EXPECT_FALSE(std::filesystem::exists(DayFolder()));
}

TEST_F(DownloadButtonTest, download_folderThatCannotBeMadeIsAnErrorNamingIt)
{
    // The picked base is a file: no folder can be made inside it.
    const std::filesystem::path file = m_base.Path() / "file";
    std::FILE* blocker = std::fopen(file.c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    SetSourceList(m_server.Url("/a.jpg") + "\r\n");
    m_desktop.SetNextFolder(QFile::decodeName(file.c_str()));
    download();
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(ShownBoxes()[0].text.contains(QFile::decodeName((file / "KtImg20260921").c_str())));
    EXPECT_EQ(m_server.TotalRequestCount(), 0);
    EXPECT_TRUE(m_desktop.OpenedFolders().empty());
}

TEST_F(DownloadButtonTest, download_whileFetchingOnlyTheStopAnswersAndTheStopEndsTheRun)
{
    ListWithAStall();
    QString captionWhileRunning;
    std::vector<std::string> enabledWhileRunning;
    WhenStalled([&] {
        captionWhileRunning = find<QPushButton>("downloadButton")->text();
        for (const char* name :
             {"parseButton", "correctErrorsButton", "confirmChangesButton", "addHttpPrefixButton",
              "removeNonPicturesButton", "homePageModeButton", "customModeButton", "itemPageModeButton",
              "mainPictureModeButton", "itemAddressBox", "sourceList", "codeArea", "pictureList", "menuBar"}) {
            if (find<QWidget>(name)->isEnabled())
                enabledWhileRunning.emplace_back(name);
        }
        click("downloadButton"); // now "停止下载"
    });

    download();

    EXPECT_EQ(captionWhileRunning, QStringLiteral("停止下载"));
    EXPECT_EQ(enabledWhileRunning, std::vector<std::string>{});
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, QStringLiteral("已停止\n已保存 1 张到 ") + QFile::decodeName(DayFolder().c_str()));
    EXPECT_EQ(TempFolder::EntriesOf(DayFolder()), std::vector<std::string>{"0.jpg"});
    EXPECT_EQ(m_server.RequestCount("/a.jpg"), 1);
    // Everything answers again, and the button starts the next run.
    EXPECT_EQ(find<QPushButton>("downloadButton")->text(), QStringLiteral("下载保存"));
    EXPECT_TRUE(find<QWidget>("sourceList")->isEnabled() && find<QWidget>("parseButton")->isEnabled() &&
                find<QWidget>("menuBar")->isEnabled());
}

TEST_F(DownloadButtonTest, download_closingTheWindowAsks_andYesStopsTheRunWithoutAnotherBoxOrPartialFile)
{
    EXPECT_FALSE(CloseDuringTheStall([this] { m_window->close(); }, QMessageBox::Yes));

    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, QStringLiteral("正在下载图片，停止下载并退出吗？"));
    EXPECT_EQ(ShownBoxes()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(m_desktop.OpenedFolders().empty());
    EXPECT_EQ(TempFolder::EntriesOf(DayFolder()), std::vector<std::string>{"0.jpg"}); // no part file
    EXPECT_EQ(m_server.RequestCount("/a.jpg"), 1);
}

TEST_F(DownloadButtonTest, download_closingTheWindowAnsweredNo_keepsTheWindowAndTheRun)
{
    EXPECT_TRUE(CloseDuringTheStall([this] { m_window->close(); }, QMessageBox::No));

    ASSERT_EQ(ShownBoxes().size(), 2u);
    EXPECT_EQ(ShownBoxes()[0].text, QStringLiteral("正在下载图片，停止下载并退出吗？"));
    // The run went on until the stop button ended it.
    EXPECT_TRUE(ShownBoxes()[1].text.startsWith(QStringLiteral("已停止")));
}

TEST_F(DownloadButtonTest, download_aSignalOrTheSessionsEnd_closesWithoutAsking)
{
    EXPECT_FALSE(CloseDuringTheStall([this] { m_window->closeWithoutAsking(); }, std::nullopt));

    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_EQ(TempFolder::EntriesOf(DayFolder()), std::vector<std::string>{"0.jpg"});
}

TEST_F(DownloadButtonTest, download_statusBarNamesTheLineStillFetchedAndHowLongItHasWaited)
{
    auto* progress = find<ProgressBar>("progressBar");
    EXPECT_TRUE(progress->text().isEmpty()); // no count before a download has set its range
    ListWithAStall();
    QString status;
    QString progressText;
    WhenStalled([&] {
        auto* poll = new QTimer(m_window.get());
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
            status = find<QStatusBar>("statusBar")->currentMessage();
            if (!status.contains(QStringLiteral("1 号")))
                return;
            poll->deleteLater();
            progressText = progress->text();
            click("downloadButton");
        });
        poll->start(10);
    });

    download();

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^正在下载 1 号图片，已等待 [0-9]+ 秒$")).match(status).hasMatch())
        << status.toStdString();
    EXPECT_EQ(progressText, QStringLiteral("1 / 2"));
    EXPECT_FALSE(find<QStatusBar>("statusBar")->currentMessage().contains(QStringLiteral("正在下载")));
}

TEST(FetchingTextTest, namesTheOldestTransferStillRunningAndHowManyRunBesideIt)
{
    QWidget owner;
    MessageBoxSeam boxes;
    WindowMessages messages(owner, boxes);
    DesktopSeam desktop;
    ProgressBar progress;
    StatusPanels status;
    WindowDownloadUi ui(
        owner, desktop, messages, progress, status, [](bool) {}, QString());
    ui.SetRunning(true);
    EXPECT_TRUE(ui.fetchingText().isEmpty());

    ui.SetLineFetching(7, true);
    // The clock has to move on for the first transfer to be the older one.
    QElapsedTimer started;
    started.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.elapsed() > 20; }, 1000));
    ui.SetLineFetching(3, true);
    ui.SetLineFetching(12, true);
    EXPECT_EQ(ui.fetchingText(), QStringLiteral("正在下载 7 号图片，已等待 0 秒（另有 2 张同时下载）"));
    EXPECT_EQ(status.currentMessage(), ui.fetchingText());

    ui.SetLineFetching(7, false);
    ui.SetLineFetching(12, false);
    EXPECT_EQ(ui.fetchingText(), QStringLiteral("正在下载 3 号图片，已等待 0 秒"));
    ui.SetRunning(false);
    EXPECT_TRUE(status.currentMessage().isEmpty());
}

TEST_F(DownloadButtonTest, download_pickerOpensAtTheFolderPickedLast_evenAfterARestart_whileItIsThere)
{
    const std::filesystem::path picked = m_base.Path() / "daily";
    std::filesystem::create_directory(picked);
    SetSourceList("not a picture\r\n");
    m_desktop.SetNextFolder(QFile::decodeName(picked.c_str()));
    download();
    Restart();
    SetSourceList("not a picture\r\n");
    m_desktop.SetNextFolder(QString());
    download();
    std::filesystem::remove_all(picked);
    m_desktop.SetNextFolder(QString());
    download();

    EXPECT_EQ(m_desktop.PickerStarts(),
              (std::vector<QString>{DesktopSeam::StartFolder(), QFile::decodeName(picked.c_str()),
                                    DesktopSeam::StartFolder()}));
}

TEST_F(DownloadButtonTest, download_retryOfferFetchesTheFailedLinesAgainIntoTheSameFolder)
{
    m_server.Serve("/a.jpg", CannedResponse::Body(FakeJpeg()));
    // The first answer is an error, the next one the picture: the server has mended it
    // by the time the retry asks.
    int pictureAnswers = 0;
    m_server.ServeGenerated([&pictureAnswers](std::string_view path) -> std::optional<CannedResponse> {
        if (path != "/b.png")
            return std::nullopt;
        return ++pictureAnswers == 1 ? CannedResponse::Status(500) : CannedResponse::Body(FakePng());
    });
    SetSourceList(m_server.Url("/a.jpg") + "\r\n" + m_server.Url("/b.png") + "\r\n");
    PickBase();
    // The first box offers the retry and gets Yes.
    m_boxes.SetNextAnswer(QMessageBox::Yes);

    download();

    ASSERT_EQ(ShownBoxes().size(), 2u);
    EXPECT_EQ(ShownBoxes()[1].text,
              QStringLiteral("图片下载完成！\n已保存 2 张到 ") + QFile::decodeName(DayFolder().c_str()));
    EXPECT_TRUE(std::filesystem::exists(DayFolder() / "1.png"));
    EXPECT_EQ(m_server.RequestCount("/a.jpg"), 1);
    EXPECT_EQ(m_server.RequestCount("/b.png"), 2);
}

TEST_F(DownloadButtonTest, download_aFolderTheDesktopCannotShowIsSaidInTheStatusBar)
{
    m_desktop.RecordOpenedFolders(false);
    m_server.Serve("/a.jpg", CannedResponse::Body(FakeJpeg()));
    SetSourceList(m_server.Url("/a.jpg") + "\r\n");
    PickBase();

    download();

    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(find<QStatusBar>("statusBar")->currentMessage(),
              QStringLiteral("无法在文件管理器中打开文件夹：") + QFile::decodeName(DayFolder().c_str()));
}

TEST_F(DownloadButtonTest, originalsBox_standsUncheckedBesideTheDownloadButtonAndIsLockedDuringARun)
{
    auto* box = find<QCheckBox>("originalsBox");
    const QRect button = find<QPushButton>("downloadButton")->geometry();
    EXPECT_EQ(box->text(), QStringLiteral("下载原图"));
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(box->isVisible() && box->isEnabled());
    EXPECT_EQ(box->parentWidget(), find<QWidget>("downloadButton")->parentWidget());
    EXPECT_GT(box->x(), button.right());
    EXPECT_EQ(box->geometry().center().y(), button.center().y());
    EXPECT_GE(box->width(), box->sizeHint().width()); // the caption is not cut
    EXPECT_LE(box->geometry().right(), box->parentWidget()->width());

    ListWithAStall();
    box->setChecked(true);
    bool enabledWhileRunning = true;
    WhenStalled([&] {
        enabledWhileRunning = box->isEnabled();
        click("downloadButton");
    });
    download();

    EXPECT_FALSE(enabledWhileRunning);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(box->isChecked());
}

TEST_F(DownloadButtonTest, originalsBox_checkedDownloadsTheOriginalsAndSaysHowManyCame)
{
    m_server.Serve("/i1/O1CN01a_!!2.jpg", CannedResponse::Body(FakeJpeg(3000, 'O')));
    m_server.Serve("/i1/O1CN01a_!!2.jpg_430x430q90.jpg", CannedResponse::Body(FakeJpeg(500, 'r')));
    m_server.Serve("/i1/b.png_.webp", CannedResponse::Body(FakePng(500)));
    const std::string list =
        m_server.Url("/i1/O1CN01a_!!2.jpg_430x430q90.jpg") + "\r\n" + m_server.Url("/i1/b.png_.webp") + "\r\n";
    SetSourceList(list);
    PickBase();
    download();
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text,
              QStringLiteral("图片下载完成！\n已保存 2 张到 ") + QFile::decodeName(DayFolder().c_str()));
    EXPECT_EQ(m_server.RequestCount("/i1/O1CN01a_!!2.jpg"), 0);

    find<QCheckBox>("originalsBox")->setChecked(true);
    PickBase();
    download();

    const std::filesystem::path second = DayFolder().string() + "-2";
    ASSERT_EQ(ShownBoxes().size(), 2u);
    EXPECT_EQ(ShownBoxes()[1].text, QStringLiteral("图片下载完成！\n已保存 2 张到 ") +
                                        QFile::decodeName(second.c_str()) +
                                        QStringLiteral("\n其中原图 1 张，1 张取不到原图，改存列表中的地址"));
    EXPECT_EQ(testing::ReadFile(second / "0.jpg"), FakeJpeg(3000, 'O'));
    EXPECT_EQ(testing::ReadFile(second / "1.png"), FakePng(500));
    EXPECT_EQ(m_server.RequestCount("/i1/b.png"), 1);
}

TEST_F(DownloadButtonTest, originalsBox_checkedPreviewsTheOriginalOfAnEntry)
{
    const std::string rendition = "http://img.alicdn.com/imgextra/i1/O1CN01a_!!2.jpg_430x430q90.jpg_.webp";
    SetSourceList(rendition + "\r\nhttp://img.alicdn.com/plain.gif\r\n");
    click("confirmChangesButton");
    m_pane->ForgetCalls();
    auto* list = find<PictureListView>("pictureList");
    auto clickRow = [list](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    };

    clickRow(0);
    find<QCheckBox>("originalsBox")->setChecked(true);
    clickRow(1);
    clickRow(0);

    const std::vector<RecordingPane::Call> expected{
        RecordingPane::NavigateTo(QString::fromStdString(rendition)),
        RecordingPane::NavigateTo(QStringLiteral("http://img.alicdn.com/plain.gif")),
        RecordingPane::NavigateTo(QStringLiteral("http://img.alicdn.com/imgextra/i1/O1CN01a_!!2.jpg"))};
    EXPECT_EQ(m_pane->Calls(), expected);
}

TEST(DownloadProgressBar, anEmptyRangeShowsAFullBarNeverTheBusyOne)
{
    ProgressBar empty;
    ProgressBar full;
    for (ProgressBar* bar : {&empty, &full}) {
        bar->resize(300, 19);
        bar->setTextVisible(false); // the texts differ; the fills must not
    }
    empty.SetTotal(0, ProgressBar::Label::Count);
    empty.SetPosition(0);
    full.SetTotal(7, ProgressBar::Label::Count);
    full.SetPosition(7);

    EXPECT_EQ(empty.grab().toImage(), full.grab().toImage());
    EXPECT_EQ(empty.text(), QStringLiteral("0 / 0"));
    full.SetPosition(3);
    EXPECT_EQ(full.text(), QStringLiteral("3 / 7"));
}

TEST(DownloadFolderPicker, startsAtTheDesktopFolderOrAtHomeWithoutOne)
{
    TempFolder home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QByteArray(home.Path().c_str()));
    qunsetenv("XDG_CONFIG_HOME");
    const QString homeFolder = QFile::decodeName(home.Path().c_str());

    const QString withoutDesktop = DesktopSeam::StartFolder();
    std::filesystem::create_directory(home.Path() / "Desktop");
    const QString withDesktop = DesktopSeam::StartFolder();
    qputenv("HOME", oldHome);

    EXPECT_EQ(withoutDesktop, homeFolder);
    EXPECT_EQ(withDesktop, homeFolder + QStringLiteral("/Desktop"));
}

} // namespace
} // namespace pixtrawl::test
