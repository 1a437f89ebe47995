// The item-page capture on the recording pane: its steps, the progress bar, the cases
// without a document or a body, and commands given during its wait.
#include "WindowTest.h"

#include "ProgressBar.h"
#include "capture/BrowserError.h"
#include "capture/CaptureTarget.h"
#include "capture/ItemPageCapture.h"
#include "extract/CodePage.h"
#include "tests/support/ProcessRunner.h"

#include <QAction>
#include <QLineEdit>
#include <QTimer>

#include <functional>

namespace pixtrawl::test {
namespace {

// Records what the capture does to the window, in order.
class RecordingTarget final : public CaptureTarget {
public:
    explicit RecordingTarget(std::string address, std::string codeArea = {})
        : m_address(std::move(address)), m_codeArea(std::move(codeArea))
    {
    }

    std::string ItemAddress() const override { return m_address; }
    std::size_t CodeAreaLength() const override { return m_codeArea.size(); }
    void SetCodeArea(std::string_view text) override
    {
        m_codeArea = text;
        m_steps.push_back("code area");
    }
    void SetProgressMaximum(int maximum) override { m_steps.push_back("maximum " + std::to_string(maximum)); }
    void SetProgressPosition(int position) override { m_steps.push_back("position " + std::to_string(position)); }

