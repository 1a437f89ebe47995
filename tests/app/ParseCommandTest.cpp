/*
 * Checks the parse command, which reads the code area and fills both lists: the picture list's
 * entries and the source list's CR-LF text. Every test starts with a started window and an empty
 * record of pane calls. A successful parse reloads the pane once and shows no box. An empty code
 * area shows a notice, and code without "//" gives empty lists silently. A failing reload leaves
 * both lists as they were.
 */
#include "WindowTest.h"

#include "widgets/PictureListView.h"
#include "widgets/ProgressBar.h"

#include <QTabWidget>

namespace pixtrawl::test {
namespace {

// A description block as an element inspector copies it: pictures of the picture
// server with and without a scheme, a picture of another host, the placeholder
// picture, and a link to an item page.
const char* const DescriptionFragment = "<div class=\"content\" id=\"J_DivItemDesc\"><p>"
                                        "<img src=\"//img.alicdn.com/imgextra/i1/1/TB1a.jpg\" width=\"750\">"
                                        "<img src=\"https://img.alicdn.com/imgextra/i2/2/TB2b.png\"></p>\r\n"
                                        "<p><img src=\"//gw.alicdn.com/tfs/TB3c.jpg\">"
                                        "<img src=\"//img.alicdn.com/tps/i4/T10B2IXb4cXXcHmcPq-85-85.gif\">"
                                        "<img src=\"//img.alicdn.com/imgextra/i3/3/TB4d.gif\"></p>\r\n"
                                        "<a href=\"//item.taobao.com/item.htm?id=5\">more</a></div>\r\n";

// Forgets the pane calls made while starting, so each test compares only the calls caused by its
// own commands.
class ParseCommandTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        createAndStart();
        m_pane->forgetCalls();
    }
};

TEST_F(ParseCommandTest, descriptionFragment_fillsBothListsWithThePicturesOfTheHost)
{
    setCodeArea(DescriptionFragment);

    click("parseButton");

    // The empty line behind the deleted placeholder goes with it.
    const std::vector<std::string> expected{"http://img.alicdn.com/imgextra/i1/1/TB1a.jpg",
                                            "http://img.alicdn.com/imgextra/i2/2/TB2b.png",
                                            "http://img.alicdn.com/imgextra/i3/3/TB4d.gif"};
    // Three of the five pictures are kept. The other host's picture and the placeholder are
    // dropped, and so is the item page link. Scheme-less "//" addresses and the https one all come
    // out with an http: scheme.
    EXPECT_EQ(pictureEntries(), expected);
    // The source list holds the same three addresses, each ended by CR LF.
    EXPECT_EQ(sourceList(), "http://img.alicdn.com/imgextra/i1/1/TB1a.jpg\r\n"
                            "http://img.alicdn.com/imgextra/i2/2/TB2b.png\r\n"
                            "http://img.alicdn.com/imgextra/i3/3/TB4d.gif\r\n");
    // No row is selected after the parse (-1).
    EXPECT_EQ(find<PictureListView>("pictureList")->selectedRow(), -1);
    EXPECT_EQ(m_pane->calls(), std::vector<RecordingPane::Call>{RecordingPane::reload()});
    EXPECT_TRUE(shownBoxes().empty());
    // Parsing reads the code area without changing it.
    EXPECT_EQ(codeArea(), DescriptionFragment);
}

TEST_F(ParseCommandTest, parseThenRemoveNonPicturesThenConfirm_leavesTheThreePictures)
{
    setCodeArea(DescriptionFragment);

    click("parseButton");
    // Removing non-pictures and confirming leave the three parsed pictures as they are.
    click("removeNonPicturesButton");
    click("confirmChangesButton");

    const std::vector<std::string> expected{"http://img.alicdn.com/imgextra/i1/1/TB1a.jpg",
                                            "http://img.alicdn.com/imgextra/i2/2/TB2b.png",
                                            "http://img.alicdn.com/imgextra/i3/3/TB4d.gif"};
    EXPECT_EQ(pictureEntries(), expected);
    // After the confirm, the tabs show the picture list.
    EXPECT_EQ(find<QTabWidget>("listTabs")->currentWidget(), find<QWidget>("pictureListTab"));
}

