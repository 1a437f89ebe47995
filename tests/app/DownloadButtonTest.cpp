// "下载保存" in the window: picker, day folder, pictures under their line numbers,
// honest completion text, the folder opened; served from 127.0.0.1.
#include "EncodedPictures.h"
#include "TempFolder.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "WindowTest.h"

#include "widgets/PictureListView.h"
#include "widgets/ProgressBar.h"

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

#include "widgets/SourceListEdit.h"
#include "widgets/StatusPanels.h"
#include "flows/WindowDownloadUi.h"
#include "window/WindowMessages.h"
#include "download/DownloadSettings.h"

#include <cstdlib>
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

// Each test gets a window built on the short download environment, with opened folders recorded,
// plus a local HTTP server and a temporary base folder; pickBase makes the next folder pick return
// that base.
class DownloadButtonTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_desktop.recordOpenedFolders();
        create(shortDownloadEnvironment());
        start();
    }

    // Runs the action once, in the window's event loop while the download runs, as soon
    // as the first picture is saved and the server has been asked for the stalled one:
    // the moment a user would press the stop or close.
    void whenStalled(std::function<void()> action)
    {
        // Parented to the window so it goes away with it; it polls every 5 ms.
        auto* poll = new QTimer(m_window.get());
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, action] {
            // Both conditions must hold, because the two fetches start together and the first
            // picture may still be arriving when the stall begins.
            if (m_server.requestCount("/stall.jpg") == 0 || !std::filesystem::exists(dayFolder() / "0.jpg"))
                return;
            // Stopped and scheduled for deletion before the action, so the action runs once even
            // if it spins the event loop.
            poll->stop();
            poll->deleteLater();
            action();
        });
        poll->start();
    }

    // A list whose second picture never arrives.
    void listWithAStall()
    {
        m_server.serve("/a.jpg", CannedResponse::withBody(FakeJpeg()));
        // A 50,000-byte answer that never finishes, so the second line stays in flight until the
        // run is stopped.
        m_server.serve("/stall.jpg", CannedResponse::withBody(FakeJpeg(50'000), CannedResponse::Ending::Stall));
        setSourceList(m_server.url("/a.jpg") + "\r\n" + m_server.url("/stall.jpg") + "\r\n");
        pickBase();
    }

    // Closes the window while the stalled picture is fetched, with the answer to the
    // question if one comes; true when the window stayed (its run is then stopped).
    bool closeDuringTheStall(const std::function<void()>& close, std::optional<QMessageBox::StandardButton> answer)
    {
        listWithAStall();
        bool visible = false;
        // visible is read right after close(): true means the window stayed, and then the download
        // button, now the stop, ends the run.
        whenStalled([&] {
            if (answer)
                m_boxes.setNextAnswer(*answer);
            close();
            visible = m_window->isVisible();
            if (visible)
                click("downloadButton");
        });
        download();
        return visible;
    }

    // The program started again: a new window with the same settings.
    void restart()
    {
        // The old window is destroyed before the new one is made, and m_pane is cleared along with
        // it.
        m_window.reset();
        m_pane = nullptr;
        create(testEnvironment());
        start();
    }

    // The day's folder below the base folder: the stamp is 20260921 in the test environment.
    std::filesystem::path dayFolder() const { return m_base.path() / "KtImg20260921"; }

    // decodeName turns the native path bytes into the QString that the picker seam returns next.
    void pickBase() { m_desktop.setNextFolder(QFile::decodeName(m_base.path().c_str())); }

    TestHttpServer m_server;
    TempFolder m_base;
};

TEST_F(DownloadButtonTest, download_savesEachPictureUnderItsLineNumberAndSaysWhatFailed)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(FakeJpeg()));
    m_server.serve("/c.png", CannedResponse::withBody(FakePng()));
    m_server.serve("/d.gif", CannedResponse::withStatus(404));
    m_server.serve("/e.gif", CannedResponse::withBody(FakeGif()));
    setSourceList(m_server.url("/a.jpg") + "\r\nabc\r\n" + m_server.url("/c.png") + "\r\n" + m_server.url("/d.gif") +
                  "\r\n" + m_server.url("/e.gif") + "\r\n");
    pickBase();

    download();

    EXPECT_TRUE(std::filesystem::exists(dayFolder() / "0.jpg"));
    EXPECT_FALSE(std::filesystem::exists(dayFolder() / "1.jpg"));
    EXPECT_TRUE(std::filesystem::exists(dayFolder() / "2.png"));
    EXPECT_FALSE(std::filesystem::exists(dayFolder() / "3.gif"));
    EXPECT_TRUE(std::filesystem::exists(dayFolder() / "4.gif"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dayFolder()), {}), 3);

    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].title, QStringLiteral("提示信息"));
    EXPECT_EQ(shownBoxes()[0].icon, QMessageBox::NoIcon);
    // The report counts 3 saved, 1 skipped and 1 failed line, names 3.gif with its HTTP status,
    // and offers a retry answered with Yes or No.
    EXPECT_EQ(shownBoxes()[0].text, QStringLiteral("图片下载完成！\n已保存 3 张到 ") +
                                        QFile::decodeName(dayFolder().c_str()) +
                                        QStringLiteral("\n跳过 1 行（不是 jpg、gif、png 图片地址）\n失败 1 张：\n"
                                                       "3.gif：HTTP 404\n\n重新下载失败的 1 张（保存到同一文件夹）？"));
    EXPECT_EQ(shownBoxes()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    ASSERT_EQ(m_desktop.openedFolders().size(), 1u);
    EXPECT_EQ(m_desktop.openedFolders()[0], QFile::decodeName(dayFolder().c_str()));
    EXPECT_EQ(lastDownloadFolder(), QFile::decodeName(dayFolder().c_str()));

    auto* bar = find<ProgressBar>("progressBar");
    // The range covers all 5 lines of the list, including the skipped and the failed one.
    EXPECT_EQ(bar->maximum(), 5);
    EXPECT_EQ(bar->value(), 5);
    EXPECT_EQ(bar->text(), QStringLiteral("5 / 5"));
}