    const std::string& CodeArea() const { return m_codeArea; }
    const std::vector<std::string>& Steps() const { return m_steps; }

private:
    std::string m_address;
    std::string m_codeArea;
    std::vector<std::string> m_steps;
};

const QString DescribedPage = QStringLiteral("<html><body><div id=\"J_DivItemDesc\">\nA\n<div id=\"reviews\"></div></body></html>");

class ItemPageCaptureUnitTest : public ::testing::Test {
protected:
    CodePage m_gbk = CodePage::ForName("GBK");
    RecordingPane m_pane;
};

TEST_F(ItemPageCaptureUnitTest, addressThroughTheCodePage_isNavigatedToAndTheWaitAsksUntilNotBusy)
{
    const std::string address = m_gbk.FromUtf8("http://127.0.0.1/宝贝.htm");
    RecordingTarget target(address);
    m_pane.SetPage(DescribedPage);
    m_pane.SetBusyQuestions(3);

    EXPECT_EQ(ItemPageCapture(m_pane, target, m_gbk).Run(), ItemPageCapture::Outcome::Captured);

    EXPECT_EQ(m_pane.Calls(),
              std::vector<RecordingPane::Call>{RecordingPane::NavigateTo(QStringLiteral("http://127.0.0.1/宝贝.htm"))});
    EXPECT_EQ(m_pane.BusyQuestions(), 4);
    EXPECT_EQ(target.CodeArea(), "\r\nA\r\n");
}

struct ProgressCase {
    const char* name;
    std::string codeAreaBefore;
    std::vector<std::string> steps;
};

class ItemPageCaptureProgressTest : public ItemPageCaptureUnitTest,
                                    public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ItemPageCaptureProgressTest, maximumIsTheOldLength_positionsRunFromZeroToIt_thenTheCodeAreaChanges)
{
    RecordingTarget target("http://127.0.0.1/item.htm", GetParam().codeAreaBefore);
    m_pane.SetPage(DescribedPage);

    ItemPageCapture(m_pane, target, m_gbk).Run();

    EXPECT_EQ(target.Steps(), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(
    CodeAreaLengths, ItemPageCaptureProgressTest,
    ::testing::Values(ProgressCase{"empty", "", {"maximum 0", "position 0", "code area"}},
                      ProgressCase{"oneByte", "x", {"maximum 1", "position 0", "position 1", "code area"}},
                      // Bytes, not characters: two Chinese characters are four bytes in GBK.
                      ProgressCase{"twoChineseCharacters", "\xD6\xD0\xCE\xC4",
                                   {"maximum 4", "position 0", "position 1", "position 2", "position 3",
                                    "position 4", "code area"}}),
    [](const ::testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

TEST_F(ItemPageCaptureUnitTest, charactersTheCodePageLacks_becomeQuestionMarks)
{
    RecordingTarget target("http://127.0.0.1/item.htm");
    m_pane.SetPage(QStringLiteral("<html><body><div id=\"J_DivItemDesc\">中文กข<div id=\"reviews\"></div></body></html>"));

    ItemPageCapture(m_pane, target, m_gbk).Run();

    EXPECT_EQ(target.CodeArea(), m_gbk.FromUtf8("中文") + "??");
}

TEST_F(ItemPageCaptureUnitTest, noDocument_endsTheCaptureWithoutTouchingTheWindow)
{
    RecordingTarget target("http://127.0.0.1/item.htm", "kept");
    m_pane.SetPage(std::nullopt);

    EXPECT_EQ(ItemPageCapture(m_pane, target, m_gbk).Run(), ItemPageCapture::Outcome::NoDocument);

    EXPECT_TRUE(target.Steps().empty());
    EXPECT_EQ(target.CodeArea(), "kept");
}

TEST_F(ItemPageCaptureUnitTest, documentWithoutBody_failsWithoutTouchingTheWindow)
{
    RecordingTarget target("http://127.0.0.1/item.htm", "kept");
    m_pane.SetPage(DescribedPage);
    m_pane.SetBodyMissing(true);

    EXPECT_THROW(ItemPageCapture(m_pane, target, m_gbk).Run(), BrowserError);

    EXPECT_TRUE(target.Steps().empty());
    EXPECT_EQ(target.CodeArea(), "kept");
}

// The window in the item-page mode on the recording pane.
class ItemPageWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateAndStart();
        Click("rb3");
        m_pane->ForgetCalls();
    }

    ProgressBar* Progress() const { return Find<ProgressBar>("pb1"); }

    // Runs the work inside the capture's wait of the next parse.
    void DuringTheWait(std::function<void()> work)
    {
        m_pane->SetBusyQuestions(2);
        QTimer::singleShot(0, m_window.get(), std::move(work));
    }
};

const QString PicturePage = QStringLiteral(
    "<html><body><div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/a/1.jpg\">"
    "<div id=\"reviews\"></div></body></html>");
const QString OtherPicturePage = QStringLiteral(
    "<html><body><div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/b/2.png\">"
    "<div id=\"reviews\"></div></body></html>");

TEST_F(ItemPageWindowTest, noDocument_leavesCodeAreaAndProgressBarAndParsesTheKeptText)
{
    SetCodeArea("<img src=\"//img.alicdn.com/k/3.jpg\">\r\n<i>\"x\"</i>");
    Progress()->SetMaximum(7);
    Progress()->SetPosition(5);
    m_pane->SetPage(std::nullopt);

    Click("btn2");

    EXPECT_EQ(CodeArea(), "<img src=\"//img.alicdn.com/k/3.jpg\">\r\n<i>\"x\"</i>");
    EXPECT_EQ(Progress()->maximum(), 7);
    EXPECT_EQ(Progress()->value(), 0);
    EXPECT_EQ(ImageEntries(), std::vector<std::string>{"http://img.alicdn.com/k/3.jpg"});
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(ItemPageWindowTest, documentWithoutBody_endsTheParseWithTheErrorBoxAndKeepsTheCodeArea)
{
    SetCodeArea("<img src=\"//img.alicdn.com/k/3.jpg\">");
    SetSourceList("old\r\n");
    Progress()->SetMaximum(7);
    m_pane->SetPage(PicturePage);
    m_pane->SetBodyMissing(true);

    Click("btn2");

    EXPECT_EQ(CodeArea(), "<img src=\"//img.alicdn.com/k/3.jpg\">");
    EXPECT_EQ(Progress()->maximum(), 7);
    EXPECT_TRUE(ImageEntries().empty());
    EXPECT_EQ(SourceList(), "old\r\n");
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(ShownBoxes()[0].text.contains(QStringLiteral("The document has no body")));
}

TEST_F(ItemPageWindowTest, capturedDescription_replacesTheCodeAreaAndFillsTheProgressBar)
{
    SetCodeArea("12345");
    m_pane->SetPage(PicturePage);

    Click("btn2");

    EXPECT_EQ(m_pane->Calls(), (std::vector<RecordingPane::Call>{RecordingPane::Reload(),
                                                                 RecordingPane::NavigateTo(Find<QLineEdit>("edt1")->text())}));
    EXPECT_EQ(CodeArea(), "<img src=\"//img.alicdn.com/a/1.jpg\">");
    EXPECT_EQ(Progress()->maximum(), 5);
    EXPECT_EQ(Progress()->value(), 5);
    EXPECT_EQ(ImageEntries(), std::vector<std::string>{"http://img.alicdn.com/a/1.jpg"});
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

    Click("btn2");

    EXPECT_EQ(Progress()->maximum(), 200000);
    EXPECT_EQ(Progress()->value(), 200000);
    EXPECT_LE(fills, 1001);
}

// A command given during the wait runs to its end there; the capture then goes on
// with the pane and the window as the command left them.
class CommandInTheWaitTest;

struct CommandInTheWait {
    const char* name;
    std::function<void(CommandInTheWaitTest&)> command;
    std::string codeArea;
    std::vector<std::string> images;
};

class CommandInTheWaitTest : public ItemPageWindowTest, public ::testing::WithParamInterface<CommandInTheWait> {
public:
    RecordingPane& Pane() { return *m_pane; }
    void Press(const char* buttonName) { Click(buttonName); }
    void Trigger(const char* actionName) { Find<QAction>(actionName)->trigger(); }
};

TEST_P(CommandInTheWaitTest, runsInsideTheWait_andTheCaptureGoesOnWithWhatItLeft)
{
    m_pane->SetPage(PicturePage);
    std::size_t lengthAfterCommand = 0;
    bool ran = false;
    DuringTheWait([&] {
        GetParam().command(*this);
        lengthAfterCommand = CodeArea().size();
        ran = true;
    });

    Click("btn2");

    ASSERT_TRUE(ran);
    EXPECT_EQ(CodeArea(), GetParam().codeArea);
    EXPECT_EQ(ImageEntries(), GetParam().images);
    EXPECT_EQ(Progress()->maximum(), static_cast<int>(lengthAfterCommand));
    EXPECT_EQ(Progress()->value(), Progress()->maximum());
    EXPECT_TRUE(ShownBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandInTheWaitTest,
    ::testing::Values(
        CommandInTheWait{"anotherParseOnAnotherPage",
                         [](CommandInTheWaitTest& test) {
                             test.Pane().SetPage(OtherPicturePage);
                             test.Press("btn2");
                         },
                         "<img src=\"//img.alicdn.com/b/2.png\">",
                         {"http://img.alicdn.com/b/2.png"}},
        CommandInTheWait{"modeChange", [](CommandInTheWaitTest& test) { test.Press("rb2"); },
                         "<img src=\"//img.alicdn.com/a/1.jpg\">",
                         {"http://img.alicdn.com/a/1.jpg"}},
        CommandInTheWait{"clearFromThePopupMenu", [](CommandInTheWaitTest& test) { test.Trigger("N2"); },
                         "<img src=\"//img.alicdn.com/a/1.jpg\">",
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
