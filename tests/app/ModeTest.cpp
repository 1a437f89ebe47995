/*
 * Checks what choosing an extraction mode does to the window, once for each of the four mode
 * buttons. Each ModeCase names a radio button, the mode it stands for, the host filter expected
 * afterwards and whether the item address box shows. A click on a new mode, or a call to
 * setMode(), must set the filter, replace the code area with the mode's instruction lines, reload
 * the pane once and keep both lists. Clicking the mode that is already on must do nothing.
 * ModeChangeTest checks that the item address survives the box being hidden and that source-list
 * commands filter by the current mode.
 */
#include "WindowTest.h"

#include "widgets/CodeAreaEdit.h"
#include "widgets/StatusPanels.h"
#include "extract/BuildSettings.h"
#include "extract/ExtractionMode.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace pixtrawl::test {
namespace {

// One row of the parameter table: the button's object name, the mode it should select, the
// expected host filter text and whether the item address box is shown in that mode.
struct ModeCase {
    const char* button;
    ExtractionMode mode;
    std::string hostFilter;
    bool itemBoxShown;
};

// Lets gtest print a case by its button name when an expectation fails.
std::ostream& operator<<(std::ostream& out, const ModeCase& mode) { return out << mode.button; }

class ModeTest
    : public WindowTest
    , public ::testing::WithParamInterface<ModeCase> {
protected:
    // The mode's lines as the code area must hold them: each ended by CR LF.
    std::string instructionText(ExtractionMode mode) const
    {
        // Each instruction line is passed through bytes() and followed by CR LF, the last line
        // included, so lines "a" and "b" give "a\r\nb\r\n".
        std::string text;
        for (std::string_view line : InstructionLinesFor(mode))
            text += bytes(line) + "\r\n";
        return text;
    }

    // Any other mode, so that checking the case's button is a change.
    void leaveMode(const char* button)
    {
        // Goes to the home page mode unless the case is the home page mode itself, in which case
        // it goes to the main picture mode. Either way the following click on the case's button is
        // a real change of mode.
        click(std::string_view(button) == "homePageModeButton" ? "mainPictureModeButton" : "homePageModeButton");
    }
};

TEST_P(ModeTest, choosingTheMode_setsFilterTextBoxAndReloadsButKeepsTheLists)
{
    const ModeCase& mode = GetParam();
    createAndStart();
    // Leaving the mode first makes the later click a change rather than a click on the mode that
    // is already on.
    leaveMode(mode.button);
    setCodeArea("<img src=\"//pasted/code.jpg\">");
    setSourceList("http://img.alicdn.com/a.jpg\r\n");
    // Confirming puts the source list into the picture list, so there is something for the mode
    // change to wrongly clear.
    click("confirmChangesButton");
    // Drops the pane calls made so far, so that only the calls caused by the mode click are
    // compared below.
    m_pane->forgetCalls();

    click(mode.button);

    EXPECT_EQ(m_window->mode(), mode.mode);
    EXPECT_EQ(hostFilter(), mode.hostFilter);
    EXPECT_EQ(codeArea(), instructionText(mode.mode));
    EXPECT_TRUE(find<CodeAreaEdit>("codeArea")->textCursor().atEnd());
    // isHidden() is used because it reflects the box's own hidden flag, whatever the visibility of
    // its parents.
    EXPECT_EQ(!find<QLineEdit>("itemAddressBox")->isHidden(), mode.itemBoxShown);
    EXPECT_EQ(m_pane->calls(), std::vector<RecordingPane::Call>{RecordingPane::reload()});
    // Both lists stay as confirmed, although the host filter has just changed.
    EXPECT_EQ(sourceList(), "http://img.alicdn.com/a.jpg\r\n");
    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/a.jpg"});
}

TEST_P(ModeTest, checkingTheModeThatIsOn_changesNothing)
{
    const ModeCase& mode = GetParam();
    createAndStart();
    click(mode.button);
    setCodeArea("<img src=\"//pasted/code.jpg\">");
    // The box's state before the second click is recorded as it is, and the check afterwards is
    // relative to it.
    const bool boxShown = !find<QLineEdit>("itemAddressBox")->isHidden();
    m_pane->forgetCalls();

    click(mode.button);

    EXPECT_EQ(codeArea(), "<img src=\"//pasted/code.jpg\">");
    EXPECT_EQ(hostFilter(), mode.hostFilter);
    EXPECT_EQ(!find<QLineEdit>("itemAddressBox")->isHidden(), boxShown);
    // No reload at all when the mode does not change.
    EXPECT_TRUE(m_pane->calls().empty());
}

TEST_P(ModeTest, settingTheModeFromTheProgram_checksItsButtonAndDoesWhatItsClickDoes)
{
    const ModeCase& mode = GetParam();
    createAndStart();
    leaveMode(mode.button);
    m_pane->forgetCalls();

    m_window->setMode(mode.mode);

    EXPECT_TRUE(find<QRadioButton>(mode.button)->isChecked());
    // Exactly one of the four buttons is checked, and it is the case's own. The button name is
    // streamed so that a failure names the wrong button.
    for (const char* other : {"customModeButton", "homePageModeButton", "mainPictureModeButton", "itemPageModeButton"})
        EXPECT_EQ(find<QRadioButton>(other)->isChecked(), std::string_view(other) == mode.button) << other;
    EXPECT_EQ(m_window->mode(), mode.mode);
    EXPECT_EQ(hostFilter(), mode.hostFilter);
    EXPECT_EQ(codeArea(), instructionText(mode.mode));
    EXPECT_EQ(!find<QLineEdit>("itemAddressBox")->isHidden(), mode.itemBoxShown);
    // The mode is set once: one reload.
    EXPECT_EQ(m_pane->calls(), std::vector<RecordingPane::Call>{RecordingPane::reload()});
}

// The filters are "/" followed by a host constant, except in the main picture mode, which filters
// on "/gd". The item page mode is the only one that shows the item address box.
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
    createAndStart();
    click("itemPageModeButton");
    auto* address = find<QLineEdit>("itemAddressBox");
    address->clear();
    // Typed key by key with mixed case, so the check below also shows that the text is kept
    // exactly as typed.
    QTest::keyClicks(address, "HTTPS://Item.TAOBAO.com/item.htm?ID=7");