TEST_F(DownloadButtonTest, download_namesTheDayFolderByTheWindowsStampWhateverTheStatusBarShows)
{
    // Panel 2 shows another date; the folder must still take 20260921 from the window's own stamp.
    find<StatusPanels>("statusBar")->setPanelText(2, QStringLiteral("19990101"));
    m_server.serve("/a.jpg", CannedResponse::withBody(FakeJpeg()));
    setSourceList(m_server.url("/a.jpg") + "\r\n");
    pickBase();

    download();

    EXPECT_TRUE(std::filesystem::exists(dayFolder() / "0.jpg"));
    EXPECT_FALSE(std::filesystem::exists(m_base.path() / "KtImg19990101"));
}

TEST_F(DownloadButtonTest, download_allSavedSaysOnlyThatItIsDone)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(FakeJpeg()));
    setSourceList(m_server.url("/a.jpg") + "\r\n");
    pickBase();
    download();
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].text,
              QStringLiteral("图片下载完成！\n已保存 1 张到 ") + QFile::decodeName(dayFolder().c_str()));
    // With nothing failed there is no retry offer, only Ok.
    EXPECT_EQ(shownBoxes()[0].buttons, QMessageBox::Ok);
}

TEST_F(DownloadButtonTest, download_cancelledPickerMakesNothing)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(FakeJpeg()));
    setSourceList(m_server.url("/a.jpg") + "\r\n");
    // An empty folder is how a cancelled picker is played: no box, no request and no day folder
    // may follow.
    m_desktop.setNextFolder(QString());
    download();
    EXPECT_TRUE(shownBoxes().empty());
    EXPECT_TRUE(m_desktop.openedFolders().empty());
    EXPECT_EQ(m_server.totalRequestCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(dayFolder()));
}

TEST_F(DownloadButtonTest, download_emptyListSaysSoBeforeThePickerOrAFolder)
{
    setSourceList("");
    pickBase();
    download();
    // The empty list is caught before the picker, so no pick was ever started.
    EXPECT_TRUE(m_desktop.PickerStarts().empty());
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].text, QStringLiteral("没有可下载的图片地址！"));
    EXPECT_FALSE(std::filesystem::exists(dayFolder()));
}

TEST_F(DownloadButtonTest, download_folderThatCannotBeMadeIsAnErrorNamingIt)
{
    // The picked base is a file: no folder can be made inside it.
    const std::filesystem::path file = m_base.path() / "file";
    std::FILE* blocker = std::fopen(file.c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    // This path is never served; the run must fail before any request is made.
    setSourceList(m_server.url("/a.jpg") + "\r\n");
    m_desktop.setNextFolder(QFile::decodeName(file.c_str()));
    download();
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].icon, QMessageBox::Critical);
    // The error names the full path it tried, the base followed by KtImg20260921.
    EXPECT_TRUE(shownBoxes()[0].text.contains(QFile::decodeName((file / "KtImg20260921").c_str())));
    EXPECT_EQ(m_server.totalRequestCount(), 0);
    EXPECT_TRUE(m_desktop.openedFolders().empty());
}

