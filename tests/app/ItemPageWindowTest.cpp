// The item-page capture in the window, on the recording pane: the progress bar, the
// error boxes, addresses as typed, and commands and the close given during its wait.
#include "WindowTest.h"

#include "CapturePages.h"

#include "widgets/PictureListView.h"
#include "flows/ParseController.h"
#include "widgets/ProgressBar.h"
#include "capture/BrowserError.h"
#include "capture/CaptureTexts.h"
#include "extract/CodePage.h"
#include "tests/support/ProcessRunner.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace pixtrawl::test {
namespace {

// The window in the item-page mode on the recording pane.
class ItemPageWindowTest : public WindowTest {
protected:
    // The base SetUp must run before createAndStart, and the mode button is clicked after it;
    // forgetting the pane's calls afterwards means tests that compare the whole call list, such as
    // the reload-then-navigate check, see only what the parse itself sent.
    void SetUp() override
    {
        WindowTest::SetUp();
        createAndStart();
        click("itemPageModeButton");
        m_pane->forgetCalls();
    }

    // The bar is looked up by object name on each call, so it always reaches the window's current
    // bar.
    ProgressBar* progress() const { return find<ProgressBar>("progressBar"); }

    // "解析地址", and the wait for the parse's end.
    void clickParse()
    {
        // The click only starts the parse; waitForParse returns once it has ended, so checks that
        // follow see the final state of the lists, the bar and the boxes.
        click("parseButton");
        waitForParse();
    }