    click("homePageModeButton");
    EXPECT_TRUE(address->isHidden());
    click("itemPageModeButton");

    EXPECT_FALSE(address->isHidden());
    EXPECT_EQ(address->text(), QStringLiteral("HTTPS://Item.TAOBAO.com/item.htm?ID=7"));
}

TEST_F(ModeChangeTest, sourceListCommandAfterAModeChange_usesTheNewFilter)
{
    createAndStart();
    // Three addresses: two on gd hosts and one on img between them.
    setSourceList("http://gd1.alicdn.com/a.jpg\r\nhttp://img.alicdn.com/b.jpg\r\nhttp://gd2.alicdn.com/c.jpg\r\n");

    click("mainPictureModeButton");
    click("removeNonPicturesButton");

    // The "/gd" filter of the main picture mode keeps gd1 and gd2 and removes the img line.
    EXPECT_EQ(sourceList(), "http://gd1.alicdn.com/a.jpg\r\nhttp://gd2.alicdn.com/c.jpg\r\n");
}

TEST_F(ModeChangeTest, sourceListCommand_filtersByTheModeWhateverTheStatusBarShows)
{
    createAndStart();
    click("mainPictureModeButton");
    // The status bar panel is given a different filter text; the command still uses the mode's
    // "/gd", so the img line goes and the gd1 line stays.
    find<StatusPanels>("statusBar")->setPanelText(3, QStringLiteral("/img"));
    setSourceList("http://gd1.alicdn.com/a.jpg\r\nhttp://img.alicdn.com/b.jpg\r\n");

    click("removeNonPicturesButton");

    EXPECT_EQ(sourceList(), "http://gd1.alicdn.com/a.jpg\r\n");
}

} // namespace
} // namespace pixtrawl::test