TEST_F(DownloadButtonTest, download_whileFetchingOnlyTheStopAnswersAndTheStopEndsTheRun)
{
    listWithAStall();
    QString captionWhileRunning;
    std::vector<std::string> enabledWhileRunning;
    whenStalled([&] {
        captionWhileRunning = find<QPushButton>("downloadButton")->text();
        // Every control except the download button is expected to be disabled while the run is on;
        // any that is still enabled gets listed.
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
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].text, QStringLiteral("已停止\n已保存 1 张到 ") + QFile::decodeName(dayFolder().c_str()));
    // Only 0.jpg: stopping during the stalled fetch leaves no part file behind.
    EXPECT_EQ(TempFolder::entriesOf(dayFolder()), std::vector<std::string>{"0.jpg"});
    EXPECT_EQ(m_server.requestCount("/a.jpg"), 1);
    // Everything answers again, and the button starts the next run.
    EXPECT_EQ(find<QPushButton>("downloadButton")->text(), QStringLiteral("下载保存"));
    EXPECT_TRUE(find<QWidget>("sourceList")->isEnabled() && find<QWidget>("parseButton")->isEnabled() &&
                find<QWidget>("menuBar")->isEnabled());
}

TEST_F(DownloadButtonTest, download_closingTheWindowAsks_andYesStopsTheRunWithoutAnotherBoxOrPartialFile)
{
    // false: Yes lets the window close, the close question is the only box, and no folder is
    // opened since the run never finished.
    EXPECT_FALSE(closeDuringTheStall([this] { m_window->close(); }, QMessageBox::Yes));

    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].text, QStringLiteral("正在下载图片，停止下载并退出吗？"));
    EXPECT_EQ(shownBoxes()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(m_desktop.openedFolders().empty());
    EXPECT_EQ(TempFolder::entriesOf(dayFolder()), std::vector<std::string>{"0.jpg"}); // no part file
    EXPECT_EQ(m_server.requestCount("/a.jpg"), 1);
}

TEST_F(DownloadButtonTest, download_closingTheWindowAnsweredNo_keepsTheWindowAndTheRun)
{
    // true: No keeps the window, so the helper's stop click ends the run and a second box, the
    // stop report, follows.
    EXPECT_TRUE(closeDuringTheStall([this] { m_window->close(); }, QMessageBox::No));

    ASSERT_EQ(shownBoxes().size(), 2u);
    EXPECT_EQ(shownBoxes()[0].text, QStringLiteral("正在下载图片，停止下载并退出吗？"));
    // The run went on until the stop button ended it.
    EXPECT_TRUE(shownBoxes()[1].text.startsWith(QStringLiteral("已停止")));
}

TEST_F(DownloadButtonTest, download_aSignalOrTheSessionsEnd_closesWithoutAsking)
{
    // No question and no report: closeWithoutAsking ends the run and the window with no box at
    // all.
    EXPECT_FALSE(closeDuringTheStall([this] { m_window->closeWithoutAsking(); }, std::nullopt));

    EXPECT_TRUE(shownBoxes().empty());
    EXPECT_EQ(TempFolder::entriesOf(dayFolder()), std::vector<std::string>{"0.jpg"});
}

