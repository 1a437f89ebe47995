/*
 * Runs DownloadCommand end to end against a local test HTTP server and a temporary base folder,
 * with RecordingUi standing in for the window so each test can check the notices, questions,
 * errors, progress and opened folders it was given. The fixture pairs the command with an
 * InlineBatchExecutor, and every test reads the results right after run() or runInto() returns. A
 * derived fixture swaps in a CancellingExecutor that cancels or stops once every stalled transfer
 * has been requested. The tests cover line-numbered file names, skipped and failed lines, the
 * retry question, the "-2"/"-3" folders of later runs, removal of leftover .part files, and how
 * addresses are encoded through a code page.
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

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace pixtrawl {
namespace {

using namespace std::chrono_literals;
using testing::CannedResponse;
using Entries = std::vector<std::string>;

// Fixed day stamp handed to every run, so dayFolder() can predict the folder: base + "/KtImg" +
// Stamp.
constexpr std::string_view Stamp = "20260921";

// Answers the picker with a set folder and records everything else in order.
class RecordingUi final : public DownloadCommandUi {
public:
    // Handed to the picker callback as the chosen folder; the cancelled-picker test sets it empty
    // to act as a cancelled pick.
    std::string pickAnswer;
    std::vector<bool> yesNoAnswers; // answered in order; No when none is left
    std::vector<std::string> questions;
    std::vector<bool> running;
    std::vector<std::string> notices;
    std::vector<std::string> errors;
    std::vector<std::string> openedFolders;
    std::vector<int> positions;
    std::optional<int> maximum;
    // Pairs of line number and flag in call order: true when that line's transfer starts, false
    // when it ends.
    std::vector<std::pair<std::ptrdiff_t, bool>> fetching;
    // Counts picker calls, so a test can show the picker was never opened.
    int picks = 0;

    // The answer is given synchronously, so the command carries on inside this call.
    void pickBaseFolder(std::function<void(std::string)> answer) override
    {
        ++picks;
        answer(pickAnswer);
    }
    void showNotice(std::string_view text, std::function<void()> closed) override
    {
        notices.emplace_back(text);
        // Dismisses the notice at once, as if the user closed it.
        closed();
    }
    void askYesNo(std::string_view text, std::function<void(bool)> answer) override
    {
        questions.emplace_back(text);
        // The nth question gets yesNoAnswers[n-1]; with {true, false} the first is answered Yes,
        // the second No, and any later one No. The size check keeps the index in range.
        answer(questions.size() <= yesNoAnswers.size() && yesNoAnswers[questions.size() - 1]);
    }
    void closeQuestion() override {}
    void setRunning(bool value) override { running.push_back(value); }
    void showError(std::string_view text) override { errors.emplace_back(text); }
    void setProgressMaximum(int value) override { maximum = value; }
    void setProgressPosition(int value) override { positions.push_back(value); }
    void setLineFetching(std::ptrdiff_t lineNumber, bool running) override
    {
        fetching.emplace_back(lineNumber, running);
    }
    void openFolder(const std::string& path) override { openedFolders.push_back(path); }
};

class DownloadCommandTest : public ::testing::Test {
protected:
    // Points the picker at the temporary base folder, so every day folder is made inside it and
    // removed with it.
    DownloadCommandTest() { m_ui.pickAnswer = m_base.path().string(); }

    DownloadCommandResult run(const std::string& text) { return m_command.run(LineList(text), Stamp); }
    std::string dayFolder() const { return m_base.path().string() + "/KtImg" + std::string(Stamp); }
    // One list line: the server's absolute address for the path, ended by CR LF.
    std::string line(const std::string& path) const { return m_server.url(path) + "\r\n"; }

    testing::TestHttpServer m_server;
    testing::TempFolder m_base;
    RecordingUi m_ui;
    InlineBatchExecutor m_executor;
    // Declared after m_ui and m_executor, so both exist before the command that is given them is
    // built; members are constructed in declaration order.
    DownloadCommand m_command{m_ui, m_executor, CodePage::utf8()};
};

TEST_F(DownloadCommandTest, savesEachPictureLineUnderItsLineNumberInTheDayFolder)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(testing::FakeJpeg()));
    m_server.serve("/b.png", CannedResponse::withBody(testing::FakePng()));
    m_server.serve("/c.gif", CannedResponse::withBody(testing::FakeGif()));
    m_server.serve("/d.jpg_400x400.png", CannedResponse::withBody(testing::FakeJpeg()));

    const DownloadCommandResult result = run(line("/a.jpg") + "abc\r\n" + line("/b.png") + line("/c.gif") +
                                             line("/d.jpg_400x400.png") + line("/e.JPG") + line("/f.jpeg"));

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    EXPECT_EQ(result.folder, dayFolder());
    const std::string day = "KtImg" + std::string(Stamp);
    EXPECT_EQ(m_base.entries(), (Entries{day, day + "/0.jpg", day + "/2.png", day + "/3.gif", day + "/4.jpg"}));
    // Skipped lines never reach the server.
    EXPECT_EQ(m_server.requestCount("/e.JPG") + m_server.requestCount("/f.jpeg"), 0);
    EXPECT_EQ(result.batch.saved, 4);
    EXPECT_EQ(result.batch.skipped, 3);
    EXPECT_EQ(m_ui.notices,
              Entries{"图片下载完成！\n已保存 4 张到 " + dayFolder() + "\n跳过 3 行（不是 jpg、gif、png 图片地址）"});
    EXPECT_EQ(m_ui.openedFolders, Entries{dayFolder()});
    EXPECT_TRUE(m_ui.errors.empty());
    // Out of all lines: position 0, then lines done after each line, then full.
    EXPECT_EQ(m_ui.maximum, 7);
    // Nine positions for seven lines: 0 at the start, one after each of the seven lines, then the
    // full 7 once more at the end.
    EXPECT_EQ(m_ui.positions, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 7}));
    EXPECT_EQ(m_ui.running, (std::vector<bool>{true, false}));
    // The window is told of each picture line's transfer, its start before its end.
    std::vector<std::ptrdiff_t> started;
    std::vector<std::ptrdiff_t> ended;
    // An end is counted only after a start for the same line has been seen. Sorting afterwards
    // removes the effect of the order in which transfers finish.
    for (const auto& [line, running] : m_ui.fetching) {
        if (running)
            started.push_back(line);
        else if (std::find(started.begin(), started.end(), line) != started.end())
            ended.push_back(line);
    }
    std::sort(started.begin(), started.end());
    std::sort(ended.begin(), ended.end());
    EXPECT_EQ(started, (std::vector<std::ptrdiff_t>{0, 2, 3, 4}));
    EXPECT_EQ(ended, started);
}

TEST_F(DownloadCommandTest, reportsWhichLinesFailedInTheCompletionMessage)
{
    m_server.serve("/ok.jpg", CannedResponse::withBody(testing::FakeJpeg()));
    m_server.serve("/login.jpg", CannedResponse::withBody(std::string(testing::HtmlPage)));

    const DownloadCommandResult result =
        run(line("/ok.jpg") + line("/missing.png") + "skip me\r\n" + line("/login.jpg") + line("/ok.jpg"));

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    ASSERT_EQ(result.batch.failures.size(), 2u);
    EXPECT_EQ(result.batch.failures[0].lineNumber, 1);
    EXPECT_EQ(result.batch.failures[0].address, m_server.url("/missing.png"));
    EXPECT_EQ(result.batch.failures[0].reason, "HTTP 404");
    EXPECT_EQ(result.batch.failures[1].reason, "不是图片");
    // With failures, the completion text comes as a yes/no retry question instead of a notice.
    // RecordingUi answers it No because yesNoAnswers is empty.
    EXPECT_TRUE(m_ui.notices.empty());
    EXPECT_EQ(m_ui.questions, Entries{"图片下载完成！\n已保存 2 张到 " + dayFolder() +
                                      "\n跳过 1 行（不是 jpg、gif、png 图片地址）\n失败 2 张：\n1.png：HTTP 404\n"
                                      "3.jpg：不是图片\n\n重新下载失败的 2 张（保存到同一文件夹）？"});
    EXPECT_EQ(m_ui.openedFolders, Entries{dayFolder()});
}

TEST_F(DownloadCommandTest, cancelledPickerEndsTheCommandWithNothingMadeOrFetched)
{
    m_ui.pickAnswer.clear();

    const DownloadCommandResult result = run(line("/a.jpg"));

    EXPECT_EQ(result.end, DownloadCommandEnd::PickerCancelled);
    EXPECT_EQ(m_base.entries(), Entries{});
    EXPECT_EQ(m_server.totalRequestCount(), 0);
    EXPECT_TRUE(m_ui.notices.empty() && m_ui.errors.empty() && m_ui.openedFolders.empty() && m_ui.positions.empty());
}

TEST_F(DownloadCommandTest, emptyListEndsWithTheNoticeBeforeTheFolderPickerOrAnyFolder)
{
    // Empty text has no lines at all, so the command ends on its notice before asking for a
    // folder.
    const DownloadCommandResult result = run("");

    EXPECT_EQ(m_ui.picks, 0);
    EXPECT_EQ(result.end, DownloadCommandEnd::NothingToDownload);
    EXPECT_EQ(m_ui.notices, Entries{"没有可下载的图片地址！"});
    EXPECT_EQ(m_base.entries(), Entries{});
    EXPECT_TRUE(m_ui.errors.empty() && m_ui.openedFolders.empty() && m_ui.positions.empty());
}

TEST_F(DownloadCommandTest, singleEmptyLineMakesTheFolderFetchesNothingAndFinishes)
{
    // A single empty line still counts as one line: the folder is made, the bar's maximum is 1,
    // and the line is skipped.
    const DownloadCommandResult result = run("\r\n");

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    EXPECT_EQ(m_base.entries(), Entries{"KtImg" + std::string(Stamp)});
    EXPECT_EQ(m_server.totalRequestCount(), 0);
    EXPECT_EQ(m_ui.maximum, 1);
    EXPECT_EQ(m_ui.positions.back(), 1);
    EXPECT_EQ(m_ui.notices,
              Entries{"图片下载完成！\n已保存 0 张到 " + dayFolder() + "\n跳过 1 行（不是 jpg、gif、png 图片地址）"});
    EXPECT_EQ(m_ui.openedFolders, Entries{dayFolder()});
}

TEST_F(DownloadCommandTest, folderThatCannotBeMadeIsAnErrorNamingIt)
{
    // A plain file where the picked folder should be, so the day folder under it cannot be
    // created.
    const std::string notAFolder = m_base / "file";
    testing::WriteFile(notAFolder, "x");
    m_ui.pickAnswer = notAFolder;

    const DownloadCommandResult result = run(line("/a.jpg"));

    EXPECT_EQ(result.end, DownloadCommandEnd::FolderNotMade);
    ASSERT_EQ(m_ui.errors.size(), 1u);
    // Uses find rather than equality, so the error may carry more text around the folder path.
    EXPECT_NE(m_ui.errors[0].find("无法创建文件夹：" + notAFolder + "/KtImg" + std::string(Stamp)), std::string::npos)
        << m_ui.errors[0];
    EXPECT_EQ(m_server.totalRequestCount(), 0);
    EXPECT_TRUE(m_ui.notices.empty() && m_ui.openedFolders.empty() && m_ui.positions.empty());
}

// Six pictures that never arrive: with the default six transfers at once, all of them run.
const std::vector<std::string> StalledPaths = {"/s0.jpg", "/s1.jpg", "/s2.jpg", "/s3.jpg", "/s4.jpg", "/s5.jpg"};

// Cancels as soon as the server has been asked for every stalled picture, as the
// window's close does.
class CancellingExecutor final : public BatchExecutor {
public:
    // Holds the server by reference, so the server has to outlive the executor; the fixture
    // declares m_server before m_cancelling.
    explicit CancellingExecutor(testing::TestHttpServer& server) : m_server(server) {}

    void start(Job job, ProgressFunction progress, Done done, std::function<void()> cancel) override
    {
        // The job blocks until the stalls end, and only the cancel or the stop ends them, so a
        // second thread waits up to 10 s for each stalled path to be requested and then calls
        // m_stop if it is set, otherwise cancel.
        std::thread closer([&] {
            bool allAsked = true;
            for (const std::string& path : StalledPaths)
                allAsked = allAsked && m_server.waitForRequest(path, 10s);
            if (allAsked)
                m_stop ? m_stop() : cancel();
        });
        // Runs the job on the calling thread, as the inline executor does.
        BatchResult result = job(progress);
        // Joined before done, so the closer has fired before the result is handed on; its
        // by-reference captures stay valid until then.
        closer.join();
        done(std::move(result), {});
    }

    // Called in place of the executor's own cancel (the user's stop, or the window's close).
    std::function<void()> m_stop;

private:
    testing::TestHttpServer& m_server;
};

class StoppedDownloadTest : public DownloadCommandTest {
protected:
    // A picture, the six stalled ones, and one more that has to wait for room.
    LineList listWithStalls()
    {
        m_server.serve("/a.jpg", CannedResponse::withBody(testing::FakeJpeg()));
        m_server.serve("/b.jpg", CannedResponse::withBody(testing::FakeJpeg()));
        std::string list = line("/a.jpg");
        for (const std::string& path : StalledPaths) {
            // Each stalled answer sends part of a 50,000-byte body and then never finishes.
            m_server.serve(path, CannedResponse::withBody(testing::FakeJpeg(50'000), CannedResponse::Ending::Stall));
            list += line(path);
        }
        return LineList(list + line("/b.jpg"));
    }

    // Default limits: only the cancel or the stop ends the stalls.
    CancellingExecutor m_cancelling{m_server};
    // Built after m_cancelling, which it is given.
    DownloadCommand m_stoppable{m_ui, m_cancelling, CodePage::utf8()};
};

TEST_F(StoppedDownloadTest, cancelWithSixTransfersRunningLeavesNoPartialFileMessageOrOpenFolder)
{
    const DownloadCommandResult result = m_stoppable.run(listWithStalls(), Stamp);

    EXPECT_EQ(result.end, DownloadCommandEnd::Cancelled);
    const std::string day = "KtImg" + std::string(Stamp);
    // Only 0.jpg is left; the cut-off stalled transfers leave no partial files.
    EXPECT_EQ(m_base.entries(), (Entries{day, day + "/0.jpg"}));
    EXPECT_EQ(m_server.requestCount("/a.jpg"), 1);
    EXPECT_EQ(m_server.requestCount("/b.jpg"), 0);
    EXPECT_TRUE(m_ui.notices.empty() && m_ui.openedFolders.empty());
}

TEST_F(StoppedDownloadTest, stopWithSixTransfersRunningSaysWhatWasSavedWhereAndLeavesNoPartialFile)
{
    // Routes the closer's action to the command's own requestStop instead of the executor's
    // cancel, which ends the run as Stopped with a notice.
    m_cancelling.m_stop = [this] { m_stoppable.requestStop(); };

    const DownloadCommandResult result = m_stoppable.run(listWithStalls(), Stamp);

    EXPECT_EQ(result.end, DownloadCommandEnd::Stopped);
    const std::string day = "KtImg" + std::string(Stamp);
    EXPECT_EQ(m_base.entries(), (Entries{day, day + "/0.jpg"}));
    EXPECT_EQ(m_ui.notices, Entries{"已停止\n已保存 1 张到 " + dayFolder()});
    EXPECT_TRUE(m_ui.openedFolders.empty() && m_ui.questions.empty());
    EXPECT_EQ(m_ui.running, (std::vector<bool>{true, false}));
}

TEST_F(DownloadCommandTest, laterRunOfTheDayGoesToTheNextFreeFolderAndLeavesTheEarlierOnesAlone)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(testing::FakeJpeg(1000, 'a')));
    m_server.serve("/b.png", CannedResponse::withBody(testing::FakePng()));
    const std::string day = "KtImg" + std::string(Stamp);
    // An empty "-2" that someone made is as good as none: the second run takes it.
    std::filesystem::create_directory(m_base / (day + "-2"));

    // The first run takes the bare day folder. The second finds it in use and the empty "-2" free,
    // and the third gets "-3".
    ASSERT_EQ(run(line("/a.jpg")).folder, dayFolder());
    const DownloadCommandResult second = run(line("/b.png"));
    const DownloadCommandResult third = run(line("/b.png"));

    EXPECT_EQ(second.folder, dayFolder() + "-2");
    EXPECT_EQ(third.folder, dayFolder() + "-3");
    EXPECT_EQ(m_base.entries(),
              (Entries{day, day + "-2", day + "-2/0.png", day + "-3", day + "-3/0.png", day + "/0.jpg"}));
    // The second and third runs leave the first run's picture untouched, filled with 'a'.
    EXPECT_EQ(testing::ReadFile(dayFolder() + "/0.jpg"), testing::FakeJpeg(1000, 'a'));
    EXPECT_EQ(m_ui.notices.back(), "图片下载完成！\n已保存 1 张到 " + dayFolder() + "-3");
    EXPECT_EQ(m_ui.openedFolders, (Entries{dayFolder(), dayFolder() + "-2", dayFolder() + "-3"}));
}

TEST_F(DownloadCommandTest, exactFolderIsUsedAsItIsAndOnlyCompleteDownloadsReplaceItsFiles)
{
    const std::string folder = m_base / "again/here";
    m_server.serve("/new.jpg", CannedResponse::withBody(testing::FakeJpeg(1000, 'n')));

    // The first pass makes again/here with its missing parent and saves 0.jpg, while missing.jpg
    // gets 404. Both files are then overwritten with "old". The second pass replaces 0.jpg with
    // the new download and leaves 1.jpg as "old" because its fetch fails again.
    ASSERT_EQ(m_command.runInto(LineList(line("/new.jpg") + line("/missing.jpg")), folder).folder, folder);
    testing::WriteFile(folder + "/0.jpg", "old");
    testing::WriteFile(folder + "/1.jpg", "old");
    const DownloadCommandResult result = m_command.runInto(LineList(line("/new.jpg") + line("/missing.jpg")), folder);

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    EXPECT_EQ(result.folder, folder);
    EXPECT_EQ(testing::ReadFile(folder + "/0.jpg"), testing::FakeJpeg(1000, 'n'));
    EXPECT_EQ(testing::ReadFile(folder + "/1.jpg"), "old");
    EXPECT_EQ(m_base.entries(), (Entries{"again", "again/here", "again/here/0.jpg", "again/here/1.jpg"}));
}

TEST_F(DownloadCommandTest, retryFetchesOnlyTheFailedLinesIntoTheSameFolderUnderTheirNumbers)
{
    m_server.serve("/ok.jpg", CannedResponse::withBody(testing::FakeJpeg()));
    m_server.serve("/flaky.png", CannedResponse::withStatus(503));
    m_server.serve("/gone.gif", CannedResponse::withStatus(404));
    // Yes to the first retry question, No to the second.
    m_ui.yesNoAnswers = {true, false};
    const std::string list = line("/ok.jpg") + line("/flaky.png") + line("/gone.gif");
    // The server mends the flaky picture once the first pass asked for it.
    std::thread mender([&] {
        if (m_server.waitForRequest("/flaky.png", 10s))
            m_server.serve("/flaky.png", CannedResponse::withBody(testing::FakePng()));
    });
    // Holding gone.gif keeps the first pass from ending before the mend. The releaser joins the
    // mender before releasing it, so the retry sees the mended answer.
    m_server.hold("/gone.gif"); // the first pass ends only after the mend
    std::thread releaser([&] {
        if (m_server.waitForRequest("/gone.gif", 10s)) {
            mender.join();
            m_server.release("/gone.gif");
        }
    });

    const DownloadCommandResult result = run(list);
    // The mender is joined inside the releaser thread, so only the releaser is joined here.
    releaser.join();

    EXPECT_EQ(result.end, DownloadCommandEnd::Completed);
    const std::string day = "KtImg" + std::string(Stamp);
    EXPECT_EQ(m_base.entries(), (Entries{day, day + "/0.jpg", day + "/1.png"}));
    EXPECT_EQ(m_server.requestCount("/ok.jpg"), 1);
    // Each failed line is asked for twice, once in the first pass and once in the retry, while
    // ok.jpg is asked for only once.
    EXPECT_EQ(m_server.requestCount("/flaky.png"), 2);
    EXPECT_EQ(m_server.requestCount("/gone.gif"), 2);
    ASSERT_EQ(m_ui.questions.size(), 2u);
    EXPECT_NE(m_ui.questions[0].find("失败 2 张：\n1.png："), std::string::npos) << m_ui.questions[0];
    EXPECT_EQ(m_ui.questions[1].rfind("图片下载完成！\n已保存 2 张到 " + dayFolder() + "\n失败 1 张：\n2.gif：", 0), 0u)
        << m_ui.questions[1];
    // The retry's bar counts the retried lines.
    EXPECT_EQ(m_ui.maximum, 2);
    // Opened once, although there were two passes.
    EXPECT_EQ(m_ui.openedFolders, Entries{dayFolder()});
}

TEST_F(DownloadCommandTest, partFilesOfOtherRunsAreRemovedWhateverProcessIdTheyCarry_andOtherFilesKept)
{
    // A child that has ended and been reaped: its id names no process now.
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    const std::string folder = m_base / "f";
    std::filesystem::create_directory(folder);
    // A part file's name is "." + planned name + "." + process id + "-" + counter + ".part".
    const std::string deadPart = ".3.jpg." + std::to_string(dead) + "-0.part";
    // The id of a running process that writes no picture here, as a killed run's id
    // reads after a reboot or in another PID namespace: the run holding the folder is
    // the only one writing in it.
    const std::string reusedIdPart = ".4.jpg." + std::to_string(::getppid()) + "-7.part";
    // A part name with this process's own id is kept, as are names without that pattern and
    // finished pictures.
    const std::string ownPart = ".6.jpg." + std::to_string(::getpid()) + "-9.part";
    for (const std::string& name : {deadPart, reusedIdPart, ownPart, std::string(".notes.part"), std::string("5.jpg")})
        testing::WriteFile(folder + "/" + name, "x");

    // A run with one empty line sweeps the folder without fetching anything.
    m_command.runInto(LineList("\r\n"), folder);

    EXPECT_EQ(m_base.entries(), (Entries{"f", "f/" + ownPart, "f/.notes.part", "f/5.jpg"}));
}

TEST_F(DownloadCommandTest, addressGoesOutAsABrowserSendsItAndOverlongLinesAreNotFetchedCut)
{
    // The list bytes are GBK and are converted before they become an address.
    const CodePage gbk = CodePage::forName("GBK");
    DownloadCommand command(m_ui, m_executor, gbk);
    // The only route served: the path and query as percent-encoded UTF-8, a space as %20, and the
    // existing %41 left as it is.
    m_server.serve("/%E5%9B%BE%E7%89%87/a%20b.jpg?x=%E4%B8%AD&y=%41", CannedResponse::withBody(testing::FakeJpeg()));
    // The line goes past the read limit and fails as overlong instead of being fetched cut.
    const std::string longLine = m_server.url("/long.jpg?") + std::string(5000, 'q');
    // The kind of picture shows only past the read limit: the line still fails.
    const std::string kindPastTheLimit = m_server.url("/long?") + std::string(5000, 'q') + ".jpg";
    const std::string list =
        gbk.fromUtf8(m_server.url("/图片/a b.jpg?x=中&y=%41")) + "\r\n" + longLine + "\r\n" + kindPastTheLimit + "\r\n";

    const DownloadCommandResult result = command.run(LineList(list), Stamp);

    EXPECT_EQ(result.batch.saved, 1);
    EXPECT_EQ(result.batch.skipped, 0);
    ASSERT_EQ(result.batch.failures.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(result.batch.failures[i].lineNumber, i + 1);
        EXPECT_EQ(result.batch.failures[i].reason, "地址过长");
    }
    // Only the first line reaches the server.
    EXPECT_EQ(m_server.totalRequestCount(), 1);
}

} // namespace
} // namespace pixtrawl
