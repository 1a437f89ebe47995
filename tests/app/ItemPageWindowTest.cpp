// The item-page capture in the window, on the recording pane: the progress bar, the
// error boxes, addresses as typed, and commands and the close given during its wait.
#include "WindowTest.h"

#include "CapturePages.h"

#include "PictureListView.h"
#include "ParseController.h"
#include "ProgressBar.h"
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
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateAndStart();
        click("itemPageModeButton");
        m_pane->ForgetCalls();
    }

    ProgressBar* Progress() const { return find<ProgressBar>("progressBar"); }

    // "解析地址", and the wait for the parse's end.
    void Parse()
    {
        click("parseButton");
        WaitForParse();
    }

    // Runs the work inside the capture's wait of the next parse.
    void DuringTheWait(std::function<void()> work)
    {
        m_pane->SetBusyQuestions(2);
        QTimer::singleShot(0, m_window.get(), std::move(work));
    }
};

const QString PicturePage =
    QStringLiteral("<html><body><div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/a/1.jpg\">"
                   "<div id=\"reviews\"></div></body></html>");
const QString OtherPicturePage =
    QStringLiteral("<html><body><div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/b/2.png\">"
                   "<div id=\"reviews\"></div></body></html>");

TEST_F(ItemPageWindowTest, noDocument_leavesCodeAreaAndProgressBarAndParsesTheKeptText)
{
    SetCodeArea("<img src=\"//img.alicdn.com/k/3.jpg\">\r\n<i>\"x\"</i>");
    Progress()->SetTotal(7);
    Progress()->SetPosition(5);
    m_pane->SetPage(std::nullopt);

    Parse();

    EXPECT_EQ(CodeArea(), "<img src=\"//img.alicdn.com/k/3.jpg\">\r\n<i>\"x\"</i>");
    EXPECT_EQ(Progress()->maximum(), 7);
    EXPECT_EQ(Progress()->value(), 0);
    EXPECT_EQ(PictureEntries(), std::vector<std::string>{"http://img.alicdn.com/k/3.jpg"});
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(ItemPageWindowTest, documentWithoutBody_endsTheParseWithTheErrorBoxAndKeepsTheCodeArea)
{
    SetCodeArea("<img src=\"//img.alicdn.com/k/3.jpg\">");
    SetSourceList("old\r\n");
    Progress()->SetTotal(7);
    m_pane->SetPage(PicturePage);
    m_pane->SetBodyMissing(true);

    Parse();

    EXPECT_EQ(CodeArea(), "<img src=\"//img.alicdn.com/k/3.jpg\">");
    EXPECT_EQ(Progress()->maximum(), 7);
    EXPECT_TRUE(PictureEntries().empty());
    EXPECT_EQ(SourceList(), "old\r\n");
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(ShownBoxes()[0].text.contains(QStringLiteral("The document has no body")));
}

TEST_F(ItemPageWindowTest, capturedDescription_replacesTheCodeAreaAndFillsTheProgressBar)
{
    SetCodeArea("12345");
    m_pane->SetPage(PicturePage);

    Parse();

    EXPECT_EQ(m_pane->Calls(),
              (std::vector<RecordingPane::Call>{RecordingPane::Reload(),
                                                RecordingPane::NavigateTo(find<QLineEdit>("itemAddressBox")->text())}));
    EXPECT_EQ(CodeArea(), "<img src=\"//img.alicdn.com/a/1.jpg\">");
    EXPECT_EQ(Progress()->maximum(), 5);
    EXPECT_EQ(Progress()->value(), 5);
    EXPECT_EQ(PictureEntries(), std::vector<std::string>{"http://img.alicdn.com/a/1.jpg"});
}

TEST_F(ItemPageWindowTest, longCodeArea_theBarTakesNoMoreFillsThanItCanShowAndEndsFull)
{
    std::string code;
    for (int line = 0; line < 20000; ++line)
        code += "12345678\r\n";
    SetCodeArea(code);
    m_pane->SetPage(PicturePage);
    int fills = 0;
    QObject::connect(Progress(), &QProgressBar::valueChanged, [&fills] { ++fills; });

    Parse();

    EXPECT_EQ(Progress()->maximum(), 200000);
    EXPECT_EQ(Progress()->value(), 200000);
    EXPECT_LE(fills, 1001);
}

TEST_F(ItemPageWindowTest, addressesOtherThanWebPages_areRefusedWithAnErrorBox_andThePressChangesNothing)
{
    m_pane->SetPage(PicturePage);
    Parse();
    SetCodeArea("kept");
    Progress()->SetPosition(3);
    m_pane->ForgetCalls();
    for (const char* address :
         {"chrome://gpucrash", "chrome://inducebrowsercrashforrealz", "file:///etc/passwd", "javascript:alert(1)",
          "view-source:file:///etc/passwd", "", "   ", "http://", "http://[::1", "https:///item.htm"}) {
        SCOPED_TRACE(address);
        m_boxes.ForgetAnswered();
        find<QLineEdit>("itemAddressBox")->setText(QString::fromLatin1(address));

        click("parseButton");

        ASSERT_EQ(ShownBoxes().size(), 1u);
        EXPECT_EQ(ShownBoxes()[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(ShownBoxes()[0].text.startsWith(QString::fromUtf8(RefusedAddressUtf8.data())));
        EXPECT_TRUE(m_pane->Calls().empty());
        EXPECT_EQ(CodeArea(), "kept");
        EXPECT_EQ(Progress()->value(), 3);
        EXPECT_EQ(PictureEntries(), std::vector<std::string>{"http://img.alicdn.com/a/1.jpg"});
        EXPECT_EQ(SourceList(), "http://img.alicdn.com/a/1.jpg\r\n");
    }
}

TEST_F(ItemPageWindowTest, addressAsTyped_opensAsABrowsersAddressBarWould_andEnterStartsTheParse)
{
    const std::pair<const char*, const char*> cases[] = {
        {"  item.taobao.com/item.htm?id=7 ", "http://item.taobao.com/item.htm?id=7"},
        {"127.0.0.1:8080/item.html", "http://127.0.0.1:8080/item.html"},
        {"https://s.click.taobao.com/AbCdEf?Key=XyZ", "https://s.click.taobao.com/AbCdEf?Key=XyZ"},
    };
    m_pane->SetPage(PicturePage);
    auto* box = find<QLineEdit>("itemAddressBox");
    for (const auto& [typed, opened] : cases) {
        SCOPED_TRACE(typed);
        m_pane->ForgetCalls();
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(typed));

        QTest::keyClick(box, Qt::Key_Return);
        WaitForParse();

        EXPECT_EQ(m_pane->Calls(),
                  (std::vector<RecordingPane::Call>{RecordingPane::Reload(),
                                                    RecordingPane::NavigateTo(QString::fromLatin1(opened))}));
        EXPECT_EQ(PictureEntries(), std::vector<std::string>{"http://img.alicdn.com/a/1.jpg"});
    }
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(ItemPageWindowTest, duringTheWait_theWindowCountsTheSecondsAndLocksTheDownload_andTheParseButtonStopsIt)
{
    m_pane->SetPage(PicturePage);
    Parse();
    SetCodeArea("kept");
    auto* parse = find<QPushButton>("parseButton");
    auto* status = find<QStatusBar>("statusBar");
    const QString parseCaption = parse->text();
    m_pane->SetBusyQuestions(std::numeric_limits<int>::max());
    SetCaptureLimits(
        {std::chrono::seconds(42), std::chrono::seconds(15), std::chrono::milliseconds(200), std::chrono::seconds(30)});
    QString captionWhileWaiting;
    QString statusWhileWaiting;
    QString statusASecondLater;
    bool downloadEnabledWhileWaiting = true;
    // A download before has left its count in the bar.
    Progress()->SetTotal(5, ProgressBar::Label::Count);
    QString progressWhileWaiting = QStringLiteral("not read");
    QTimer::singleShot(0, m_window.get(), [&] {
        captionWhileWaiting = parse->text();
        statusWhileWaiting = status->currentMessage();
        downloadEnabledWhileWaiting = find<QPushButton>("downloadButton")->isEnabled();
        progressWhileWaiting = Progress()->text();
        // The count goes on while the page is awaited (bounded by the parse's own wait).
        auto* poll = new QTimer(m_window.get());
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
            if (status->currentMessage() == statusWhileWaiting)
                return;
            poll->deleteLater();
            statusASecondLater = status->currentMessage();
            click("parseButton");
        });
        poll->start(20);
    });

    Parse();

    EXPECT_EQ(statusWhileWaiting, QStringLiteral("正在打开宝贝页面…已等待 0 秒（最多 42 秒）"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^正在打开宝贝页面…已等待 [1-9][0-9]* 秒（最多 42 秒）$"))
                    .match(statusASecondLater)
                    .hasMatch())
        << statusASecondLater.toStdString();
    EXPECT_FALSE(downloadEnabledWhileWaiting);
    EXPECT_EQ(progressWhileWaiting, QString());
    EXPECT_TRUE(find<QPushButton>("downloadButton")->isEnabled());
    EXPECT_NE(captionWhileWaiting, parseCaption);
    EXPECT_EQ(parse->text(), parseCaption);
    // The pane may show the new page: the status bar says whose pictures the lists hold.
    EXPECT_EQ(status->currentMessage(), QStringLiteral("没有取到宝贝页面：代码区和列表仍是上一次的内容"));
    EXPECT_EQ(m_pane->Calls().back(), RecordingPane::Halt());
    EXPECT_EQ(CodeArea(), "kept");
    EXPECT_EQ(PictureEntries(), std::vector<std::string>{"http://img.alicdn.com/a/1.jpg"});
    EXPECT_EQ(SourceList(), "http://img.alicdn.com/a/1.jpg\r\n");
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(ItemPageWindowTest, pageThatFailsToLoad_givesAnErrorBoxNamingTheAddressAndWhy_andKeepsTheCodeArea)
{
    SetCodeArea("kept");
    find<QLineEdit>("itemAddressBox")->setText(QStringLiteral("http://127.0.0.1:1/item.htm"));
    m_pane->SetPage(PicturePage);
    m_pane->SetLoadFailure(QStringLiteral("net::ERR_CONNECTION_REFUSED"));

    Parse();

    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(ShownBoxes()[0].text.contains(QStringLiteral("http://127.0.0.1:1/item.htm")));
    EXPECT_TRUE(ShownBoxes()[0].text.contains(QStringLiteral("net::ERR_CONNECTION_REFUSED")));
    EXPECT_EQ(find<QStatusBar>("statusBar")->currentMessage(),
              QStringLiteral("没有取到宝贝页面：代码区和列表仍是上一次的内容"));
    EXPECT_EQ(CodeArea(), "kept");
    EXPECT_TRUE(PictureEntries().empty());
}

TEST_F(ItemPageWindowTest, descriptionThatNeverFills_givesAnErrorBoxNamingTheAddress_andKeepsTheCodeArea)
{
    SetCodeArea("kept");
    SetCaptureLimits(ShortLimits);
    m_pane->SetPage(PlaceholderPage);

    Parse();

    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(ShownBoxes()[0].text.startsWith(QString::fromUtf8(DescriptionNotFilledUtf8.data()) +
                                                find<QLineEdit>("itemAddressBox")->text()))
        << ShownBoxes()[0].text.toStdString();
    EXPECT_EQ(CodeArea(), "kept");
    EXPECT_TRUE(PictureEntries().empty());
}

TEST_F(ItemPageWindowTest, duringTheDescriptionWait_theParseButtonStopsIt_andNothingChanges)
{
    SetCodeArea("kept");
    CaptureSettings limits = ShortLimits;
    limits.descriptionLimit = std::chrono::seconds(30);
    SetCaptureLimits(limits);
    m_pane->SetPage(PlaceholderPage);
    const ParseController& parse = Parser();
    click("parseButton");
    ASSERT_TRUE(
        QTest::qWaitFor([&parse] { return parse.state() == ParseController::State::WaitingForDescription; }, 10000));
    EXPECT_EQ(find<QPushButton>("parseButton")->text(), QStringLiteral("停止等待"));
    m_pane->ForgetCalls();

    click("parseButton");

    EXPECT_EQ(parse.state(), ParseController::State::Idle);
    EXPECT_EQ(find<QPushButton>("parseButton")->text(), QStringLiteral("解析地址"));
    EXPECT_EQ(m_pane->Calls(), std::vector<RecordingPane::Call>{RecordingPane::Halt()});
    EXPECT_EQ(CodeArea(), "kept");
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(ItemPageWindowTest, previewDuringTheWait_leavesTheParseBehind)
{
    m_pane->SetPage(PicturePage);
    Parse();
    m_pane->SetPage(OtherPicturePage);
    SetCodeArea("kept");
    DuringTheWait([&] {
        auto* list = find<PictureListView>("pictureList");
        list->setCurrentIndex(list->model()->index(0, 0));
        m_window->previewEntry();
    });

    Parse();

    EXPECT_EQ(m_pane->Calls().back(), RecordingPane::NavigateTo(QStringLiteral("http://img.alicdn.com/a/1.jpg")));
    EXPECT_EQ(CodeArea(), "kept");
    EXPECT_EQ(PictureEntries(), std::vector<std::string>{"http://img.alicdn.com/a/1.jpg"});
}

TEST_F(ItemPageWindowTest, closeWhileThePageHasNotAnsweredARead_closesAtOnce_andTheParseChangesNothing)
{
    SetCodeArea("kept");
    m_pane->SetPage(PicturePage);
    m_pane->HoldReads();
    click("parseButton");
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_pane->MarkupReads() == 1; }, 10000));

    EXPECT_TRUE(m_window->close());

    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(Parser().state(), ParseController::State::Idle);
    EXPECT_EQ(find<QPushButton>("parseButton")->text(), QStringLiteral("解析地址"));
    EXPECT_EQ(CodeArea(), "kept");
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(ItemPageWindowTest, windowDeletedDuringTheWait_goesWithItsParse)
{
    m_pane->SetPage(PicturePage);
    m_pane->SetBusyQuestions(std::numeric_limits<int>::max());
    click("parseButton");
    ASSERT_NE(Parser().state(), ParseController::State::Idle);
    QPointer<QObject> capture = m_window->findChild<ItemPageCapture*>();
    ASSERT_TRUE(capture);

    m_window.reset();

    EXPECT_FALSE(capture);
    EXPECT_TRUE(ShownBoxes().empty());
}

// A command given during the wait runs to its end there. When it leaves the waiting
// parse behind, that parse's capture is dropped and changes nothing; in every order,
// the picture list ends holding exactly the source list's lines.
class CommandInTheWaitTest;

struct CommandInTheWait {
    const char* name;
    std::function<void(CommandInTheWaitTest&)> command;
    // The pictures after both; empty: the lists as the command left them.
    std::vector<std::string> pictures;
};

const QString ThirdPicturePage =
    QStringLiteral("<html><body><div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/c/3.gif\">"
                   "<div id=\"reviews\"></div></body></html>");

class CommandInTheWaitTest
    : public ItemPageWindowTest
    , public ::testing::WithParamInterface<CommandInTheWait> {
public:
    RecordingPane& Pane() { return *m_pane; }
    void Press(const char* buttonName) { click(buttonName); }
    void Trigger(const char* actionName) { find<QAction>(actionName)->trigger(); }
    // The parse it starts has ended when this returns.
    void PressEnterInTheAddressBox()
    {
        QTest::keyClick(find<QLineEdit>("itemAddressBox"), Qt::Key_Return);
        WaitForParse();
    }
    void PutCode(std::string_view code) { SetCodeArea(code); }
};

TEST_P(CommandInTheWaitTest, runsInsideTheWait_andALeftParseChangesNothing)
{
    // A first parse fills both lists.
    m_pane->SetPage(PicturePage);
    Parse();
    ASSERT_EQ(PictureEntries(), std::vector<std::string>{"http://img.alicdn.com/a/1.jpg"});
    m_pane->SetPage(OtherPicturePage);
    std::string codeAfterCommand;
    std::vector<std::string> picturesAfterCommand;
    bool ran = false;
    DuringTheWait([&] {
        GetParam().command(*this);
        codeAfterCommand = CodeArea();
        picturesAfterCommand = PictureEntries();
        ran = true;
    });

    Parse();

    ASSERT_TRUE(ran);
    EXPECT_EQ(CodeArea(), codeAfterCommand);
    EXPECT_EQ(PictureEntries(), GetParam().pictures.empty() ? picturesAfterCommand : GetParam().pictures);
    std::string sourceText;
    for (const std::string& picture : PictureEntries())
        sourceText += picture + "\r\n";
    EXPECT_EQ(SourceList(), sourceText);
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_EQ(find<QPushButton>("parseButton")->text(), QStringLiteral("解析地址"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandInTheWaitTest,
    ::testing::Values(CommandInTheWait{"anotherParseOnAnotherPage",
                                       [](CommandInTheWaitTest& test) {
                                           test.Pane().SetPage(ThirdPicturePage);
                                           test.PressEnterInTheAddressBox();
                                       },
                                       {"http://img.alicdn.com/c/3.gif"}},
                      CommandInTheWait{"modeChangeAndACustomParse",
                                       [](CommandInTheWaitTest& test) {
                                           test.Press("customModeButton");
                                           test.PutCode("<img src=\"//img.alicdn.com/d/4.jpg\">");
                                           test.Press("parseButton");
                                       },
                                       {"http://img.alicdn.com/d/4.jpg"}},
                      CommandInTheWait{"modeChange",
                                       [](CommandInTheWaitTest& test) { test.Press("customModeButton"); },
                                       {"http://img.alicdn.com/a/1.jpg"}},
                      CommandInTheWait{"clearFromThePopupMenu",
                                       [](CommandInTheWaitTest& test) { test.Trigger("popupClear"); },
                                       {"http://img.alicdn.com/a/1.jpg"}}),
    [](const ::testing::TestParamInfo<CommandInTheWait>& info) { return std::string(info.param.name); });

TEST(ItemPageCaptureQuitTest, closingTheWindowDuringTheWait_endsTheParseAndTheProgram)
{
    // A wait that missed the quit would keep the program alive for good.
    const ProcessResult result =
        RunProcess("/usr/bin/timeout", {"60", PIXTRAWL_QUIT_DURING_WAIT}, {}, {{"QT_QPA_PLATFORM", "offscreen"}});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    // No end message: the parse stopped with the capture instead of going on.
    EXPECT_EQ(result.out, "parse ended\nprogram ended, 0 boxes\n");
}

} // namespace
} // namespace pixtrawl::test