TEST_F(DownloadButtonTest, download_statusBarNamesTheLineStillFetchedAndHowLongItHasWaited)
{
    auto* progress = find<ProgressBar>("progressBar");
    EXPECT_TRUE(progress->text().isEmpty()); // no count before a download has set its range
    listWithAStall();
    QString status;
    QString progressText;
    whenStalled([&] {
        auto* poll = new QTimer(m_window.get());
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
            status = find<QStatusBar>("statusBar")->currentMessage();
            if (!status.contains(QStringLiteral("1 号")))
                return;
            poll->deleteLater();
            // "1 / 2": one line done while the second is still being fetched.
            progressText = progress->text();
            click("downloadButton");
        });
        poll->start(10);
    });

    download();

    // The seconds waited are matched only as digits, since the time varies from run to run.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^正在下载 1 号图片，已等待 [0-9]+ 秒$")).match(status).hasMatch())
        << status.toStdString();
    EXPECT_EQ(progressText, QStringLiteral("1 / 2"));
    // Once the run is over the fetching message must be gone from the status bar.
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
    // A WindowDownloadUi built on bare widgets, a callback that ignores its flag and an empty
    // string, so fetchingText is checked without a window.
    WindowDownloadUi ui(
        owner, desktop, messages, progress, status, [](bool) {}, QString());
    ui.setRunning(true);
    // Running with no line fetching gives an empty text.
    EXPECT_TRUE(ui.fetchingText().isEmpty());

    ui.setLineFetching(7, true);
    // The clock has to move on for the first transfer to be the older one.
    QElapsedTimer started;
    started.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.elapsed() > 20; }, 1000));
    ui.setLineFetching(3, true);
    ui.setLineFetching(12, true);
    EXPECT_EQ(ui.fetchingText(), QStringLiteral("正在下载 7 号图片，已等待 0 秒（另有 2 张同时下载）"));
    EXPECT_EQ(status.currentMessage(), ui.fetchingText());

    // With 7 and 12 done, 3 is alone, and the text no longer counts others.
    ui.setLineFetching(7, false);
    ui.setLineFetching(12, false);
    EXPECT_EQ(ui.fetchingText(), QStringLiteral("正在下载 3 号图片，已等待 0 秒"));
    // Ending the run clears the status bar message.
    ui.setRunning(false);
    EXPECT_TRUE(status.currentMessage().isEmpty());
}

TEST_F(DownloadButtonTest, download_pickerOpensAtTheFolderPickedLast_evenAfterARestart_whileItIsThere)
{
    const std::filesystem::path picked = m_base.path() / "daily";
    std::filesystem::create_directory(picked);
    // A list with no picture line is enough: the picker still runs and its folder is remembered,
    // but nothing is fetched.
    setSourceList("not a picture\r\n");
    m_desktop.setNextFolder(QFile::decodeName(picked.c_str()));
    download();
    restart();
    setSourceList("not a picture\r\n");
    // Cancelled picks from here on: the second run shows the folder picked before the restart; the
    // third, after that folder is removed, falls back to the start folder.
    m_desktop.setNextFolder(QString());
    download();
    std::filesystem::remove_all(picked);
    m_desktop.setNextFolder(QString());
    download();

    EXPECT_EQ(m_desktop.PickerStarts(),
              (std::vector<QString>{DesktopSeam::startFolder(), QFile::decodeName(picked.c_str()),
                                    DesktopSeam::startFolder()}));
}

TEST_F(DownloadButtonTest, keepFormatBox_isRememberedAcrossARestartAndDecidesHowAWebpIsSaved)
{
    const std::string webp = pixtrawl::testing::EncodedPicture(pixtrawl::testing::Encoded::WebpLossy);
    // A lossy WebP body under a _.webp address; keepFormatBox decides whether it is saved as
    // 0.webp with these same bytes or as 0.jpg.
    m_server.serve("/a.jpg_.webp", CannedResponse::withBody(webp));
    struct Case {
        bool keep;
        const char* saved;
    };
    for (const Case& c : {Case{true, "0.webp"}, Case{false, "0.jpg"}}) {
        SCOPED_TRACE(c.saved);
        // Set before the restart, so the check after it shows whether the new window remembered
        // it.
        find<QCheckBox>("keepFormatBox")->setChecked(c.keep);
        restart();
        // A fresh base each round, so the second round's folder is not the -2 folder of the same
        // day.
        const TempFolder base;
        setSourceList(m_server.url("/a.jpg_.webp") + "\r\n");
        m_desktop.setNextFolder(QFile::decodeName(base.path().c_str()));

        EXPECT_EQ(find<QCheckBox>("keepFormatBox")->isChecked(), c.keep);
        download();

        const std::filesystem::path folder = base.path() / "KtImg20260921";
        EXPECT_EQ(TempFolder::entriesOf(folder), std::vector<std::string>{c.saved});
        EXPECT_EQ(pixtrawl::testing::ReadFile(folder / c.saved) == webp, c.keep);
    }
}