    // Runs the work inside the capture's wait of the next parse.
    void duringTheWait(std::function<void()> work)
    {
        // Two busy questions keep the next capture waiting, and the zero-delay timer then fires
        // from the event loop that runs during that wait, so the work lands in the middle of the
        // parse. With the window as context, the work is dropped if the window is gone first.
        m_pane->setBusyQuestions(2);
        QTimer::singleShot(0, m_window.get(), std::move(work));
    }
};

// A description block holding one protocol-relative picture, then an empty reviews block; the
// tests expect that picture to come out with an http scheme.
const QString PicturePage =
    QStringLiteral("<html><body><div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/a/1.jpg\">"
                   "<div id=\"reviews\"></div></body></html>");
// Same shape as PicturePage but with a different picture, so a test can tell which capture reached
// the lists.
const QString OtherPicturePage =
    QStringLiteral("<html><body><div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/b/2.png\">"
                   "<div id=\"reviews\"></div></body></html>");

// With no page from the pane, the code area keeps its text, CR/LF and quotes included. The bar
// keeps its maximum of 7 but drops to 0, and the kept text is still parsed, with the
// protocol-relative picture gaining an http scheme.
TEST_F(ItemPageWindowTest, noDocument_leavesCodeAreaAndProgressBarAndParsesTheKeptText)
{
    setCodeArea("<img src=\"//img.alicdn.com/k/3.jpg\">\r\n<i>\"x\"</i>");
    progress()->setTotal(7);
    progress()->setPosition(5);
    m_pane->setPage(std::nullopt);

    clickParse();

    EXPECT_EQ(codeArea(), "<img src=\"//img.alicdn.com/k/3.jpg\">\r\n<i>\"x\"</i>");
    EXPECT_EQ(progress()->maximum(), 7);
    EXPECT_EQ(progress()->value(), 0);
    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/k/3.jpg"});
    EXPECT_TRUE(shownBoxes().empty());
}

// A page without a body ends the parse with one critical box; the code area and the source list
// keep their old text, while the picture list is expected empty.
TEST_F(ItemPageWindowTest, documentWithoutBody_endsTheParseWithTheErrorBoxAndKeepsTheCodeArea)
{
    setCodeArea("<img src=\"//img.alicdn.com/k/3.jpg\">");
    setSourceList("old\r\n");
    progress()->setTotal(7);
    m_pane->setPage(PicturePage);
    m_pane->setBodyMissing(true);

    clickParse();

    EXPECT_EQ(codeArea(), "<img src=\"//img.alicdn.com/k/3.jpg\">");
    EXPECT_EQ(progress()->maximum(), 7);
    EXPECT_TRUE(pictureEntries().empty());
    EXPECT_EQ(sourceList(), "old\r\n");
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(shownBoxes()[0].text.contains(QStringLiteral("The document has no body")));
}

// The pane must receive exactly a reload, then a navigation to the text in the address box. The
// old code area holds 5 characters and the bar ends at maximum and value 5, matching the long-code
// test below.
TEST_F(ItemPageWindowTest, capturedDescription_replacesTheCodeAreaAndFillsTheProgressBar)
{
    setCodeArea("12345");
    m_pane->setPage(PicturePage);

    clickParse();

    EXPECT_EQ(m_pane->calls(),
              (std::vector<RecordingPane::Call>{RecordingPane::reload(),
                                                RecordingPane::navigateTo(find<QLineEdit>("itemAddressBox")->text())}));
    EXPECT_EQ(codeArea(), "<img src=\"//img.alicdn.com/a/1.jpg\">");
    EXPECT_EQ(progress()->maximum(), 5);
    EXPECT_EQ(progress()->value(), 5);
    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/a/1.jpg"});
}

// 20000 lines of "12345678\r\n", 10 characters each, give 200000 characters, which is the bar's
// expected maximum and end value. Counting valueChanged bounds the updates at 1001, so the fill
// must move in coarse steps rather than once per character or line.
TEST_F(ItemPageWindowTest, longCodeArea_theBarTakesNoMoreFillsThanItCanShowAndEndsFull)
{
    std::string code;
    for (int line = 0; line < 20000; ++line)
        code += "12345678\r\n";
    setCodeArea(code);
    m_pane->setPage(PicturePage);
    int fills = 0;
    QObject::connect(progress(), &QProgressBar::valueChanged, [&fills] { ++fills; });

    clickParse();

    EXPECT_EQ(progress()->maximum(), 200000);
    EXPECT_EQ(progress()->value(), 200000);
    EXPECT_LE(fills, 1001);
}

TEST_F(ItemPageWindowTest, addressesOtherThanWebPages_areRefusedWithAnErrorBox_andThePressChangesNothing)
{
    // A first successful parse fills the lists, so any clearing done by a refused press would
    // show.
    m_pane->setPage(PicturePage);
    clickParse();
    setCodeArea("kept");
    progress()->setPosition(3);
    m_pane->forgetCalls();
    // Each entry is an address the parse must refuse: other schemes, empty or blank text, a scheme
    // with no host, an unclosed IPv6 bracket and an https address with no host.
    for (const char* address :
         {"chrome://gpucrash", "chrome://inducebrowsercrashforrealz", "file:///etc/passwd", "javascript:alert(1)",
          "view-source:file:///etc/passwd", "", "   ", "http://", "http://[::1", "https:///item.htm"}) {
        SCOPED_TRACE(address);
        // Forgetting answered boxes on each pass leaves only this press's box to count.
        m_boxes.forgetAnswered();
        find<QLineEdit>("itemAddressBox")->setText(QString::fromLatin1(address));

        // A plain click with no waitForParse, since a refused address must start no parse at all.
        click("parseButton");

        ASSERT_EQ(shownBoxes().size(), 1u);
        EXPECT_EQ(shownBoxes()[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(shownBoxes()[0].text.startsWith(QString::fromUtf8(RefusedAddressUtf8.data())));
        EXPECT_TRUE(m_pane->calls().empty());
        EXPECT_EQ(codeArea(), "kept");
        EXPECT_EQ(progress()->value(), 3);
        EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/a/1.jpg"});
        EXPECT_EQ(sourceList(), "http://img.alicdn.com/a/1.jpg\r\n");
    }
}

TEST_F(ItemPageWindowTest, addressAsTyped_opensAsABrowsersAddressBarWould_andEnterStartsTheParse)
{
    const std::pair<const char*, const char*> cases[] = {
        {"  item.taobao.com/item.htm?id=7 ", "http://item.taobao.com/item.htm?id=7"},
        {"127.0.0.1:8080/item.html", "http://127.0.0.1:8080/item.html"},
        {"https://s.click.taobao.com/AbCdEf?Key=XyZ", "https://s.click.taobao.com/AbCdEf?Key=XyZ"},
    };
    m_pane->setPage(PicturePage);
    auto* box = find<QLineEdit>("itemAddressBox");
    for (const auto& [typed, opened] : cases) {
        SCOPED_TRACE(typed);
        m_pane->forgetCalls();
        // keyClicks types character by character, so the box is cleared first to keep the previous
        // case's text out.
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(typed));

        // Return in the address box starts the parse just as the button does.
        QTest::keyClick(box, Qt::Key_Return);
        waitForParse();

        EXPECT_EQ(m_pane->calls(),
                  (std::vector<RecordingPane::Call>{RecordingPane::reload(),
                                                    RecordingPane::navigateTo(QString::fromLatin1(opened))}));
        EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/a/1.jpg"});
    }
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(ItemPageWindowTest, duringTheWait_theWindowCountsTheSecondsAndLocksTheDownload_andTheParseButtonStopsIt)
{
    m_pane->setPage(PicturePage);
    clickParse();
    setCodeArea("kept");
    auto* parse = find<QPushButton>("parseButton");
    auto* status = find<QStatusBar>("statusBar");
    const QString parseCaption = parse->text();
    // The pane never stops answering busy, so only the press on the parse button can end this
    // wait.
    m_pane->setBusyQuestions(std::numeric_limits<int>::max());
    // The first limit, 42 seconds, is the maximum that the waiting status message names.
    setCaptureLimits(
        {std::chrono::seconds(42), std::chrono::seconds(15), std::chrono::milliseconds(200), std::chrono::seconds(30)});
    QString captionWhileWaiting;
    QString statusWhileWaiting;
    QString statusASecondLater;
    bool downloadEnabledWhileWaiting = true;
    // A download before has left its count in the bar.
    progress()->setTotal(5, ProgressBar::Label::Count);
    // A marker that is not empty, so the later check for empty bar text fails if the timer never
    // ran.
    QString progressWhileWaiting = QStringLiteral("not read");
    // Fires at the start of the wait and records the caption, the status, the download button and
    // the bar text as they are while waiting.
    QTimer::singleShot(0, m_window.get(), [&] {
        captionWhileWaiting = parse->text();
        statusWhileWaiting = status->currentMessage();
        downloadEnabledWhileWaiting = find<QPushButton>("downloadButton")->isEnabled();
        progressWhileWaiting = progress()->text();
        // The count goes on while the page is awaited (bounded by the parse's own wait).
        auto* poll = new QTimer(m_window.get());
        // Every 20 ms the status is compared with its first reading; once the count has moved on,
        // the new message is kept and the parse button is pressed to stop the wait.
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
            if (status->currentMessage() == statusWhileWaiting)
                return;
            // deleteLater rather than delete, since the timer is still inside its own timeout
            // handler.
            poll->deleteLater();
            statusASecondLater = status->currentMessage();
            click("parseButton");
        });
        poll->start(20);
    });

    clickParse();

    EXPECT_EQ(statusWhileWaiting, QStringLiteral("正在打开宝贝页面…已等待 0 秒（最多 42 秒）"));
    // Any positive second count is accepted, because how far the count gets depends on timing.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^正在打开宝贝页面…已等待 [1-9][0-9]* 秒（最多 42 秒）$"))
                    .match(statusASecondLater)
                    .hasMatch())
        << statusASecondLater.toStdString();
    // The download is locked only during the wait; it is enabled again once the parse ends.
    EXPECT_FALSE(downloadEnabledWhileWaiting);
    EXPECT_EQ(progressWhileWaiting, QString());
    EXPECT_TRUE(find<QPushButton>("downloadButton")->isEnabled());
    EXPECT_NE(captionWhileWaiting, parseCaption);
    EXPECT_EQ(parse->text(), parseCaption);
    // The pane may show the new page: the status bar says whose pictures the lists hold.
    EXPECT_EQ(status->currentMessage(), QStringLiteral("没有取到宝贝页面：代码区和列表仍是上一次的内容"));
    // Stopping the wait ends with a halt sent to the pane, and the code area and both lists keep
    // the first parse's content.
    EXPECT_EQ(m_pane->calls().back(), RecordingPane::halt());
    EXPECT_EQ(codeArea(), "kept");
    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/a/1.jpg"});
    EXPECT_EQ(sourceList(), "http://img.alicdn.com/a/1.jpg\r\n");
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(ItemPageWindowTest, pageThatFailsToLoad_givesAnErrorBoxNamingTheAddressAndWhy_andKeepsTheCodeArea)
{
    setCodeArea("kept");
    // The failing address is set in the box so the box text can be checked for it.
    find<QLineEdit>("itemAddressBox")->setText(QStringLiteral("http://127.0.0.1:1/item.htm"));
    m_pane->setPage(PicturePage);
    m_pane->setLoadFailure(QStringLiteral("net::ERR_CONNECTION_REFUSED"));

    clickParse();

    // One critical box must name both the address and the reason given by the load failure, and
    // the status bar gives the same message as a stopped wait.
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(shownBoxes()[0].text.contains(QStringLiteral("http://127.0.0.1:1/item.htm")));
    EXPECT_TRUE(shownBoxes()[0].text.contains(QStringLiteral("net::ERR_CONNECTION_REFUSED")));
    EXPECT_EQ(find<QStatusBar>("statusBar")->currentMessage(),
              QStringLiteral("没有取到宝贝页面：代码区和列表仍是上一次的内容"));
    EXPECT_EQ(codeArea(), "kept");
    // No earlier parse ran in this test, so the picture list was never filled.
    EXPECT_TRUE(pictureEntries().empty());
}

TEST_F(ItemPageWindowTest, descriptionThatNeverFills_givesAnErrorBoxNamingTheAddress_andKeepsTheCodeArea)
{
    setCodeArea("kept");
    // With the short limits the description wait runs out on the placeholder page.
    setCaptureLimits(ShortLimits);
    m_pane->setPage(PlaceholderPage);

    clickParse();

    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].icon, QMessageBox::Critical);
    // The box text must start with the not-filled message followed directly by the address in the
    // box.
    EXPECT_TRUE(shownBoxes()[0].text.startsWith(QString::fromUtf8(DescriptionNotFilledUtf8.data()) +
                                                find<QLineEdit>("itemAddressBox")->text()))
        << shownBoxes()[0].text.toStdString();
    EXPECT_EQ(codeArea(), "kept");
    EXPECT_TRUE(pictureEntries().empty());
}

