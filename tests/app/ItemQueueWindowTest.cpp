// The window's 宝贝队列 on the recording pane, pictures served from 127.0.0.1: many
// addresses in the item address box, 开始, the rows' states, the folders and 宝贝清单.csv,
// the retry, the stop and the window's close while the queue runs.
#include "ItemWindowTest.h"

#include "flows/QueueController.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <filesystem>

namespace pixtrawl::test {
namespace {

// Each test gets a window in item-page mode with two main pictures and one description picture
// served, and download waits shortened so a queue run ends well inside the tests' timeouts.
class ItemQueueWindowTest : public ItemWindowTest {
protected:
    void SetUp() override
    {
        ItemWindowTest::SetUp();
        WindowEnvironment environment = shortDownloadEnvironment();
        // A 1 ms page pause and a 20 ms wall poll let the waits at a login or slider page make
        // several reads within the tests' ten-second waits.
        environment.captureLimits.pagePause = std::chrono::milliseconds(1);
        environment.captureLimits.wallPoll = std::chrono::milliseconds(20);
        // These are the pictures itemPage links to: /m1.jpg and /m2.jpg for up to two main
        // pictures, /d1.jpg for the description.
        startInItemMode(environment, {"/m1.jpg", "/m2.jpg", "/d1.jpg"});
    }

