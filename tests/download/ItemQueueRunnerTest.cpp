// A queue of items read by a stand-in reader and saved from pictures served on
// 127.0.0.1: states, folders, 宝贝清单.csv, the pace, stop and retry.
#include "TempFolder.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "download/InlineBatchExecutor.h"
#include "download/ItemQueueRunner.h"
#include "extract/ItemAddress.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace pixtrawl {
namespace {

using namespace std::chrono_literals;
using testing::CannedResponse;
using testing::TempFolder;
using testing::TestHttpServer;

// Serves two fixed pictures and one generated picture, and hands the runner hooks that record
// instead of acting. A test can then drive loads, timers and state changes by hand.
class ItemQueueRunnerTest : public ::testing::Test {
protected:
    // /1.jpg and /2.jpg are served for the whole test. /mended.jpg answers 404 until m_mended is
    // set, so an item can fail first and succeed on a later retry. The generator declines every
    // other path by returning nullopt.
    ItemQueueRunnerTest()
    {
        m_server.serve("/1.jpg", CannedResponse::withBody(testing::FakeJpeg()));
        m_server.serve("/2.jpg", CannedResponse::withBody(testing::FakeJpeg()));
        m_server.serveGenerated([this](std::string_view path) -> std::optional<CannedResponse> {
            if (path != "/mended.jpg")
                return std::nullopt;
            return m_mended ? CannedResponse::withBody(testing::FakeJpeg()) : CannedResponse::withStatus(404);
        });
    }

    // An item page the stand-in reader answers for.
    void page(const std::string& address, const std::string& title, std::vector<std::string> pictures)
    {
        // The item id comes from ItemIdOfAddress of the same address. Each picture path becomes a
        // full URL on the test server, so the runner fetches real bytes.
        ItemContents contents;
        contents.title = title;
        contents.itemId = std::string(ItemIdOfAddress(address));
        for (const std::string& picture : pictures)
            contents.mainPictures.push_back(m_server.url(picture));
        // Pages are keyed by the exact address string that the read hook looks up. An address that
        // is queued but never given a page, such as id=2 in the first test, reads as a login
        // failure.
        m_pages[address] = contents;
    }

    // Every lambda captures this. m_runner is declared last and built from hooks(), so by member
    // order all the fields these lambdas touch already exist when the runner gets them.
    ItemQueueRunner::Hooks hooks()
    {
        ItemQueueRunner::Hooks hooks;
        // Each load is recorded with the fake clock time before anything else, so held reads count
        // toward the pace checks too. When m_holdReads is set, the done callback is kept and
        // reading() is never called, which leaves the item in "正在打开".
        hooks.read = [this](const std::string& address, std::function<void()> reading, ItemQueueRunner::ItemRead done) {
            m_loads.push_back({address, m_clock});
            if (m_holdReads) {
                m_heldRead = std::move(done);
                return;
            }
            // reading() runs before done, so each item passes through "正在读取" between "正在打开" and
            // its downloads, as the first test's history shows.
            reading();
            const auto found = m_pages.find(address);
            // An address with no page ends with no contents and the reason "需要登录". The runner
            // shows this as "失败：需要登录".
            if (found == m_pages.end())
                done(std::nullopt, "需要登录", {});
            else
                done(found->second, {}, m_descriptionNotes[address]);
        };
        // Dropping the held callback lets the stop test check that the runner asked for the
        // pending read to be abandoned.
        hooks.stopReading = [this] { m_heldRead = {}; };
        // Nothing runs here. The wait and its step go to the back of m_pending, and runEventLoop
        // or the test decides when they fire.
        hooks.later = [this](std::chrono::milliseconds wait, std::function<void()> then) {
            m_pending.push_back({wait, std::move(then)});
        };
        // Each change appends that item's state text at the moment of the call, which builds the
        // per-item history compared in the first test.
        hooks.changed = [this](std::size_t index) { m_seen[index].push_back(QueueStateText(m_queue.at(index))); };
        // One entry per end, holding whether it ended by stop. Each test here expects the list
        // file to be written without error.
        hooks.ended = [this](bool stopped, std::optional<std::string> listError) {
            m_ends.push_back(stopped);
            EXPECT_EQ(listError, std::nullopt);
        };
        // The runner reads only this fake clock. It moves just in runEventLoop or by hand, so the
        // pace is measured in virtual time.
        hooks.now = [this] { return m_clock; };
        return hooks;
    }

