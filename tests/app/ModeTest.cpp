#include "WindowTest.h"

#include "CodeAreaEdit.h"
#include "extract/BuildSettings.h"
#include "extract/ExtractionMode.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace pixtrawl::test {
namespace {

struct ModeCase {
    const char* button;
    ExtractionMode mode;
    std::string hostFilter;
    bool itemBoxShown;
};

std::ostream& operator<<(std::ostream& out, const ModeCase& mode) { return out << mode.button; }

class ModeTest : public WindowTest, public ::testing::WithParamInterface<ModeCase> {
protected:
    // The mode's lines as the code area must hold them: each ended by CR LF.
    std::string InstructionText(ExtractionMode mode) const
    {
        std::string text;
        for (std::string_view line : InstructionLinesFor(mode))
            text += Bytes(line) + "\r\n";
        return text;
    }

    // Any other mode, so that checking the case's button is a change.
    void LeaveMode(const char* button)
    {
        Click(std::string_view(button) == "rb1" ? "rb4" : "rb1");
    }
};

TEST_P(ModeTest, choosingTheMode_setsFilterTextBoxAndReloadsButKeepsTheLists)
{
    const ModeCase& mode = GetParam();
    CreateAndStart();
    LeaveMode(mode.button);
    SetCodeArea("<img src=\"//pasted/code.jpg\">");
    SetSourceList("http://img.alicdn.com/a.jpg\r\n");
    Click("btn3");
    m_pane->ForgetCalls();

    Click(mode.button);

    EXPECT_EQ(HostFilter(), mode.hostFilter);
    EXPECT_EQ(CodeArea(), InstructionText(mode.mode));
    EXPECT_TRUE(Find<CodeAreaEdit>("redt1")->textCursor().atEnd());
    EXPECT_EQ(!Find<QLineEdit>("edt1")->isHidden(), mode.itemBoxShown);
    EXPECT_EQ(m_pane->Calls(), std::vector<RecordingPane::Call>{RecordingPane::Reload()});
    EXPECT_EQ(SourceList(), "http://img.alicdn.com/a.jpg\r\n");
    EXPECT_EQ(ImageEntries(), std::vector<std::string>{"http://img.alicdn.com/a.jpg"});
}

TEST_P(ModeTest, checkingTheModeThatIsOn_changesNothing)
{
    const ModeCase& mode = GetParam();
    CreateAndStart();
    Click(mode.button);
    SetCodeArea("<img src=\"//pasted/code.jpg\">");
    const bool boxShown = !Find<QLineEdit>("edt1")->isHidden();
    m_pane->ForgetCalls();

    Click(mode.button);

    EXPECT_EQ(CodeArea(), "<img src=\"//pasted/code.jpg\">");
    EXPECT_EQ(HostFilter(), mode.hostFilter);
    EXPECT_EQ(!Find<QLineEdit>("edt1")->isHidden(), boxShown);
    EXPECT_TRUE(m_pane->Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ModeTest,
    ::testing::Values(ModeCase{"rb2", ExtractionMode::Custom, "/" + std::string(ImageHost), false},
                      ModeCase{"rb1", ExtractionMode::HomePage, "/" + std::string(DecorationHost), false},
                      ModeCase{"rb4", ExtractionMode::MainPicture, "/gd", false},
                      ModeCase{"rb3", ExtractionMode::ItemPage, "/" + std::string(ImageHost), true}));

using ModeChangeTest = WindowTest;

TEST_F(ModeChangeTest, itemAddress_isKeptWhileTheBoxIsHidden_inTheCaseItWasTypedIn)
{
    CreateAndStart();
    Click("rb3");
    auto* address = Find<QLineEdit>("edt1");
    address->clear();
    QTest::keyClicks(address, "HTTPS://Item.TAOBAO.com/item.htm?ID=7");

    Click("rb1");
    EXPECT_TRUE(address->isHidden());
    Click("rb3");

    EXPECT_FALSE(address->isHidden());
    EXPECT_EQ(address->text(), QStringLiteral("HTTPS://Item.TAOBAO.com/item.htm?ID=7"));
}

TEST_F(ModeChangeTest, sourceListCommandAfterAModeChange_usesTheNewFilter)
{
    CreateAndStart();
    SetSourceList("http://gd1.alicdn.com/a.jpg\r\nhttp://img.alicdn.com/b.jpg\r\nhttp://gd2.alicdn.com/c.jpg\r\n");

    Click("rb4");
    Click("btn6");

    EXPECT_EQ(SourceList(), "http://gd1.alicdn.com/a.jpg\r\nhttp://gd2.alicdn.com/c.jpg\r\n");
}

} // namespace
} // namespace pixtrawl::test