    // The same id always gives the same address, which is how a repeated address is pasted below.
    QString address(int id) const { return url("/item.htm?id=" + std::to_string(id)); }
    // An item page with a main picture or two and a description picture.
    QString itemPage(const QString& title, int mainPictures) const
    {
        QString thumbs;
        // mainPictures = 2 gives two thumbnails, /m1.jpg and /m2.jpg; values above 2 would link
        // pictures that are not served.
        for (int i = 1; i <= mainPictures; ++i)
            thumbs += QStringLiteral("<li><img src=\"%1\"></li>").arg(url("/m" + std::to_string(i) + ".jpg"));
        // The title goes into the page title, the heading and its data-title; the saved folder
        // checked below bears that title.
        return QStringLiteral("<html><head><title>%1</title></head><body>"
                              "<h3 class=\"tb-main-title\" data-title=\"%1\">%1</h3><ul id=\"J_UlThumb\">%2</ul>"
                              "<div id=\"J_DivItemDesc\"><img src=\"%3\"></div><div id=\"reviews\"></div>"
                              "</body></html>")
            .arg(title, thumbs, url("/d1.jpg"));
    }
    void queueAddresses(const QString& text)
    {
        auto* box = find<QLineEdit>("itemAddressBox");
        box->setText(text);
        // Emitting returnPressed stands for Enter in the box, which queues the text's addresses;
        // the tests separate them by newline, space or CRLF.
        emit box->returnPressed();
    }
    QueueController& queue() const { return *find<QueueController>("queue"); }
    // Column 1 holds the row's state, e.g. 等待, 正在打开, 需要登录, 完成 or 失败： followed by the reason.
    QString state(int row) const { return find<QTableWidget>("queueRows")->item(row, 1)->text(); }
    bool queueEnds() const
    {
        // Returns false if the queue still runs after 20 seconds; events are handled while
        // waiting, so the queue can progress.
        return QTest::qWaitFor([this] { return !queue().running(); }, 20'000);
    }
    // Every run saves below this one day folder inside the base folder that the picker answered
    // with.
    std::filesystem::path dayFolder() const { return m_base.path() / "KtImg20260921"; }
};

TEST_F(ItemQueueWindowTest, pastedAddressesRunOneAfterAnother_pastAWalledAndAFailingOne_andTheRetryFinishesThem)
{
    // Four kinds of address: a normal item with two main pictures, a login form, a load that fails
    // with HTTP 404, and an item with one main picture.
    m_pane->setPageAt(address(1), itemPage(QStringLiteral("好裙子"), 2));
    m_pane->setPageAt(address(2), QStringLiteral("<html><body><form id=\"login\">请登录</form></body></html>"));
    m_pane->setPageAt(address(3), std::nullopt, QStringLiteral("HTTP 404"));
    m_pane->setPageAt(address(4), itemPage(QStringLiteral("上衣"), 1));
    // Only calls made from here on are kept, so the check below sees whether queueing alone opened
    // a page.
    m_pane->forgetCalls();
    // Five addresses with mixed separators; the fourth repeats id 1, so the queue holds four rows.
    queueAddresses(address(1) + "\n" + address(2) + " " + address(3) + "\r\n" + address(1) + "\n" + address(4));

    auto* rows = find<QTableWidget>("queueRows");
    EXPECT_EQ(find<QTabWidget>("listTabs")->currentWidget(), find<QWidget>("queuePane"));
    ASSERT_EQ(rows->rowCount(), 4); // the second id=1 is the same item
    EXPECT_EQ(state(0), QStringLiteral("等待"));
    EXPECT_TRUE(m_pane->calls().empty()); // nothing opened before 开始

    click("queueStartButton");
    // Parsing stays off while the queue runs and comes back once it ends.
    EXPECT_FALSE(find<QPushButton>("parseButton")->isEnabled());
    ASSERT_TRUE(queueEnds());

    EXPECT_EQ(state(0), QStringLiteral("完成"));
    EXPECT_TRUE(state(1).startsWith(QStringLiteral("失败：")));
    EXPECT_TRUE(state(2).startsWith(QStringLiteral("失败：")));
    EXPECT_TRUE(state(2).contains(QStringLiteral("HTTP 404"))) << state(2).toStdString();
    EXPECT_EQ(state(3), QStringLiteral("完成"));
    // Column 2 counts each kind: two main pictures and one description picture, as itemPage built
    // for 好裙子.
    EXPECT_EQ(rows->item(0, 2)->text(), QStringLiteral("主图 2 · 颜色分类 0 · 详情 1 · 视频 0"));
    // Pictures go to day folder, item title, kind, then a number, so the second main picture is
    // 主图/2.jpg.
    EXPECT_TRUE(std::filesystem::exists(dayFolder() / "好裙子" / "主图" / "2.jpg"));
    EXPECT_TRUE(std::filesystem::exists(dayFolder() / "上衣" / "详情" / "1.jpg"));
    EXPECT_TRUE(find<QPushButton>("parseButton")->isEnabled());
    const std::string list = pixtrawl::testing::ReadFile(dayFolder() / "宝贝清单.csv");
    // Counting line ends checks how many lines the first run wrote, without parsing the CSV.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 5) << list;
    ASSERT_FALSE(shownBoxes().empty());
    EXPECT_TRUE(
        shownBoxes().back().text.startsWith(QStringLiteral("宝贝队列下载完成！\n完成 2 个，失败 2 个\n保存在 ")))
        << shownBoxes().back().text.toStdString();
    // Two failed rows remain, so retry is on.
    EXPECT_TRUE(find<QPushButton>("queueRetryButton")->isEnabled());

    // The person logged in and the page is back.
    m_pane->setPageAt(address(2), itemPage(QStringLiteral("登录以后"), 1));
    // id 3 now serves an item titled 好了 with one main and one description picture.
    m_pane->setPageAt(address(3), itemPage(QStringLiteral("好了"), 1));
    click("queueRetryButton");
    ASSERT_TRUE(queueEnds());

    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(state(row), QStringLiteral("完成")) << row;
    EXPECT_TRUE(std::filesystem::exists(dayFolder() / "登录以后" / "主图" / "1.jpg"));
    // The retry writes into the existing day folder instead of making a second one ending in -2.
    EXPECT_FALSE(std::filesystem::exists(m_base.path() / "KtImg20260921-2")); // the same day folder
    const std::string again = pixtrawl::testing::ReadFile(dayFolder() / "宝贝清单.csv");
    // The retried item's line now reads 完成, with counts 1,0,1,0 for one main picture and one
    // description picture.
    EXPECT_NE(again.find("好了,3," + address(3).toStdString() + ",好了,完成,1,0,1,0,,"), std::string::npos) << again;
    // No failed row is left, so retry goes off.
    EXPECT_FALSE(find<QPushButton>("queueRetryButton")->isEnabled());
}

TEST_F(ItemQueueWindowTest, aQueueWhoseItemsAllFailBeforeAnythingIsSaved_endsWithABoxThatSaysSo)
{
    m_pane->setPageAt(address(1), std::nullopt, QStringLiteral("HTTP 404"));
    // A page without the item's markup fails like the 404, so neither item saves anything.
    m_pane->setPageAt(address(2), QStringLiteral("<html><body>没有宝贝</body></html>"));
    queueAddresses(address(1) + "\n" + address(2));

    click("queueStartButton");
    ASSERT_TRUE(queueEnds());

    EXPECT_TRUE(state(0).startsWith(QStringLiteral("失败：")));
    EXPECT_TRUE(state(1).startsWith(QStringLiteral("失败：")));
    // With nothing saved, not even the day folder is made.
    EXPECT_FALSE(std::filesystem::exists(dayFolder()));
    ASSERT_FALSE(shownBoxes().empty());
    EXPECT_EQ(shownBoxes().back().text,
              QStringLiteral("宝贝队列结束，没有保存任何文件。\n完成 0 个，失败 2 个\n每个宝贝失败的原因见宝贝队列。"));
}

TEST_F(ItemQueueWindowTest, aLoginPagePausesTheQueueWithThePrompt_andTheQueueGoesOnOnceThePersonIsDone)
{
    const QString prompt = QString::fromUtf8("请在右侧页面登录，登录后自动继续");
    m_pane->setPageAt(address(1), itemPage(QStringLiteral("登录以后"), 1));
    m_pane->setPageAt(address(2), itemPage(QStringLiteral("第二"), 2));
    // These wall signs, a login address and a login field selector, make the pane read as a login
    // wall.
    m_pane->setWallSigns({"http://127.0.0.1/member/login.jhtml", "", {"#fm-login-id"}, {}});
    queueAddresses(address(1) + "\n" + address(2));
    click("queueStartButton");

    ASSERT_TRUE(QTest::qWaitFor([this] { return state(0) == QStringLiteral("需要登录"); }, 10'000));
    auto* notice = find<QLabel>("wallNotice");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), prompt);
    EXPECT_TRUE(m_window->statusBar()->currentMessage().startsWith(prompt));
    EXPECT_EQ(state(1), QStringLiteral("等待"));
    // The queue waits: the page stays in the pane, looked at again and again.
    const int reads = m_pane->wallReads();
    // wallReads growing by three more shows the queue keeps re-reading the page while it waits
    // instead of failing the row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_pane->wallReads() > reads + 2; }, 10'000));
    EXPECT_TRUE(queue().running());
    EXPECT_EQ(state(0), QStringLiteral("需要登录"));

    // The person logged in in the pane: the item page is back.
    m_pane->setWallSigns({address(1).toStdString(), "", {}, {}});
    ASSERT_TRUE(queueEnds());

    EXPECT_EQ(state(0), QStringLiteral("完成"));
    EXPECT_EQ(state(1), QStringLiteral("完成"));
    // The prompt hides once the wall is gone.
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(std::filesystem::exists(dayFolder() / "登录以后" / "主图" / "1.jpg"));
    EXPECT_TRUE(std::filesystem::exists(dayFolder() / "第二" / "主图" / "2.jpg"));
}

TEST_F(ItemQueueWindowTest, stopDuringTheWaitAtASliderCheck_endsItAndLeavesTheRestWaiting)
{
    m_pane->setPageAt(address(1), itemPage(QStringLiteral("宝贝1"), 1));
    m_pane->setPageAt(address(2), itemPage(QStringLiteral("宝贝2"), 1));
    // The #nc_1_wrapper selector on the item's own address makes the pane read as a slider check,
    // whose state and prompt differ from the login case.
    m_pane->setWallSigns({address(1).toStdString(), "", {"#nc_1_wrapper"}, {}});
    queueAddresses(address(1) + "\n" + address(2));
    click("queueStartButton");
    ASSERT_TRUE(QTest::qWaitFor([this] { return state(0) == QStringLiteral("需要验证"); }, 10'000));
    EXPECT_EQ(find<QLabel>("wallNotice")->text(), QString::fromUtf8("请在右侧页面拖动滑块完成验证，完成后自动继续"));

    click("queueStopButton");
    ASSERT_TRUE(queueEnds());

    // Stop ends the waiting item as 已停止, and the second row is never started.
    EXPECT_EQ(state(0), QStringLiteral("已停止"));
    EXPECT_EQ(state(1), QStringLiteral("等待"));
    EXPECT_FALSE(find<QLabel>("wallNotice")->isVisible());
}

TEST_F(ItemQueueWindowTest, onAScreen1024By600_theOpenQueueTakesTheSidesWholeHeight)
{
    m_window->setWindowState(Qt::WindowNoState);
    m_window->resize(1024, 570);
    auto* tabs = find<QTabWidget>("listTabs");
    auto* rows = find<QTableWidget>("queueRows");
    tabs->setCurrentWidget(find<QWidget>("queuePane"));
    QApplication::processEvents();
    // With the queue tab open the code area is hidden, so the table gets the side's whole height.
    EXPECT_FALSE(find<QWidget>("codeArea")->isVisible());
    // Ten rows of the queue in sight at once, not one or two below the code area.
    EXPECT_GE(rows->viewport()->height(), 10 * rows->verticalHeader()->defaultSectionSize());
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(find<QWidget>("codeArea")->isVisible());
}

TEST_F(ItemQueueWindowTest, stopEndsTheItemUnderWay_andLeavesTheRestWaiting_andStartGoesOnFromIt)
{
    for (int id = 1; id <= 3; ++id)
        m_pane->setPageAt(address(id), itemPage(QStringLiteral("宝贝%1").arg(id), 1));
    queueAddresses(address(1) + " " + address(2) + " " + address(3));
    // Held reads keep the first page from answering, so the first row stays 正在打开 until stopped.
    m_pane->holdReads(); // the first page never answers
    click("queueStartButton");
    ASSERT_TRUE(QTest::qWaitFor([this] { return state(0) == QStringLiteral("正在打开"); }, 10'000));

    click("queueStopButton");
    ASSERT_TRUE(queueEnds());

    EXPECT_EQ(state(0), QStringLiteral("已停止"));
    EXPECT_EQ(state(1), QStringLiteral("等待"));
    EXPECT_EQ(state(2), QStringLiteral("等待"));
    m_pane->holdReads(false);
    // After the reads are released, start runs again from the stopped row and the waiting ones,
    // and all three finish.
    click("queueStartButton");
    ASSERT_TRUE(queueEnds());
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(state(row), QStringLiteral("完成")) << row;
}

TEST_F(ItemQueueWindowTest, closingTheWindowWhileTheQueueRuns_asksFirst)
{
    m_pane->setPageAt(address(1), itemPage(QStringLiteral("一"), 1));
    // Only id 1 has a page, but the reads are held, so the queue is still running when the window
    // is closed.
    queueAddresses(address(1) + " " + address(2));
    m_pane->holdReads();
    click("queueStartButton");
    ASSERT_TRUE(QTest::qWaitFor([this] { return state(0) == QStringLiteral("正在打开"); }, 10'000));
    m_boxes.setNextAnswer(QMessageBox::No);
    // Answering No to the question cancels the close and leaves the queue running.
    EXPECT_FALSE(m_window->close());
    EXPECT_TRUE(queue().running());
    m_boxes.setNextAnswer(QMessageBox::Yes);

    // Answering Yes stops the queue and lets the window close.
    EXPECT_TRUE(m_window->close());

    EXPECT_FALSE(queue().running());
    // Each close attempt asked once, so at least two boxes were shown; the first holds the
    // question.
    ASSERT_GE(shownBoxes().size(), 2u);
    EXPECT_EQ(shownBoxes()[0].text, QStringLiteral("正在下载图片，停止下载并退出吗？"));
}

} // namespace
} // namespace pixtrawl::test
