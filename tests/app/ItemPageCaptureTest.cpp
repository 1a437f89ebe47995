// The item-page capture on the recording pane: its steps, the progress bar, the cases
// without a document or a body, and commands given during its wait.
#include "WindowTest.h"

#include "PictureListView.h"
#include "ParseController.h"
#include "ProgressBar.h"
#include "capture/BrowserError.h"
#include "capture/CaptureTarget.h"
#include "capture/CaptureTexts.h"
#include "capture/ItemPageCapture.h"
#include "extract/CodePage.h"
#include "tests/support/ProcessRunner.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <limits>

namespace pixtrawl::test {
namespace {

// Records what the capture does to the window, in order.
class RecordingTarget final : public CaptureTarget {
public:
    // Starts with the given text, so a test can check that a failing capture leaves it untouched.
    explicit RecordingTarget(std::string codeArea = {}) : m_codeArea(std::move(codeArea)) {}

    // Measured in bytes of the stored text, which is what the capture turns into the progress
    // maximum.
    std::size_t CodeAreaLength() const override { return m_codeArea.size(); }
    // Replacing the text is recorded as one step, so its place after the progress steps can be
    // compared.
    void SetCodeArea(std::string_view text) override
    {
        m_codeArea = text;
        m_steps.push_back("code area");
    }
    // Progress calls leave the stored text alone; only their values are kept, in call order.
    void SetProgressMaximum(int maximum) override { m_steps.push_back("maximum " + std::to_string(maximum)); }
    void SetProgressPosition(int position) override { m_steps.push_back("position " + std::to_string(position)); }

    const std::string& CodeArea() const { return m_codeArea; }
    const std::vector<std::string>& Steps() const { return m_steps; }

private:
    std::string m_codeArea;
    std::vector<std::string> m_steps;
};

// Limits short enough that a test waits them out quickly.
const CaptureSettings ShortLimits{std::chrono::milliseconds(300), std::chrono::milliseconds(100),
                                  std::chrono::milliseconds(10)};

// The description holds "//A" between two newlines; the code area receives it with CRLF line ends.
const QString DescribedPage =
    QStringLiteral("<html><body><div id=\"J_DivItemDesc\">\n//A\n<div id=\"reviews\"></div></body></html>");

const QUrl ItemAddress(QStringLiteral("http://127.0.0.1/item.htm"));

// How a capture ended.
struct Ending {
    ItemPageCapture::Outcome outcome;
    QString failure;
};

// Builds one capture per run against a recording pane, a recording target and the GBK code page,
// and waits for its single end.
class ItemPageCaptureUnitTest : public ::testing::Test {
protected:
    // Runs a capture of the address to its end; the work, if any, runs during its wait.
    Ending Capture(CaptureTarget& target, CaptureSettings limits = {}, const QUrl& address = ItemAddress,
                   const std::function<void(ItemPageCapture&)>& duringTheWait = {})
    {
        return CaptureOn(m_pane, target, limits, address, duringTheWait);
    }

    Ending CaptureOn(BrowserPane& pane, CaptureTarget& target, CaptureSettings limits, const QUrl& address,
                     const std::function<void(ItemPageCapture&)>& duringTheWait = {})
    {
        // The capture lives on this helper's stack, so its finished signal must arrive before the
        // helper returns.
        ItemPageCapture capture(pane, target, m_gbk, limits);
        std::optional<Ending> ending;
        // Connected before Start, so an end signalled from inside Start is not missed; a second
        // end fails the test.
        QObject::connect(&capture, &ItemPageCapture::finished,
                         [&ending](ItemPageCapture::Outcome outcome, const QString& failure) {
                             EXPECT_FALSE(ending.has_value()) << "ended twice";
                             ending = Ending{outcome, failure};
                         });
        capture.Start(address);
        // The work runs right after Start returns, so anything it schedules runs inside the
        // capture's wait.
        if (duringTheWait)
            duringTheWait(capture);
        // Events are processed while waiting, up to 60 s, and the capture moves on through them.
        EXPECT_TRUE(QTest::qWaitFor([&ending] { return ending.has_value(); }, 60000));
        // If no end arrived, the result is Abandoned with the text "never ended", which the
        // callers' checks then reject.
        return ending.value_or(Ending{ItemPageCapture::Outcome::Abandoned, QStringLiteral("never ended")});
    }

