// The download's boxes and the window's close question never wait in a loop of their
// own: the window goes on while they are open, and a stop, a close or a signal that
// comes meanwhile ends the run at once. Real boxes, no answers set beforehand.
#include "TempFolder.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "WindowTest.h"

#include "flows/DownloadController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>

namespace pixtrawl::test {
namespace {

using pixtrawl::testing::CannedResponse;
using pixtrawl::testing::FakeJpeg;
using pixtrawl::testing::FakePng;
using pixtrawl::testing::TempFolder;
using pixtrawl::testing::TestHttpServer;

// Each test gets a started window with a short download environment and a local HTTP server.
// Message boxes get no standing answer, so each one stays open until the test clicks it or the run
// ends some other way.
class OpenQuestionTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_boxes.setStandingAnswer(std::nullopt);
        m_desktop.recordOpenedFolders();
        create(shortDownloadEnvironment());
        start();
        // The first picture of every run is served whole, so 0.jpg is always saved before the
        // second address is fetched.
        m_server.serve("/a.jpg", CannedResponse::withBody(FakeJpeg()));
        // A 50'000-byte JPEG whose response stalls, which keeps the run busy for as long as the
        // test needs.
        m_server.serve("/stall.jpg", CannedResponse::withBody(FakeJpeg(50'000), CannedResponse::Ending::Stall));
        // Missing at first, there when asked again.
        m_server.serveGenerated([this](std::string_view path) -> std::optional<CannedResponse> {
            if (path != "/b.png")
                return std::nullopt;
            return ++m_pictureAnswers == 1 ? CannedResponse::withStatus(404) : CannedResponse::withBody(FakePng());
        });
        // The download's folder picker will return m_base, under which the run makes its day
        // folder.
        m_desktop.setNextFolder(QFile::decodeName(m_base.path().c_str()));
    }

    DownloadController& downloads() const { return *find<DownloadController>("downloads"); }
    // The box open over the window, once one is; null when none opens.
    static QMessageBox* openBox()
    {
        QMessageBox* box = nullptr;
        const bool opened = QTest::qWaitFor(
            [&box] {
                box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                return box && box->isVisible();
            },
            10'000);
        EXPECT_TRUE(opened) << "no message box opened over the window";
        return opened ? box : nullptr;
    }
    // True once the download controller stops being busy within 10 s; false on timeout.
    bool runEnds() const
    {
        return QTest::qWaitFor([this] { return !downloads().busy(); }, 10'000);
    }
    std::filesystem::path dayFolder() const { return m_base.path() / "KtImg20260921"; }
    // The source list holds /a.jpg first and the given path second, each ended by CR LF. The
    // second picture is therefore the one that fails or stalls, after 0.jpg is already saved.
    void startDownload(const std::string& second)
    {
        setSourceList(m_server.url("/a.jpg") + "\r\n" + m_server.url(second) + "\r\n");
        click("downloadButton");
    }

    TestHttpServer m_server;
    TempFolder m_base;
    int m_pictureAnswers = 0;
};

// What one answer to the retry offer should lead to: whether /b.png was asked for again and saved,
// whether the finished run opened its folder, and whether the window is still visible afterwards.
struct RetryQuestionCase {
    const char* name;
    // What comes while the retry offer is open.
    std::function<void(OpenQuestionTest& test, QMessageBox& box)> meanwhile;
    bool retried;
    bool folderOpened;
    bool windowStays;
};

// Exposes the window and the box seam publicly, because the case lambdas get only an
// OpenQuestionTest& and cannot reach its protected members.
class RetryQuestionTest
    : public OpenQuestionTest
    , public ::testing::WithParamInterface<RetryQuestionCase> {
public:
    MainWindow& window() { return *m_window; }
    MessageBoxSeam& boxes() { return m_boxes; }
};

TEST_P(RetryQuestionTest, theRetryOfferWaitsWithoutBlockingAndEndsTheRunByItsAnswerOrAStop)
{
    startDownload("/b.png");
    // /b.png gets a 404 on the first request, so the run ends its first pass with one failure and
    // puts up the retry offer.
    QMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(QStringLiteral("失败 1 张")));
    // The run waits for the answer, in the window's own loop.
    EXPECT_TRUE(downloads().busy());

    // The downcast holds because the running fixture object is a RetryQuestionTest.
    GetParam().meanwhile(static_cast<RetryQuestionTest&>(*this), *box);

    ASSERT_TRUE(runEnds());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // no box is left open
    // Two requests when the offer was taken (the 404, then the PNG); one otherwise.
    EXPECT_EQ(m_pictureAnswers, GetParam().retried ? 2 : 1);
    // 1.png, the second picture saved under its PNG extension, exists only after a retry.
    EXPECT_EQ(std::filesystem::exists(dayFolder() / "1.png"), GetParam().retried);
    EXPECT_EQ(m_desktop.openedFolders().size(), GetParam().folderOpened ? 1u : 0u);
    // m_window may be empty by this point, so the visibility check is made only while it exists.
    if (m_window) {
        EXPECT_EQ(m_window->isVisible(), GetParam().windowStays);
    }
    EXPECT_TRUE(std::filesystem::exists(dayFolder() / "0.jpg"));
    // The run's marker file is gone in every case, whether the run ended by an answer, a stop or a
    // close.
    EXPECT_FALSE(std::filesystem::exists(dayFolder() / ".pixtrawl-run")); // the folder was released
}

// yes: the retry fetches the PNG, the folder opens and the window stays. no: no retry, but the
// folder still opens. stopButton: no folder is opened and the window stays. signal: the window
// closes as well.
INSTANTIATE_TEST_SUITE_P(
    Answers, RetryQuestionTest,
    ::testing::Values(
        RetryQuestionCase{"yes",
                          [](OpenQuestionTest& test, QMessageBox& box) {
                              // The completion box after the retry answers itself.
                              static_cast<RetryQuestionTest&>(test).boxes().setNextAnswer(QMessageBox::Ok);
                              // The next answer is set before the click, so the completion box
                              // that follows the retry closes at once instead of staying open.
                              box.button(QMessageBox::Yes)->click();
                          },
                          true, true, true},
        RetryQuestionCase{"no", [](OpenQuestionTest&, QMessageBox& box) { box.button(QMessageBox::No)->click(); },
                          false, true, true},
        RetryQuestionCase{"stopButton",
                          [](OpenQuestionTest& test, QMessageBox&) {
                              // downloadPictures() called while the run is busy is what this case
                              // treats as pressing the stop button.
                              static_cast<RetryQuestionTest&>(test).window().downloadPictures();
                          },
                          false, false, true},
        RetryQuestionCase{"signal",
                          [](OpenQuestionTest& test, QMessageBox&) {
                              // Ends the run in the same way that a termination signal does, in
                              // the case of that name.
                              static_cast<RetryQuestionTest&>(test).window().closeWithoutAsking();
                          },
                          false, false, false}),
    [](const ::testing::TestParamInfo<RetryQuestionCase>& info) { return std::string(info.param.name); });

// The window's close during a run asks without blocking; the run goes on meanwhile.
class CloseQuestionTest
    : public OpenQuestionTest
    , public ::testing::WithParamInterface<bool> {};

TEST_P(CloseQuestionTest, closingDuringARun_asksWhileTheRunGoesOn_andTheAnswerDecides)
{
    const bool yes = GetParam();
    startDownload("/stall.jpg");
    // Waits until the stalled picture has been requested, so 0.jpg is done and the run sits inside
    // the stall.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_server.requestCount("/stall.jpg") > 0; }, 10'000));

    // close() returns false: the window stays open while the question is asked.
    EXPECT_FALSE(m_window->close()); // the close waits for the answer
    QMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("正在下载图片，停止下载并退出吗？"));
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(downloads().busy());
    // Both answers go through the box's own buttons, as a user would click them.
    box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();

    if (yes) {
        ASSERT_TRUE(runEnds());
        EXPECT_FALSE(m_window->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // nothing more said
    } else {
        EXPECT_TRUE(m_window->isVisible());
        EXPECT_TRUE(downloads().busy());
        // After a "no", the run is ended by closing without a question, so that the folder check
        // below sees a finished run.
        m_window->closeWithoutAsking();
        ASSERT_TRUE(runEnds());
    }
    // Only 0.jpg is left; nothing of the stalled picture remains in the day folder.
    EXPECT_EQ(TempFolder::entriesOf(dayFolder()), std::vector<std::string>{"0.jpg"}); // no part file
}

// The test names end in yes or no, after the answer clicked.
INSTANTIATE_TEST_SUITE_P(Answers, CloseQuestionTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "yes" : "no"; });

// Runs the helper program on a fresh folder in its "question" mode and waits for it to print
// QUESTION. It then sends SIGTERM and expects a normal exit with code 0, ENDED in its output and a
// single run folder holding only 0.jpg.
TEST(OpenQuestionProgram, sigtermWhileTheRetryOfferIsOpen_endsTheProgramAndReleasesTheFolder)
{
    const TempFolder base;
    QProcess program;
    // The helper's stderr goes straight to the test's output; only stdout is read for the markers.
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(PIXTRAWL_CLOSE_DURING_DOWNLOAD),
                  {QFile::decodeName(base.path().c_str()), QStringLiteral("question")});
    ASSERT_TRUE(program.waitForStarted(10'000));
    QByteArray out;
    // Reads until QUESTION appears. The loop also stops if no new output comes within 30 s, and
    // the ASSERT below then fails with what was read so far.
    while (!out.contains("QUESTION") && program.waitForReadyRead(30'000))
        out += program.readAllStandardOutput();
    ASSERT_TRUE(out.contains("QUESTION")) << out.toStdString();

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);

    ASSERT_TRUE(program.waitForFinished(10'000));
    // Output written after the last read, such as ENDED, is collected once the process has
    // finished.
    out += program.readAllStandardOutput();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(out.contains("ENDED"));
    // The folder's name is read from the disk rather than assumed; exactly one folder must exist.
    std::vector<std::string> folders;
    for (const auto& entry : std::filesystem::directory_iterator(base.path()))
        folders.push_back(entry.path().filename().string());
    ASSERT_EQ(folders.size(), 1u);
    // The saved picture and nothing else: the run's marker went with the run.
    EXPECT_EQ(TempFolder::entriesOf(base.path() / folders[0]), std::vector<std::string>{"0.jpg"});
}

} // namespace
} // namespace pixtrawl::test