TEST_F(ParseCommandTest, emptyCodeArea_emptiesBothListsAndShowsTheNotice)
{
    setSourceList("http://img.alicdn.com/old.jpg\r\n");
    click("confirmChangesButton");
    // The progress bar is moved off zero first, so that the reset to 0 by the parse can be seen.
    find<ProgressBar>("progressBar")->setPosition(40);
    setCodeArea("");

    click("parseButton");

    EXPECT_TRUE(pictureEntries().empty());
    EXPECT_EQ(sourceList(), "");
    EXPECT_EQ(find<ProgressBar>("progressBar")->value(), 0);
    // The notice is the only box shown, and it carries no icon.
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].title, QStringLiteral("提示信息"));
    EXPECT_EQ(shownBoxes()[0].text, QStringLiteral("如左侧解析不到地址，再次点击解析即可！"));
    EXPECT_EQ(shownBoxes()[0].icon, QMessageBox::NoIcon);
}

TEST_F(ParseCommandTest, codeWithoutDoubleSlash_emptiesBothListsWithoutANotice)
{
    // Covers the shortest code and a tag without any address; both lack "//". The lists are
    // refilled before each pass, so the emptying is seen each time.
    for (const char* code : {"ab", "<p>no pictures here</p>"}) {
        setSourceList("http://img.alicdn.com/old.jpg\r\n");
        click("confirmChangesButton");
        setCodeArea(code);

        click("parseButton");

        EXPECT_TRUE(pictureEntries().empty()) << code;
        EXPECT_EQ(sourceList(), "") << code;
    }
    // Neither pass shows the empty-code notice.
    EXPECT_TRUE(shownBoxes().empty());
}

// The code area still holds the mode's instruction lines from the start. They yield no pictures,
// and unlike an empty code area they show no notice.
TEST_F(ParseCommandTest, instructionLinesOfTheMode_giveEmptyListsWithoutANotice)
{
    click("parseButton");

    EXPECT_TRUE(pictureEntries().empty());
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(ParseCommandTest, failingReload_endsTheCommandAfterTheStepsBeforeIt_andKeepsBothLists)
{
    setSourceList("http://img.alicdn.com/old.jpg\r\n");
    click("confirmChangesButton");
    find<ProgressBar>("progressBar")->setPosition(40);
    setCodeArea(DescriptionFragment);
    // The next pane call, which is the parse's reload, fails with this message.
    m_pane->failNextCall("Reload refused");

    click("parseButton");

    // The progress reset stays done; both lists stay as they were, so they still agree.
    EXPECT_EQ(find<ProgressBar>("progressBar")->value(), 0);
    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/old.jpg"});
    EXPECT_EQ(sourceList(), "http://img.alicdn.com/old.jpg\r\n");
    ASSERT_EQ(shownBoxes().size(), 1u);
    // The box shows the failure's message with a full stop added: "Reload refused" becomes "Reload
    // refused.".
    EXPECT_EQ(shownBoxes()[0].text, QStringLiteral("Reload refused."));
    EXPECT_EQ(shownBoxes()[0].icon, QMessageBox::Critical);
}

TEST_F(ParseCommandTest, secondRunOnTheSameCode_givesTheSameLists)
{
    setCodeArea(DescriptionFragment);
    click("parseButton");
    const std::vector<std::string> first = pictureEntries();
    const std::string source = sourceList();

    // Parsing unchanged code again must give the same entries and the same source text, not
    // duplicates.
    click("parseButton");

    EXPECT_EQ(pictureEntries(), first);
    EXPECT_EQ(sourceList(), source);
}

} // namespace
} // namespace pixtrawl::test
