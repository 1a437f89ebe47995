// Hostile pages through the main window's parse button: the command ends, the lists
// hold what the rules keep, and the window goes on answering commands.
#include "HostilePages.h"
#include "WindowTest.h"

#include "widgets/CodeAreaEdit.h"
#include "widgets/SourceListEdit.h"

namespace pixtrawl::test {
namespace {

class HostileWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        createAndStart();
    }

    // Parses the page and gives the picture list, which must match the source list.
    std::vector<std::string> parse(const std::string& page)
    {
        setCodeArea(page);
        click("parseButton");
        const std::vector<std::string> entries = pictureEntries();
        EXPECT_EQ(LinesOf(sourceListAsLineFeeds()), entries);
        return entries;
    }

    std::string sourceListAsLineFeeds() const
    {
        std::string text = sourceList();
        std::erase(text, '\r');
        return text;
    }

    // The window still takes commands: a fresh parse and the source list's buttons.
    void expectStillResponds()
    {
        const std::string address = "http://" + std::string(PictureHost) + "/after/a.jpg";
        EXPECT_EQ(parse("<img src=\"//" + std::string(PictureHost) + "/after/a.jpg\">"),
                  std::vector<std::string>{address});
        click("removeNonPicturesButton");
        click("confirmChangesButton");
        EXPECT_EQ(pictureEntries(), std::vector<std::string>{address});
        EXPECT_TRUE(shownBoxes().empty()); // no error box on the way
    }
};

TEST_F(HostileWindowTest, pageOfOneLongLineLosesNoAddressAndTheWindowStillResponds)
{
    const PlantedPage planted = PlantSources(MarkupNoise(2 * MB, 8), 5000, "one-line");
    EXPECT_EQ(parse(planted.page), planted.addresses);
    // A line of megabytes is kept beside the edit.
    EXPECT_TRUE(find<CodeAreaEdit>("codeArea")->keepsTextAside());
    expectStillResponds();
}

TEST_F(HostileWindowTest, sourceListOfMegabytes_isKeptAsideAndItsCommandsStillWork)
{
    std::string page;
    std::vector<std::string> kept;
    // The parse keeps two lines in three, still megabytes past the edit's limit.
    for (int i = 0; page.size() < 12 * MB; ++i) {
        const std::string path = "/big/list/" + std::to_string(i) + ".jpg";
        const std::string host = i % 3 == 0 ? "other.example" : PictureHost;
        page += "<p>x</p><img src=\"//" + host + path + "\">\r\n";
        if (i % 3 != 0)
            kept.push_back("http://" + host + path);
    }
    parse(page);
    ASSERT_TRUE(find<SourceListEdit>("sourceList")->keepsTextAside());

    click("removeNonPicturesButton"); // leaves only lines that hold the host filter
    click("confirmChangesButton");
    EXPECT_EQ(pictureEntries(), kept);
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(HostileWindowTest, binaryGarbageKeepsEveryQuotedSourceAndTheWindowStillResponds)
{
    const PlantedPage planted = PlantSources(ByteNoise(MB, 7), 300, "planted");
    const std::vector<std::string> entries = parse(planted.page);
    EXPECT_TRUE(CleanEntries(entries));
    EXPECT_TRUE(InOrder(entries, planted.addresses));
    expectStillResponds();
}

} // namespace
} // namespace pixtrawl::test