TEST_F(DownloadButtonTest, download_retryOfferFetchesTheFailedLinesAgainIntoTheSameFolder)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(FakeJpeg()));
    // The first answer is an error, the next one the picture: the server has mended it
    // by the time the retry asks.
    int pictureAnswers = 0;
    // Only /b.png is answered here, everything else gets nullopt; the counter makes the first
    // answer a 500 and every later one the PNG.
    m_server.serveGenerated([&pictureAnswers](std::string_view path) -> std::optional<CannedResponse> {
        if (path != "/b.png")
            return std::nullopt;
        return ++pictureAnswers == 1 ? CannedResponse::withStatus(500) : CannedResponse::withBody(FakePng());
    });
    setSourceList(m_server.url("/a.jpg") + "\r\n" + m_server.url("/b.png") + "\r\n");
    pickBase();
    // The first box offers the retry and gets Yes.
    m_boxes.setNextAnswer(QMessageBox::Yes);

    download();

    ASSERT_EQ(shownBoxes().size(), 2u);
    // The second box reports the retry, with both pictures now in the same day folder.
    EXPECT_EQ(shownBoxes()[1].text,
              QStringLiteral("图片下载完成！\n已保存 2 张到 ") + QFile::decodeName(dayFolder().c_str()));
    EXPECT_TRUE(std::filesystem::exists(dayFolder() / "1.png"));
    EXPECT_EQ(m_server.requestCount("/a.jpg"), 1);
    // a.jpg once and b.png twice: only the failed line was fetched again.
    EXPECT_EQ(m_server.requestCount("/b.png"), 2);
}