TEST_F(ItemPageWindowTest, duringTheDescriptionWait_theParseButtonStopsIt_andNothingChanges)
{
    setCodeArea("kept");
    CaptureSettings limits = ShortLimits;
    // A 30-second description limit keeps the wait running long enough for the stop press to land
    // inside it.
    limits.descriptionLimit = std::chrono::seconds(30);
    setCaptureLimits(limits);
    m_pane->setPage(PlaceholderPage);
    const ParseController& parse = parser();
    click("parseButton");
    ASSERT_TRUE(
        QTest::qWaitFor([&parse] { return parse.state() == ParseController::State::WaitingForDescription; }, 10000));
    EXPECT_EQ(find<QPushButton>("parseButton")->text(), QStringLiteral("停止等待"));
    // Calls made so far are forgotten, so the stop press must send exactly one halt.
    m_pane->forgetCalls();

    click("parseButton");

    EXPECT_EQ(parse.state(), ParseController::State::Idle);
    EXPECT_EQ(find<QPushButton>("parseButton")->text(), QStringLiteral("解析地址"));
    EXPECT_EQ(m_pane->calls(), std::vector<RecordingPane::Call>{RecordingPane::halt()});
    EXPECT_EQ(codeArea(), "kept");
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(ItemPageWindowTest, previewDuringTheWait_leavesTheParseBehind)
{
    m_pane->setPage(PicturePage);
    clickParse();
    m_pane->setPage(OtherPicturePage);
    setCodeArea("kept");
    // Selecting the first row and previewing it navigates the pane to that picture, which leaves
    // the waiting parse behind.
    duringTheWait([&] {
        auto* list = find<PictureListView>("pictureList");
        list->setCurrentIndex(list->model()->index(0, 0));
        m_window->previewEntry();
    });

    clickParse();

    // The last pane call is the preview, and the second page's capture never reaches the code area
    // or the lists.
    EXPECT_EQ(m_pane->calls().back(), RecordingPane::navigateTo(QStringLiteral("http://img.alicdn.com/a/1.jpg")));
    EXPECT_EQ(codeArea(), "kept");
    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/a/1.jpg"});
}

TEST_F(ItemPageWindowTest, closeWhileThePageHasNotAnsweredARead_closesAtOnce_andTheParseChangesNothing)
{
    setCodeArea("kept");
    m_pane->setPage(PicturePage);
    // The pane holds its answers to reads, so the capture is left waiting on its first markup
    // read.
    m_pane->holdReads();
    click("parseButton");
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_pane->markupReads() == 1; }, 10000));

    // close must return true at once, with the parser back to idle and the caption restored.
    EXPECT_TRUE(m_window->close());

    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(parser().state(), ParseController::State::Idle);
    EXPECT_EQ(find<QPushButton>("parseButton")->text(), QStringLiteral("解析地址"));
    EXPECT_EQ(codeArea(), "kept");
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(ItemPageWindowTest, windowDeletedDuringTheWait_goesWithItsParse)
{
    m_pane->setPage(PicturePage);
    m_pane->setBusyQuestions(std::numeric_limits<int>::max());
    click("parseButton");
    // The click returns while the capture waits, so the parser is not yet idle.
    ASSERT_NE(parser().state(), ParseController::State::Idle);
    // The QPointer becomes null when the capture object is destroyed.
    QPointer<QObject> capture = m_window->findChild<ItemPageCapture*>();
    ASSERT_TRUE(capture);

    // Destroying the window must also destroy its capture child, and no box may appear during that
    // teardown.
    m_window.reset();

    EXPECT_FALSE(capture);
    EXPECT_TRUE(shownBoxes().empty());
}