    // Runs what the event loop would, the clock moving on by each wait.
    void runEventLoop()
    {
        // Steps may schedule more steps, for example the next item after a pacing wait. The loop
        // keeps going until none are left, in first-in order.
        while (!m_pending.empty()) {
            // The step is taken out and popped before it runs, because running it may push new
            // steps onto m_pending.
            auto [wait, then] = std::move(m_pending.front());
            m_pending.pop_front();
            // The clock moves by the step's wait before the step runs. A 3 s pacing wait therefore
            // puts the next load exactly 3 s after the last one.
            m_clock += wait;
            then();
        }
    }
    // The runner names the day folder "KtImg" followed by the stamp given to start. The stamp
    // "20261215" gives KtImg20261215.
    std::filesystem::path dayFolder() const { return m_base.path() / "KtImg20261215"; }
    std::string state(std::size_t index) const { return QueueStateText(m_queue.at(index)); }

    TestHttpServer m_server;
    TempFolder m_base;
    bool m_mended = false;
    std::map<std::string, ItemContents> m_pages;
    // What of a page's description could not be had.
    std::map<std::string, std::string> m_descriptionNotes;
    ItemQueue m_queue;
    InlineBatchExecutor m_executor;
    // Scheduled steps in the order the runner asked for them, each with its wait.
    std::deque<std::pair<std::chrono::milliseconds, std::function<void()>>> m_pending;
    // A default time_point, so only the differences between load times carry meaning.
    std::chrono::steady_clock::time_point m_clock;
    // Every address the read hook was called for, with the fake time of the call.
    std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> m_loads;
    // State texts seen per queue index, in order.
    std::map<std::size_t, std::vector<std::string>> m_seen;
    // One entry per end call: true when the run ended by stop.
    std::vector<bool> m_ends;
    bool m_holdReads = false;
    // Holds the done callback while reads are held, and is cleared by stopReading.
    ItemQueueRunner::ItemRead m_heldRead;
    // The last argument, 3 s, is the pace that the first test checks between consecutive page
    // loads.
    ItemQueueRunner m_runner{m_queue, m_executor, CodePage::utf8(), hooks(), DownloadSettings(), 3s};
};

// Queues five addresses. id=1&x=1 shares id 1 and is counted as a duplicate, so four items run: 1,
// 2 with no page, 3 whose second picture 404s, and 4 whose title repeats item 1's.
TEST_F(ItemQueueRunnerTest, aQueueGoesOnPastFailedItems_eachInItsFolder_andListsWhatCameOfEach)
{
    page("https://shop/item.htm?id=1", "好裙子", {"/1.jpg", "/2.jpg"});
    page("https://shop/item.htm?id=3", "坏图", {"/1.jpg", "/mended.jpg"});
    page("https://shop/item.htm?id=4", "好裙子", {"/2.jpg"}); // the same title as the first
    const QueueAddition added = m_queue.add("https://shop/item.htm?id=1 https://shop/item.htm?id=2\n"
                                            "https://shop/item.htm?id=3 https://shop/item.htm?id=1&x=1\n"
                                            "https://shop/item.htm?id=4");
    ASSERT_EQ(added.duplicates, 1u);

    m_runner.start(m_base.path().string(), "20261215");
    EXPECT_TRUE(m_runner.running());
    // The first load is scheduled through the later hook, so nothing has been read yet when start
    // returns.
    EXPECT_TRUE(m_loads.empty()); // start returns before the first page opens
    runEventLoop();

    EXPECT_EQ(m_ends, std::vector<bool>{false});
    EXPECT_EQ(state(0), "完成");
    EXPECT_EQ(state(1), "失败：需要登录");
    EXPECT_EQ(state(2), "失败：1 个文件没有下载");
    EXPECT_EQ(state(3), "完成");
    // Item 0 has two pictures, so its progress steps 0/2, 1/2, 2/2 before "完成".
    EXPECT_EQ(m_seen[0], (std::vector<std::string>{"正在打开", "正在读取", "正在下载 0/2", "正在下载 1/2",
                                                   "正在下载 2/2", "完成"}));
    EXPECT_EQ(m_runner.folder(), dayFolder().string());
    // Files are named by their 1-based place in the item's picture list, not by the server name.
    // Item 1's /2.jpg is 2.jpg, and item 4's only picture /2.jpg is saved as 1.jpg.
    EXPECT_TRUE(std::filesystem::exists(dayFolder() / "好裙子" / "主图" / "2.jpg"));
    EXPECT_TRUE(std::filesystem::exists(dayFolder() / "好裙子 (2)" / "主图" / "1.jpg"));
    // Item 3's second picture, /mended.jpg, answered 404, so no 2.jpg was written for it.
    EXPECT_FALSE(std::filesystem::exists(dayFolder() / "坏图" / "主图" / "2.jpg"));
    // Four page loads, each at least the pace after the one before.
    ASSERT_EQ(m_loads.size(), 4u);
    // With a 3 s pace, four loads need gaps of at least 3 s each, so the last load comes at least
    // 9 s after the first.
    for (std::size_t i = 1; i < m_loads.size(); ++i)
        EXPECT_GE(m_loads[i].second - m_loads[i - 1].second, 3s) << i;

    const std::string list = testing::ReadFile(dayFolder() / "宝贝清单.csv");
    // The list row carries the time the runner set on the item, so the expected text takes it from
    // the queue rather than guessing it.
    const std::string time = m_queue.at(0).row.time;
    EXPECT_EQ(list, ItemListText(m_queue.listRows()));
    // Columns: title, item id, address, folder, state, four saved counts, notes and time, ended by
    // CRLF. Here 2 main pictures were saved and nothing else.
    EXPECT_NE(list.find("好裙子,1,https://shop/item.htm?id=1,好裙子,完成,2,0,0,0,," + time + "\r\n"), std::string::npos)
        << list;
    // A login failure leaves title and folder empty and every count at zero.
    EXPECT_NE(list.find(",2,https://shop/item.htm?id=2,,失败：需要登录,0,0,0,0,,"), std::string::npos) << list;
    // The note names the failed file by its path under the item folder, then the HTTP status.
    EXPECT_NE(list.find("坏图,3,https://shop/item.htm?id=3,坏图,失败：1 个文件没有下载,1,0,0,0,主图/2.jpg：HTTP 404,"),
              std::string::npos)
        << list;
    // The folder column shows the numbered folder, while the title column keeps the plain title.
    EXPECT_NE(list.find("好裙子,4,https://shop/item.htm?id=4,好裙子 (2),完成,1,0,0,0,,"), std::string::npos) << list;
}

// The main pictures are saved, but an item whose description note is not empty ends failed. The
// note appears in both the state and the list.
TEST_F(ItemQueueRunnerTest, anItemWhoseDescriptionCouldNotBeHad_isSavedButFails_andTheListSaysWhy)
{
    page("https://shop/item.htm?id=1", "裙子", {"/1.jpg"});
    // Giving the page a description address makes the runner report the description note passed to
    // done.
    m_pages["https://shop/item.htm?id=1"].descriptionAddress = "https://desc/1";
    m_descriptionNotes["https://shop/item.htm?id=1"] = "超时";
    m_queue.add("https://shop/item.htm?id=1");

    m_runner.start(m_base.path().string(), "20261215");
    runEventLoop();

    EXPECT_EQ(state(0), "失败：详情取不到：超时");
    EXPECT_TRUE(std::filesystem::exists(dayFolder() / "裙子" / "主图" / "1.jpg"));
    const std::string list = testing::ReadFile(dayFolder() / "宝贝清单.csv");
    // In the notes column the description reason gets the "详情：" prefix.
    EXPECT_NE(list.find(",失败：详情取不到：超时,1,0,0,0,详情：详情取不到：超时,"), std::string::npos) << list;
}

// The first run fails item 1 by a 404 and item 2 by a login failure. After the picture is mended
// and the page exists, only those two run again.
TEST_F(ItemQueueRunnerTest, retryRunsTheFailedItemsAgainIntoTheSameFolders)
{
    page("https://shop/item.htm?id=1", "好裙子", {"/1.jpg"});
    page("https://shop/item.htm?id=3", "坏图", {"/1.jpg", "/mended.jpg"});
    m_queue.add("https://shop/item.htm?id=1 https://shop/item.htm?id=3 https://shop/item.htm?id=2");
    m_runner.start(m_base.path().string(), "20261215");
    runEventLoop();
    ASSERT_EQ(state(1), "失败：1 个文件没有下载");
    m_mended = true;
    page("https://shop/item.htm?id=2", "登录以后", {"/2.jpg"}); // the person logged in meanwhile

    // retryFailed returns how many failed items went back to waiting. Here that is items 1 and 2.
    EXPECT_EQ(m_queue.retryFailed(), 2u);
    m_runner.start(m_base.path().string(), "20261215");
    runEventLoop();

    EXPECT_EQ(state(0), "完成");
    EXPECT_EQ(state(1), "完成");
    EXPECT_EQ(state(2), "完成");
    // The first run made 3 loads and the retry 2 more. Item 0 stayed done and was not read again.
    EXPECT_EQ(m_loads.size(), 5u); // the item done before is not loaded again
    EXPECT_TRUE(std::filesystem::exists(dayFolder() / "坏图" / "主图" / "2.jpg"));
    // Starting again with the same stamp saves into KtImg20261215 rather than a numbered second
    // day folder.
    EXPECT_FALSE(std::filesystem::exists(m_base.path() / "KtImg20261215-2")); // no second day folder
    EXPECT_TRUE(std::filesystem::exists(dayFolder() / "登录以后" / "主图" / "1.jpg"));
    const std::string list = testing::ReadFile(dayFolder() / "宝贝清单.csv");
    // The retried row now reports 2 saved pictures and no note.
    EXPECT_NE(list.find("坏图,3,https://shop/item.htm?id=3,坏图,完成,2,0,0,0,,"), std::string::npos) << list;
}

// startInto takes the target folder directly instead of a base folder and a stamp.
TEST_F(ItemQueueRunnerTest, anItemFolderNameHeldByAnotherItemsFolder_isNumbered_andTheListNamesTheFolderUsed)
{
    page("https://shop/item.htm?id=1", "好裙子", {"/1.jpg"});
    // The folder given holds a folder of that name already, not of this item.
    std::filesystem::create_directories(dayFolder() / "好裙子");
    // The existing folder holds a file from somewhere else, so it cannot be taken as this item's
    // folder.
    testing::WriteFile(dayFolder() / "好裙子" / "别人的.jpg", "x");
    m_queue.add("https://shop/item.htm?id=1");

    m_runner.startInto(dayFolder().string());
    runEventLoop();

    EXPECT_EQ(state(0), "完成");
    EXPECT_TRUE(std::filesystem::exists(dayFolder() / "好裙子 (2)" / "主图" / "1.jpg"));
    // The queue keeps the numbered folder name, which the list then reports.
    EXPECT_EQ(m_queue.at(0).folder, "好裙子 (2)");
    const std::string list = testing::ReadFile(dayFolder() / "宝贝清单.csv");
    EXPECT_NE(list.find("好裙子,1,https://shop/item.htm?id=1,好裙子 (2),完成,1,0,0,0,,"), std::string::npos) << list;
}

// Runs the first item whole, holds the second item's read, stops, and checks what each item was
// left in. It then starts again from where the stop left off.
TEST_F(ItemQueueRunnerTest, stopInTheMiddleStopsTheItemUnderWay_leavesTheRestWaiting_andAStartGoesOnFromIt)
{
    page("https://shop/item.htm?id=1", "一", {"/1.jpg"});
    page("https://shop/item.htm?id=2", "二", {"/2.jpg"});
    page("https://shop/item.htm?id=3", "三", {"/1.jpg"});
    m_queue.add("https://shop/item.htm?id=1 https://shop/item.htm?id=2 https://shop/item.htm?id=3");
    m_runner.start(m_base.path().string(), "20261215");
    // The first item whole, the second's page still loading.
    m_pending.front().second();
    m_pending.pop_front();
    m_holdReads = true;
    // The clock is moved by hand as runEventLoop would, so the second load keeps the 3 s pace.
    m_clock += 3s;
    m_pending.front().second();
    m_pending.pop_front();
    // The held read never called reading(), so item 1 stays in "正在打开".
    ASSERT_EQ(state(1), "正在打开");

    m_runner.stop();
    runEventLoop();

    EXPECT_FALSE(m_runner.running());
    // A single end, reported as stopped.
    EXPECT_EQ(m_ends, std::vector<bool>{true});
    EXPECT_FALSE(m_heldRead); // the read was dropped
    EXPECT_EQ(state(0), "完成");
    EXPECT_EQ(state(1), "已停止");
    EXPECT_EQ(state(2), "等待");
    // Only items that ran have list rows: item 0, done, and item 1, stopped.
    EXPECT_EQ(m_queue.listRows().size(), 2u);
    EXPECT_EQ(testing::ReadFile(dayFolder() / "宝贝清单.csv"), ItemListText(m_queue.listRows()));

    m_holdReads = false;
    // The next start picks up the stopped item first and then the waiting one.
    m_runner.start(m_base.path().string(), "20261215");
    runEventLoop();
    EXPECT_EQ(state(1), "完成");
    EXPECT_EQ(state(2), "完成");
    EXPECT_TRUE(std::filesystem::exists(dayFolder() / "三" / "主图" / "1.jpg"));
}

} // namespace
} // namespace pixtrawl