TEST_F(DownloadButtonTest, download_aFolderTheDesktopCannotShowIsSaidInTheStatusBar)
{
    m_desktop.recordOpenedFolders(false);
    m_server.serve("/a.jpg", CannedResponse::withBody(FakeJpeg()));
    setSourceList(m_server.url("/a.jpg") + "\r\n");
    pickBase();

    download();

    ASSERT_EQ(shownBoxes().size(), 1u);
    // The report box stays plain, without an icon; the failure to show the folder goes to the
    // status bar instead.
    EXPECT_EQ(shownBoxes()[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(find<QStatusBar>("statusBar")->currentMessage(),
              QStringLiteral("无法在文件管理器中打开文件夹：") + QFile::decodeName(dayFolder().c_str()));
}

TEST_F(DownloadButtonTest, originalsBox_standsUncheckedBesideTheDownloadButtonAndIsLockedDuringARun)
{
    auto* box = find<QCheckBox>("originalsBox");
    const QRect button = find<QPushButton>("downloadButton")->geometry();
    EXPECT_EQ(box->text(), QStringLiteral("下载原图"));
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(box->isVisible() && box->isEnabled());
    // The box shares the button's parent, so their geometries compare in one coordinate system.
    EXPECT_EQ(box->parentWidget(), find<QWidget>("downloadButton")->parentWidget());
    // With "保留原格式" under it, each box stands level with part of the button.
    for (QCheckBox* beside : {box, find<QCheckBox>("keepFormatBox")}) {
        // Each box must lie right of the button, overlap its height, be wide enough for its
        // caption and stay inside the parent.
        EXPECT_GT(beside->x(), button.right()) << beside->objectName().toStdString();
        EXPECT_LT(beside->geometry().top(), button.bottom()) << beside->objectName().toStdString();
        EXPECT_GT(beside->geometry().bottom(), button.top()) << beside->objectName().toStdString();
        EXPECT_GE(beside->width(), beside->sizeHint().width()); // the caption is not cut
        EXPECT_LE(beside->geometry().right(), beside->parentWidget()->width());
    }
    // Together they are centred on the button.
    const QRect pair = box->geometry().united(find<QCheckBox>("keepFormatBox")->geometry());
    // The two boxes together are centred on the button's height within one pixel.
    EXPECT_LE(std::abs(pair.center().y() - button.center().y()), 1);

    listWithAStall();
    // Checked before the run, so the test also sees the check survive being locked and unlocked.
    box->setChecked(true);
    bool enabledWhileRunning = true;
    whenStalled([&] {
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
    // The original is the address with its _430x430q90.jpg suffix cut; it holds 3000 bytes of 'O'
    // and the rendition 500 of 'r', so the saved bytes show which one was fetched.
    m_server.serve("/i1/O1CN01a_!!2.jpg", CannedResponse::withBody(FakeJpeg(3000, 'O')));
    m_server.serve("/i1/O1CN01a_!!2.jpg_430x430q90.jpg", CannedResponse::withBody(FakeJpeg(500, 'r')));
    m_server.serve("/i1/b.png_.webp", CannedResponse::withBody(FakePng(500)));
    const std::string list =
        m_server.url("/i1/O1CN01a_!!2.jpg_430x430q90.jpg") + "\r\n" + m_server.url("/i1/b.png_.webp") + "\r\n";
    setSourceList(list);
    pickBase();
    download();
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].text,
              QStringLiteral("图片下载完成！\n已保存 2 张到 ") + QFile::decodeName(dayFolder().c_str()));
    // Unchecked, the original is never asked for.
    EXPECT_EQ(m_server.requestCount("/i1/O1CN01a_!!2.jpg"), 0);

    find<QCheckBox>("originalsBox")->setChecked(true);
    pickBase();
    download();

    // The day's second run goes to a new folder with -2 appended.
    const std::filesystem::path second = dayFolder().string() + "-2";
    ASSERT_EQ(shownBoxes().size(), 2u);
    // One original came, and one line fell back to its list address.
    EXPECT_EQ(shownBoxes()[1].text, QStringLiteral("图片下载完成！\n已保存 2 张到 ") +
                                        QFile::decodeName(second.c_str()) +
                                        QStringLiteral("\n其中原图 1 张，1 张取不到原图，改存列表中的地址"));
    EXPECT_EQ(testing::ReadFile(second / "0.jpg"), FakeJpeg(3000, 'O'));
    EXPECT_EQ(testing::ReadFile(second / "1.png"), FakePng(500));
    // /i1/b.png was asked for once and is not served, so the list's _.webp address was saved
    // instead.
    EXPECT_EQ(m_server.requestCount("/i1/b.png"), 1);
}

TEST_F(DownloadButtonTest, originalsBox_checkedPreviewsTheOriginalOfAnEntry)
{
    const std::string rendition = "http://img.alicdn.com/imgextra/i1/O1CN01a_!!2.jpg_430x430q90.jpg_.webp";
    setSourceList(rendition + "\r\nhttp://img.alicdn.com/plain.gif\r\n");
    click("confirmChangesButton");
    // Calls made before this point are dropped, so only the row clicks' navigations are compared.
    m_pane->forgetCalls();
    auto* list = find<PictureListView>("pictureList");
    auto clickRow = [list](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    };

    // Row 0 before the box is checked previews the listed address; row 1 has no original form and
    // stays as listed; row 0 again, now checked, previews the original with both suffixes cut.
    clickRow(0);
    find<QCheckBox>("originalsBox")->setChecked(true);
    clickRow(1);
    clickRow(0);

    const std::vector<RecordingPane::Call> expected{
        RecordingPane::navigateTo(QString::fromStdString(rendition)),
        RecordingPane::navigateTo(QStringLiteral("http://img.alicdn.com/plain.gif")),
        RecordingPane::navigateTo(QStringLiteral("http://img.alicdn.com/imgextra/i1/O1CN01a_!!2.jpg"))};
    EXPECT_EQ(m_pane->calls(), expected);
}

TEST(DownloadProgressBar, anEmptyRangeShowsAFullBarNeverTheBusyOne)
{
    ProgressBar empty;
    ProgressBar full;
    for (ProgressBar* bar : {&empty, &full}) {
        bar->resize(300, 19);
        bar->setTextVisible(false); // the texts differ; the fills must not
    }
    // A total of 0 must draw like 7 of 7, never the busy indicator a Qt progress bar shows for an
    // empty range.
    empty.setTotal(0, ProgressBar::Label::Count);
    empty.setPosition(0);
    full.setTotal(7, ProgressBar::Label::Count);
    full.setPosition(7);

    EXPECT_EQ(empty.grab().toImage(), full.grab().toImage());
    EXPECT_EQ(empty.text(), QStringLiteral("0 / 0"));
    // Moving to 3 of 7 changes the count text.
    full.setPosition(3);
    EXPECT_EQ(full.text(), QStringLiteral("3 / 7"));
}

TEST(DownloadFolderPicker, startsAtTheDesktopFolderOrAtHomeWithoutOne)
{
    TempFolder home;
    // HOME points at an empty temporary folder and XDG_CONFIG_HOME is removed, so the start folder
    // is worked out from that home alone.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QByteArray(home.path().c_str()));
    qunsetenv("XDG_CONFIG_HOME");
    const QString homeFolder = QFile::decodeName(home.path().c_str());

    const QString withoutDesktop = DesktopSeam::startFolder();
    std::filesystem::create_directory(home.path() / "Desktop");
    const QString withDesktop = DesktopSeam::startFolder();
    // HOME is restored before the checks, so a failed expectation cannot leave it changed.
    qputenv("HOME", oldHome);

    EXPECT_EQ(withoutDesktop, homeFolder);
    // Without a Desktop folder the picker starts at home; once home/Desktop exists, it starts
    // there.
    EXPECT_EQ(withDesktop, homeFolder + QStringLiteral("/Desktop"));
}

} // namespace
} // namespace pixtrawl::test