// A command given during the wait runs to its end there. When it leaves the waiting
// parse behind, that parse's capture is dropped and changes nothing; in every order,
// the picture list ends holding exactly the source list's lines.
class CommandInTheWaitTest;

struct CommandInTheWait {
    // Used as the suffix of each instantiated test's name.
    const char* name;
    // Runs on the fixture, inside the wait of the second parse.
    std::function<void(CommandInTheWaitTest&)> command;
    // The pictures after both; empty: the lists as the command left them.
    std::vector<std::string> pictures;
};

// A third distinct picture for a parse started inside the wait.
const QString ThirdPicturePage =
    QStringLiteral("<html><body><div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/c/3.gif\">"
                   "<div id=\"reviews\"></div></body></html>");

// The protected helpers are made public here so the command lambdas, which sit outside the class,
// can call them.
class CommandInTheWaitTest
    : public ItemPageWindowTest
    , public ::testing::WithParamInterface<CommandInTheWait> {
public:
    RecordingPane& pane() { return *m_pane; }
    void press(const char* buttonName) { click(buttonName); }
    void trigger(const char* actionName) { find<QAction>(actionName)->trigger(); }
    // The parse it starts has ended when this returns.
    void pressEnterInTheAddressBox()
    {
        QTest::keyClick(find<QLineEdit>("itemAddressBox"), Qt::Key_Return);
        waitForParse();
    }
    void putCode(std::string_view code) { setCodeArea(code); }
};

