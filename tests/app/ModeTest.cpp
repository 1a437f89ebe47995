#include "WindowTest.h"

#include "CodeAreaEdit.h"
#include "StatusPanels.h"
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

class ModeTest
    : public WindowTest
    , public ::testing::WithParamInterface<ModeCase> {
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
        click(std::string_view(button) == "homePageModeButton" ? "mainPictureModeButton" : "homePageModeButton");
    }
};

TEST_P(ModeTest, choosingTheMode_setsFilterTextBoxAndReloadsButKeepsTheLists)
{
    const ModeCase& mode = GetParam();
    CreateAndStart();
    LeaveMode(mode.button);
    SetCodeArea("<img src=\"//pasted/code.jpg\">");
    SetSourceList("http://img.alicdn.com/a.jpg\r\n");
    click("confirmChangesButton");
    m_pane->ForgetCalls();

    click(mode.button);

    EXPECT_EQ(m_window->mode(), mode.mode);
    EXPECT_EQ(HostFilter(), mode.hostFilter);
    EXPECT_EQ(CodeArea(), InstructionText(mode.mode));
    EXPECT_TRUE(find<CodeAreaEdit>("codeArea")->textCursor().atEnd());
    EXPECT_EQ(!find<QLineEdit>("itemAddressBox")->isHidden(), mode.itemBoxShown);
    EXPECT_EQ(m_pane->Calls(), std::vector<RecordingPane::Call>{RecordingPane::Reload()});
    EXPECT_EQ(SourceList(), "http://img.alicdn.com/a.jpg\r\n");
    EXPECT_EQ(PictureEntries(), std::vector<std::string>{"http://img.alicdn.com/a.jpg"});
}

TEST_P(ModeTest, checkingTheModeThatIsOn_changesNothing)
{
    const ModeCase& mode = GetParam();
    CreateAndStart();
    click(mode.button);
    SetCodeArea("<img src=\"//pasted/code.jpg\">");
    const bool boxShown = !find<QLineEdit>("itemAddressBox")->isHidden();
    m_pane->ForgetCalls();

    click(mode.button);

    EXPECT_EQ(CodeArea(), "<img src=\"//pasted/code.jpg\">");
    EXPECT_EQ(HostFilter(), mode.hostFilter);
    EXPECT_EQ(!find<QLineEdit>("itemAddressBox")->isHidden(), boxShown);
    EXPECT_TRUE(m_pane->Calls().empty());
}

TEST_P(ModeTest, settingTheModeFromTheProgram_checksItsButtonAndDoesWhatItsClickDoes)
{
    const ModeCase& mode = GetParam();
    CreateAndStart();
    LeaveMode(mode.button);
    m_pane->ForgetCalls();

    m_window->setMode(mode.mode);

    EXPECT_TRUE(find<QRadioButton>(mode.button)->isChecked());
    for (const char* other : {"customModeButton", "homePageModeButton", "mainPictureModeButton", "itemPageModeButton"})
        EXPECT_EQ(find<QRadioButton>(other)->isChecked(), std::string_view(other) == mode.button) << other;
    EXPECT_EQ(m_window->mode(), mode.mode);
    EXPECT_EQ(HostFilter(), mode.hostFilter);
    EXPECT_EQ(CodeArea(), InstructionText(mode.mode));
    EXPECT_EQ(!find<QLineEdit>("itemAddressBox")->isHidden(), mode.itemBoxShown);
    // The mode is set once: one reload.
    EXPECT_EQ(m_pane->Calls(), std::vector<RecordingPane::Call>{RecordingPane::Reload()});
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ModeTest,
    ::testing::Values(ModeCase{"customModeButton", ExtractionMode::Custom, "/" + std::string(PictureHost), false},
                      ModeCase{"homePageModeButton", ExtractionMode::HomePage, "/" + std::string(DecorationHost),
                               false},
                      ModeCase{"mainPictureModeButton", ExtractionMode::MainPicture, "/gd", false},
                      ModeCase{"itemPageModeButton", ExtractionMode::ItemPage, "/" + std::string(PictureHost), true}));

using ModeChangeTest = WindowTest;

TEST_F(ModeChangeTest, itemAddress_isKeptWhileTheBoxIsHidden_inTheCaseItWasTypedIn)
{
    CreateAndStart();
    click("itemPageModeButton");
    auto* address = find<QLineEdit>("itemAddressBox");
    address->clear();
    QTest::keyClicks(address, "HTTPS://Item.TAOBAO.com/item.htm?ID=7");

    click("homePageModeButton");
    EXPECT_TRUE(address->isHidden());
    click("itemPageModeButton");

    EXPECT_FALSE(address->isHidden());
    EXPECT_EQ(address->text(), QStringLiteral("HTTPS://Item.TAOBAO.com/item.htm?ID=7"));
}

TEST_F(ModeChangeTest, sourceListCommandAfterAModeChange_usesTheNewFilter)
{
    CreateAndStart();
    SetSourceList("http://gd1.alicdn.com/a.jpg\r\nhttp://img.alicdn.com/b.jpg\r\nhttp://gd2.alicdn.com/c.jpg\r\n");

    click("mainPictureModeButton");
    click("removeNonPicturesButton");

    EXPECT_EQ(SourceList(), "http://gd1.alicdn.com/a.jpg\r\nhttp://gd2.alicdn.com/c.jpg\r\n");
}

TEST_F(ModeChangeTest, sourceListCommand_filtersByTheModeWhateverTheStatusBarShows)
{
    CreateAndStart();
    click("mainPictureModeButton");
    find<StatusPanels>("statusBar")->SetPanelText(3, QStringLiteral("/img"));
    SetSourceList("http://gd1.alicdn.com/a.jpg\r\nhttp://img.alicdn.com/b.jpg\r\n");

    click("removeNonPicturesButton");

    EXPECT_EQ(SourceList(), "http://gd1.alicdn.com/a.jpg\r\n");
}

} // namespace
} // namespace pixtrawl::test