    // The captured description is converted from the page's Unicode text into GBK bytes before it
    // reaches the target.
    CodePage m_gbk = CodePage::ForName("GBK");
    RecordingPane m_pane;
};

TEST_F(ItemPageCaptureUnitTest, addressIsNavigatedTo_andTheWaitAsksUntilNotBusy)
{
    RecordingTarget target;
    m_pane.SetPage(DescribedPage);
    // With three busy answers before a free one, the pane is asked four times. The address, path
    // characters and all, is the only navigation made.
    m_pane.SetBusyQuestions(3);

    EXPECT_EQ(Capture(target, {}, QUrl(QStringLiteral("http://127.0.0.1/宝贝.htm"))).outcome,
              ItemPageCapture::Outcome::Captured);

    EXPECT_EQ(m_pane.Calls(),
              std::vector<RecordingPane::Call>{RecordingPane::NavigateTo(QStringLiteral("http://127.0.0.1/宝贝.htm"))});
    EXPECT_EQ(m_pane.BusyQuestions(), 4);
    // Only what lies between the description container's start and the reviews marker is kept,
    // with each newline turned into CRLF.
    EXPECT_EQ(target.CodeArea(), "\r\n//A\r\n");
}

// name labels the generated test; steps is the exact call sequence the target must record.
struct ProgressCase {
    const char* name;
    std::string codeAreaBefore;
    std::vector<std::string> steps;
};

class ItemPageCaptureProgressTest
    : public ItemPageCaptureUnitTest
    , public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ItemPageCaptureProgressTest, maximumIsTheOldLength_positionsRunFromZeroToIt_thenTheCodeAreaChanges)
{
    RecordingTarget target(GetParam().codeAreaBefore);
    m_pane.SetPage(DescribedPage);

    // The maximum is the code area's length before replacement, positions count from 0 up to it
    // one by one, and the text is replaced last. For "x" that gives maximum 1, positions 0 and 1,
    // then the code area.
    Capture(target);

    EXPECT_EQ(target.Steps(), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(
    CodeAreaLengths, ItemPageCaptureProgressTest,
    ::testing::Values(ProgressCase{"empty", "", {"maximum 0", "position 0", "code area"}},
                      ProgressCase{"oneByte", "x", {"maximum 1", "position 0", "position 1", "code area"}},
                      // Bytes, not characters: two Chinese characters are four bytes in GBK.
                      ProgressCase{"twoChineseCharacters",
                                   "\xD6\xD0\xCE\xC4",
                                   {"maximum 4", "position 0", "position 1", "position 2", "position 3", "position 4",
                                    "code area"}}),
    [](const ::testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

TEST_F(ItemPageCaptureUnitTest, charactersTheCodePageLacks_becomeQuestionMarks)
{
    RecordingTarget target;
    m_pane.SetPage(
        QStringLiteral("<html><body><div id=\"J_DivItemDesc\">中文กข<div id=\"reviews\"></div></body></html>"));

    // Taken as it stands at its load: the description holds no picture to wait for.
    CaptureSettings limits = ShortLimits;
    limits.descriptionLimit = std::chrono::milliseconds::zero();

    Capture(target, limits);

    // The two Thai letters have no GBK form and each becomes one '?', while the Chinese pair keeps
    // its GBK bytes.
    EXPECT_EQ(target.CodeArea(), m_gbk.FromUtf8("中文") + "??");
}

TEST_F(ItemPageCaptureUnitTest, noDocument_endsTheCaptureWithoutTouchingTheWindow)
{
    RecordingTarget target("kept");
    // Without a document the capture ends as NoDocument before any progress step, and the target
    // keeps "kept".
    m_pane.SetPage(std::nullopt);

    EXPECT_EQ(Capture(target).outcome, ItemPageCapture::Outcome::NoDocument);

    EXPECT_TRUE(target.Steps().empty());
    EXPECT_EQ(target.CodeArea(), "kept");
}

TEST_F(ItemPageCaptureUnitTest, documentWithoutBody_failsWithoutTouchingTheWindow)
{
    RecordingTarget target("kept");
    m_pane.SetPage(DescribedPage);
    // The document exists but has no body, so the capture fails with that text and still records
    // no step.
    m_pane.SetBodyMissing(true);

    const Ending ending = Capture(target);

    EXPECT_EQ(ending.outcome, ItemPageCapture::Outcome::Failed);
    EXPECT_EQ(ending.failure, QStringLiteral("The document has no body"));

    EXPECT_TRUE(target.Steps().empty());
    EXPECT_EQ(target.CodeArea(), "kept");
}

// The description first holds only loading text; FilledPage, given later, has a picture in it.
const QString PlaceholderPage =
    QStringLiteral("<html><body><div id=\"J_DivItemDesc\">描述加载中<div id=\"reviews\"></div></body></html>");
const QString FilledPage = QStringLiteral("<html><body><div id=\"J_DivItemDesc\"><img "
                                          "src=\"//img.alicdn.com/f/1.jpg\"><div id=\"reviews\"></div></body></html>");

TEST_F(ItemPageCaptureUnitTest, descriptionFilledAfterTheLoad_isWaitedFor_withItsAreaScrolledIntoView)
{
    RecordingTarget target;
    m_pane.SetPage(PlaceholderPage);
    // The filled page is set to come after the placeholder, so the capture has to keep reading
    // during its 20 s description wait.
    m_pane.SetLaterPage(FilledPage, 3);
    CaptureSettings limits = ShortLimits;
    limits.descriptionLimit = std::chrono::seconds(20);

    EXPECT_EQ(Capture(target, limits).outcome, ItemPageCapture::Outcome::Captured);

    EXPECT_EQ(target.CodeArea(), "<img src=\"//img.alicdn.com/f/1.jpg\">");
    // Besides the navigation, the only pane call is a reveal of the description container by its
    // id, made during the wait.
    EXPECT_EQ(m_pane.Calls(),
              (std::vector<RecordingPane::Call>{RecordingPane::NavigateTo(ItemAddress.toString()),
                                                RecordingPane::Reveal(QStringLiteral("J_DivItemDesc"))}));
}

TEST_F(ItemPageCaptureUnitTest, pageThatGoesToAnotherDocumentDuringTheDescriptionWait_isFollowedToThatDocument)
{
    RecordingTarget target;
    m_pane.SetPage(PlaceholderPage);
    // The first read during the wait finds no document: the page is between two.
    m_pane.SetLaterPage(std::nullopt, 1);
    // After that one empty read the filled page arrives, and the capture keeps waiting instead of
    // ending as NoDocument.
    m_pane.SetLaterPage(FilledPage, 1);
    CaptureSettings limits = ShortLimits;
    limits.descriptionLimit = std::chrono::seconds(20);

    EXPECT_EQ(Capture(target, limits).outcome, ItemPageCapture::Outcome::Captured);

    EXPECT_EQ(target.CodeArea(), "<img src=\"//img.alicdn.com/f/1.jpg\">");
}

TEST_F(ItemPageCaptureUnitTest, descriptionThatNeverFills_failsOnceItsTimeIsUp_namingTheAddress)
{
    RecordingTarget target("kept");
    m_pane.SetPage(PlaceholderPage);

    // Under ShortLimits the placeholder never fills, so the description wait runs out.
    const Ending ending = Capture(target, ShortLimits);

    EXPECT_EQ(ending.outcome, ItemPageCapture::Outcome::Failed);
    // The failure text is the fixed message followed at once by the address, with no separator.
    EXPECT_EQ(ending.failure, QString::fromUtf8(DescriptionNotFilledUtf8.data()) + ItemAddress.toString());
    EXPECT_EQ(target.CodeArea(), "kept");
    EXPECT_TRUE(target.Steps().empty());
    // More than one markup read shows that the capture kept polling until its time was up.
    EXPECT_GT(m_pane.MarkupReads(), 1);
}

TEST_F(ItemPageCaptureUnitTest, pageWithoutDescriptionArea_isCutAtOnce)
{
    RecordingTarget target;
    m_pane.SetPage(QStringLiteral("<html><body>no area<div id=\"reviews\"></div></body></html>"));
    CaptureSettings limits = ShortLimits;
    limits.descriptionLimit = std::chrono::seconds(20);

    Capture(target, limits);

    // Without a description container there is nothing to wait for: the markup is read once, and
    // the navigation is the only pane call despite the 20 s limit.
    EXPECT_EQ(m_pane.MarkupReads(), 1);
    EXPECT_EQ(m_pane.Calls().size(), 1u);
}

struct SlowPageCase {
    const char* name;
    QString page;
    std::optional<std::string> codeArea; // none: the capture fails
};

class ItemPageCaptureSlowPageTest
    : public ItemPageCaptureUnitTest
    , public ::testing::WithParamInterface<SlowPageCase> {};

TEST_P(ItemPageCaptureSlowPageTest, pageStillLoadingAtTheLimit_isStoppedAndCapturedAsItStands)
{
    RecordingTarget target("kept");
    m_pane.SetPage(GetParam().page);
    // The pane never stops reporting busy, so the page limit in ShortLimits runs out and the
    // capture must halt the load and take what the page holds.
    m_pane.SetBusyQuestions(std::numeric_limits<int>::max());
    const Ending ending = Capture(target, ShortLimits);

    // With a description the text is captured. Otherwise the failure names the page as too slow
    // and gives the address.
    if (GetParam().codeArea) {
        EXPECT_EQ(ending.outcome, ItemPageCapture::Outcome::Captured);
    } else {
        EXPECT_EQ(ending.outcome, ItemPageCapture::Outcome::Failed);
        const std::string message = ending.failure.toStdString();
        EXPECT_NE(message.find(PageTooSlowUtf8), std::string::npos) << message;
        EXPECT_NE(message.find(ItemAddress.toString().toStdString()), std::string::npos) << message;
    }

    EXPECT_EQ(target.CodeArea(), GetParam().codeArea.value_or("kept"));
    // Every case ends with a halt of the load as the last pane call.
    EXPECT_EQ(m_pane.Calls().back(), RecordingPane::Halt());
}

// Unlike the quick no-document case, a page that has no document when the limit runs out ends as
// Failed, not NoDocument.
INSTANTIATE_TEST_SUITE_P(Pages, ItemPageCaptureSlowPageTest,
                         ::testing::Values(SlowPageCase{"withDescription", DescribedPage, "\r\n//A\r\n"},
                                           SlowPageCase{"withoutDescription",
                                                        QStringLiteral("<html><body>half</body></html>"), std::nullopt},
                                           SlowPageCase{"withoutDocument", QString(), std::nullopt}),
                         [](const ::testing::TestParamInfo<SlowPageCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ItemPageCaptureUnitTest, failedLoad_failsNamingTheAddressAndTheReason_withoutTouchingTheWindow)
{
    RecordingTarget target("kept");
    m_pane.SetPage(DescribedPage);
    // The pane reports a load failure, which must end the capture before any progress or code-area
    // step.
    m_pane.SetLoadFailure(QStringLiteral("net::ERR_CONNECTION_REFUSED"));

    const Ending ending = Capture(target, ShortLimits);

    EXPECT_EQ(ending.outcome, ItemPageCapture::Outcome::Failed);
    const std::string message = ending.failure.toStdString();
    // The failure text carries both the address and the pane's reason.
    EXPECT_NE(message.find("http://127.0.0.1/item.htm"), std::string::npos) << message;
    EXPECT_NE(message.find("net::ERR_CONNECTION_REFUSED"), std::string::npos) << message;
    EXPECT_TRUE(target.Steps().empty());
}

TEST_F(ItemPageCaptureUnitTest, stopOrDropDuringTheWait_endsItWithoutTouchingTheWindow)
{
    // Each pass uses its own pane and target, so the calls of the stop pass cannot carry into the
    // drop pass.
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stop" : "drop");
        RecordingPane pane;
        RecordingTarget target("kept");
        pane.SetPage(DescribedPage);
        // Busy forever with a 20 s page limit keeps the capture waiting until the timer fires.
        pane.SetBusyQuestions(std::numeric_limits<int>::max());
        CaptureSettings limits = ShortLimits;
        limits.pageLimit = std::chrono::seconds(20);

        const Ending ending = CaptureOn(pane, target, limits, ItemAddress, [stop](ItemPageCapture& capture) {
            // A zero-delay single shot runs once control returns to the event loop, which is
            // inside the capture's wait.
            QTimer::singleShot(0, &capture, [&capture, stop] { stop ? capture.Stop() : capture.Drop(); });
        });

        // Stop and Drop end in different outcomes, and neither touches the target.
        EXPECT_EQ(ending.outcome, stop ? ItemPageCapture::Outcome::Stopped : ItemPageCapture::Outcome::Dropped);

        EXPECT_TRUE(target.Steps().empty());
        // A stop ends the load as well; a dropped parse leaves the pane to what came after.
        EXPECT_EQ(pane.Calls().back() == RecordingPane::Halt(), stop);
    }
}

// The window in the item-page mode on the recording pane.
class ItemPageWindowTest : public WindowTest {
protected:
    // Starts the window, switches to the item-page mode, then forgets the pane calls made so far,
    // so each test sees only its own.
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
        // Two busy answers keep the capture in its wait long enough for the zero-delay timer to
        // run the work there.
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

    // Without a document the code area and the maximum stay, the position returns to 0, and the
    // kept text is parsed instead.
    Parse();

    EXPECT_EQ(CodeArea(), "<img src=\"//img.alicdn.com/k/3.jpg\">\r\n<i>\"x\"</i>");
    EXPECT_EQ(Progress()->maximum(), 7);
    EXPECT_EQ(Progress()->value(), 0);
    // Only the picture is taken from the kept text, and its scheme-relative address comes out with
    // http in front; no box is shown.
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

    // A document without a body fails the parse with one critical box carrying the failure text.
    Parse();

    // The code area, the bar's maximum and the source list stay as they were, while the picture
    // list ends empty.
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

    // The window reloads the pane before navigating to the address in the box.
    EXPECT_EQ(m_pane->Calls(),
              (std::vector<RecordingPane::Call>{RecordingPane::Reload(),
                                                RecordingPane::NavigateTo(find<QLineEdit>("itemAddressBox")->text())}));
    EXPECT_EQ(CodeArea(), "<img src=\"//img.alicdn.com/a/1.jpg\">");
    // The maximum is the old code area's length, 5 bytes for "12345", and the bar is full before
    // the text is replaced.
    EXPECT_EQ(Progress()->maximum(), 5);
    EXPECT_EQ(Progress()->value(), 5);
    EXPECT_EQ(PictureEntries(), std::vector<std::string>{"http://img.alicdn.com/a/1.jpg"});
}

TEST_F(ItemPageWindowTest, longCodeArea_theBarTakesNoMoreFillsThanItCanShowAndEndsFull)
{
    std::string code;
    // 20000 lines of 10 bytes give a 200000-byte code area.
    for (int line = 0; line < 20000; ++line)
        code += "12345678\r\n";
    SetCodeArea(code);
    m_pane->SetPage(PicturePage);
    int fills = 0;
    QObject::connect(Progress(), &QProgressBar::valueChanged, [&fills] { ++fills; });

    Parse();

    EXPECT_EQ(Progress()->maximum(), 200000);
    EXPECT_EQ(Progress()->value(), 200000);
    // The bar may change at most 1001 times across 200000 positions. The window must thin out the
    // positions it passes on, yet still end on the maximum.
    EXPECT_LE(fills, 1001);
}

TEST_F(ItemPageWindowTest, addressesOtherThanWebPages_areRefusedWithAnErrorBox_andThePressChangesNothing)
{
    m_pane->SetPage(PicturePage);
    Parse();
    SetCodeArea("kept");
    Progress()->SetPosition(3);
    m_pane->ForgetCalls();
    // Non-web schemes, blank text, an http address with no host, and a broken bracketed host must
    // each be refused before any pane call.
    for (const char* address :
         {"chrome://gpucrash", "chrome://inducebrowsercrashforrealz", "file:///etc/passwd", "javascript:alert(1)",
          "view-source:file:///etc/passwd", "", "   ", "http://", "http://[::1", "https:///item.htm"}) {
        SCOPED_TRACE(address);
        // Answered boxes are forgotten on each pass, so exactly one box is counted per address.
        m_boxes.ForgetAnswered();
        find<QLineEdit>("itemAddressBox")->setText(QString::fromLatin1(address));

        click("parseButton");

        // One critical refusal box per address, and every result of the earlier parse stays: code
        // area, position 3 and both lists.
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
    // Spaces around the text are trimmed, a missing scheme becomes http, and an address that has a
    // scheme keeps its case and query as typed.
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

        // Return in the address box starts the same parse the button does, after the text has been
        // typed key by key.
        QTest::keyClick(box, Qt::Key_Return);
        WaitForParse();

        EXPECT_EQ(m_pane->Calls(),
                  (std::vector<RecordingPane::Call>{RecordingPane::Reload(),
                                                    RecordingPane::NavigateTo(QString::fromLatin1(opened))}));
        EXPECT_EQ(PictureEntries(), std::vector<std::string>{"http://img.alicdn.com/a/1.jpg"});
    }
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(ItemPageWindowTest, duringTheWait_theWindowSaysSo_andTheParseButtonStopsIt)
{
    m_pane->SetPage(PicturePage);
    Parse();
    SetCodeArea("kept");
    auto* parse = find<QPushButton>("parseButton");
    auto* status = find<QStatusBar>("statusBar");
    const QString parseCaption = parse->text();
    // Busy forever keeps the capture waiting. The queued timer then samples the caption and status
    // inside the wait and presses the button a second time.
    m_pane->SetBusyQuestions(std::numeric_limits<int>::max());
    QString captionWhileWaiting;
    QString statusWhileWaiting;
    QTimer::singleShot(0, m_window.get(), [&] {
        captionWhileWaiting = parse->text();
        statusWhileWaiting = status->currentMessage();
        click("parseButton");
    });

    // Parse's own click starts the capture; the timer's click, run during the wait, is the press
    // that stops it.
    Parse();

    // While waiting, the status shows the opening message and the caption changes. After the stop
    // both are restored, the load is halted, the earlier results stay and no box appears.
    EXPECT_EQ(statusWhileWaiting, QStringLiteral("正在打开宝贝页面…"));
    EXPECT_NE(captionWhileWaiting, parseCaption);
    EXPECT_EQ(parse->text(), parseCaption);
    EXPECT_TRUE(status->currentMessage().isEmpty());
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
    // The placeholder page and a 30 s description limit hold the parse in its description wait,
    // which the controller's state reports.
    SetCaptureLimits(limits);
    m_pane->SetPage(PlaceholderPage);
    const ParseController& parse = Parser();
    click("parseButton");
    ASSERT_TRUE(
        QTest::qWaitFor([&parse] { return parse.state() == ParseController::State::WaitingForDescription; }, 10000));
    EXPECT_EQ(find<QPushButton>("parseButton")->text(), QStringLiteral("停止等待"));
    m_pane->ForgetCalls();

    click("parseButton");

    // Checked right after click returns, with no wait: the stop is immediate, and a halt is the
    // only pane call.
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
    // Selects the first picture and previews it while the parse waits, which navigates the pane to
    // that picture and leaves the parse behind.
    DuringTheWait([&] {
        auto* list = find<PictureListView>("pictureList");
        list->setCurrentIndex(list->model()->index(0, 0));
        m_window->previewEntry();
    });

    Parse();

    // The preview's navigation is the last pane call. The capture of OtherPicturePage changed
    // neither the code area nor the list.
    EXPECT_EQ(m_pane->Calls().back(), RecordingPane::NavigateTo(QStringLiteral("http://img.alicdn.com/a/1.jpg")));
    EXPECT_EQ(CodeArea(), "kept");
    EXPECT_EQ(PictureEntries(), std::vector<std::string>{"http://img.alicdn.com/a/1.jpg"});
}

TEST_F(ItemPageWindowTest, closeWhileThePageHasNotAnsweredARead_closesAtOnce_andTheParseChangesNothing)
{
    SetCodeArea("kept");
    m_pane->SetPage(PicturePage);
    // The first markup read stays unanswered, so the parse is stuck mid-read when the window
    // closes.
    m_pane->HoldReads();
    click("parseButton");
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_pane->MarkupReads() == 1; }, 10000));

    // close returns true despite the pending read. The parse is Idle afterwards, with its caption
    // reset and nothing changed.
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
    // The capture is found among the window's children and watched by a QPointer, which becomes
    // null when the object is destroyed.
    QPointer<QObject> capture = m_window->findChild<ItemPageCapture*>();
    ASSERT_TRUE(capture);

    // Destroying the window destroys the capture with it, and no box is shown on the way.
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
    // Runs inside the wait, through the fixture's public wrappers.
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
    // These public wrappers let the case lambdas, defined outside the fixture, reach its protected
    // helpers.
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
    // The command runs during the second parse's wait on OtherPicturePage. The code area and
    // pictures right after it are recorded for comparison once that parse ends.
    DuringTheWait([&] {
        GetParam().command(*this);
        codeAfterCommand = CodeArea();
        picturesAfterCommand = PictureEntries();
        ran = true;
    });

    Parse();

    ASSERT_TRUE(ran);
    // The left parse must not change the code area after the command.
    EXPECT_EQ(CodeArea(), codeAfterCommand);
    // Where a case names pictures they are checked; otherwise the list must equal what the command
    // left.
    EXPECT_EQ(PictureEntries(), GetParam().pictures.empty() ? picturesAfterCommand : GetParam().pictures);
    std::string sourceText;
    // The source list must hold the same entries in the same order, each followed by CRLF.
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
                                           // Switching to the custom mode and parsing code put
                                           // into the code area replaces the pictures.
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

    // Exit code 0 means the program ended by itself; its error output is shown on failure.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // No end message: the parse stopped with the capture instead of going on.
    EXPECT_EQ(result.out, "parse ended\nprogram ended, 0 boxes\n");
}

} // namespace
} // namespace pixtrawl::test