TEST_P(CommandInTheWaitTest, runsInsideTheWait_andALeftParseChangesNothing)
{
    // A first parse fills both lists.
    m_pane->setPage(PicturePage);
    clickParse();
    ASSERT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/a/1.jpg"});
    // The second page is what the left-behind parse would capture if it ever reached the lists.
    m_pane->setPage(OtherPicturePage);
    std::string codeAfterCommand;
    std::vector<std::string> picturesAfterCommand;
    bool ran = false;
    // The code area and pictures are read right after the command ends, before the outer parse
    // resumes, so later checks can show that parse changed nothing.
    duringTheWait([&] {
        GetParam().command(*this);
        codeAfterCommand = codeArea();
        picturesAfterCommand = pictureEntries();
        ran = true;
    });

    clickParse();

    ASSERT_TRUE(ran);
    EXPECT_EQ(codeArea(), codeAfterCommand);
    // An empty expected list means the lists must stay exactly as the command left them.
    EXPECT_EQ(pictureEntries(), GetParam().pictures.empty() ? picturesAfterCommand : GetParam().pictures);
    // Each picture followed by CR/LF gives the text the source list must hold.
    std::string sourceText;
    for (const std::string& picture : pictureEntries())
        sourceText += picture + "\r\n";
    EXPECT_EQ(sourceList(), sourceText);
    EXPECT_TRUE(shownBoxes().empty());
    // Whatever the order, the button ends with its idle caption.
    EXPECT_EQ(find<QPushButton>("parseButton")->text(), QStringLiteral("解析地址"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandInTheWaitTest,
    ::testing::Values(CommandInTheWait{"anotherParseOnAnotherPage",
                                       [](CommandInTheWaitTest& test) {
                                           // The third page is set before Enter, so the inner
                                           // parse captures it rather than the second page.
                                           test.pane().setPage(ThirdPicturePage);
                                           test.pressEnterInTheAddressBox();
                                       },
                                       {"http://img.alicdn.com/c/3.gif"}},
                      CommandInTheWait{"modeChangeAndACustomParse",
                                       [](CommandInTheWaitTest& test) {
                                           // In custom mode the parse reads the code area that was
                                           // just put in, not a page.
                                           test.press("customModeButton");
                                           test.putCode("<img src=\"//img.alicdn.com/d/4.jpg\">");
                                           test.press("parseButton");
                                       },
                                       {"http://img.alicdn.com/d/4.jpg"}},
                      CommandInTheWait{"modeChange",
                                       [](CommandInTheWaitTest& test) { test.press("customModeButton"); },
                                       {"http://img.alicdn.com/a/1.jpg"}},
                      CommandInTheWait{"clearFromThePopupMenu",
                                       [](CommandInTheWaitTest& test) { test.trigger("popupClear"); },
                                       {"http://img.alicdn.com/a/1.jpg"}}),
    [](const ::testing::TestParamInfo<CommandInTheWait>& info) { return std::string(info.param.name); });

TEST(ItemPageCaptureQuitTest, closingTheWindowDuringTheWait_endsTheParseAndTheProgram)
{
    // A wait that missed the quit would keep the program alive for good.
    const ProcessResult result =
        RunProcess("/usr/bin/timeout", {"60", PIXTRAWL_QUIT_DURING_WAIT}, {}, {{"QT_QPA_PLATFORM", "offscreen"}});

    // The child's error output is printed if the exit code is not 0.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // No end message: the parse stopped with the capture instead of going on.
    EXPECT_EQ(result.out, "parse ended\nprogram ended, 0 boxes\n");
}

} // namespace
} // namespace pixtrawl::test
