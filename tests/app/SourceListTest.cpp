/*
 * Tests of the source-list edit and of the buttons that rewrite its text, each run on a window
 * that the WindowTest fixture builds and starts. A test finds the SourceListEdit by object name,
 * sets its bytes or types into it, and checks the bytes or the lines that are read back. Commands
 * are imitated by reading a LineList, changing it and writing it back with the revision it was
 * read at. Button tests click by object name and compare the whole list. Where a press should
 * change nothing, they also compare document revisions, which shows that no edit was made at all.
 */
#include "WindowTest.h"

#include "widgets/SourceListEdit.h"
#include "tests/support/PurgeCases.h"
#include "tests/support/ReplaceLine.h"

#include <QTabWidget>
#include <QTest>

namespace pixtrawl::test {
namespace {

using SourceListTest = WindowTest;

// One input byte string and the lines that readLines must give for it.
struct LinesCase {
    std::string text;
    std::vector<std::string> lines;
};

// The table sets the rules. CR LF, a lone LF and a lone CR each end a line, so an LF followed by a
// CR ends two lines and "a\n\rb" has an empty middle line. A final line end adds no empty line
// behind it, so "\r\n" is one empty line and "" is none. Reading stops at a NUL byte, so the "c"
// after it is dropped.
TEST_F(SourceListTest, lines_followTheLineEndRules)
{
    createAndStart();
    auto* source = find<SourceListEdit>("sourceList");
    // The last case is built with an explicit length of 6, because a plain literal would end at
    // its NUL byte and the case would never reach the reader.
    const LinesCase cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\n", {""}},
        {"", {}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\n\rb", {"a", "", "b"}},
        {std::string("a\r\nb\0c", 6), {"a", "b"}},
    };
    for (const LinesCase& sample : cases) {
        const std::string& text = sample.text;
        source->setBytes(text);
        const LineList read = source->readLines();
        std::vector<std::string> lines;
        for (std::ptrdiff_t i = 0; i < read.lineCount(); ++i)
            lines.push_back(read.lineAt(i));
        // PrintToString prints the input with its CR, LF and NUL bytes escaped, so a failure names
        // the case.
        EXPECT_EQ(lines, sample.lines) << testing::PrintToString(text);
        // Asking for the line one past the last gives an empty string for every input, the empty
        // input included.
        EXPECT_EQ(read.lineAt(read.lineCount()), "") << testing::PrintToString(text);
    }
}

// Each Return stores CR LF. The Return after the last address leaves no empty third line, so two
// lines are read.
TEST_F(SourceListTest, typedLines_endInCrLfWithNoEmptyLineBehindTheLastEnter)
{
    createAndStart();
    auto* source = find<SourceListEdit>("sourceList");
    source->setFocus();
    QTest::keyClicks(source, "http://a/1.jpg");
    QTest::keyClick(source, Qt::Key_Return);
    QTest::keyClicks(source, "http://a/2.jpg");
    QTest::keyClick(source, Qt::Key_Return);

    EXPECT_EQ(source->bytes(), "http://a/1.jpg\r\nhttp://a/2.jpg\r\n");
    EXPECT_EQ(source->readLines().lineCount(), 2);
}

TEST_F(SourceListTest, linesWrittenBack_keepTheOtherLinesAndCutLongLines)
{
    createAndStart();
    auto* source = find<SourceListEdit>("sourceList");
    source->setBytes("one\r\ntwo\r\nthree");

    // Changes the list read from the edit and writes it back, as a command does.
    auto edit = [source](auto change) {
        LineList lines = source->readLines();
        // writeLines gets the revision that the list had when it was read, as a command passes it.
        const std::uint64_t read = lines.revision();
        change(lines);
        source->writeLines(lines, read);
    };
    // Only index 1 changes; the other two lines and their CR LF ends stay byte for byte, and the
    // last line keeps having no line end.
    edit([](LineList& lines) { test::ReplaceLine(lines, 1, "TWO"); });
    EXPECT_EQ(source->bytes(), "one\r\nTWO\r\nthree");
    // Deleting index 2 removes "three" and leaves two lines. Deleting index 5, past the end,
    // leaves the count at two.
    edit([](LineList& lines) { lines.deleteLine(2); });
    EXPECT_EQ(source->readLines().lineCount(), 2);
    edit([](LineList& lines) { lines.deleteLine(5); });
    EXPECT_EQ(source->readLines().lineCount(), 2);

    // A single 5000-byte line is read back cut to its first 4096 bytes.
    source->setBytes(std::string(5000, 'x'));
    EXPECT_EQ(source->readLines().lineAt(0).size(), 4096u);
}

// Each PurgeCase holds a list before and after and a description. One click must reach the list
// after, for every case.
TEST_F(SourceListTest, removeNonPictures_removesEveryLineThatIsNoPictureInOnePress)
{
    createAndStart();
    for (const PurgeCase& c : PurgeCases()) {
        setSourceList(c.before);
        click("removeNonPicturesButton");
        EXPECT_EQ(sourceList(), c.after) << c.what;
    }
}

TEST_F(SourceListTest, addPrefix_prefixesOnceAndLeavesTheListAloneTheSecondTime)
{
    createAndStart();
    // The list holds a line that starts with a single slash, an empty line, an https line and a
    // line that already has the prefix.
    setSourceList("/img.alicdn.com/a.jpg\r\n\r\nhttps://img.alicdn.com/b.jpg\r\nhttp://img.alicdn.com/c.jpg\r\n");

    click("addHttpPrefixButton");
    // The slash line becomes a full address and the empty line becomes "http:/". The https line
    // gets the prefix in front of it as well. The line that already had the prefix is kept as it
    // was.
    EXPECT_EQ(sourceList(), "http://img.alicdn.com/a.jpg\r\nhttp:/\r\nhttp:/https://img.alicdn.com/b.jpg\r\n"
                            "http://img.alicdn.com/c.jpg\r\n");

    // After the first press every line starts with the prefix, so a second press must leave the
    // document revision where it was: no edit at all.
    const int revision = find<SourceListEdit>("sourceList")->document()->revision();
    click("addHttpPrefixButton");
    EXPECT_EQ(find<SourceListEdit>("sourceList")->document()->revision(), revision);
}

TEST_F(SourceListTest, correctErrors_startsALineAtEveryHostAndTouchesNothingWithoutOne)
{
    createAndStart();
    setSourceList("see http://img.alicdn.com/a.jpghttp://img.alicdn.com/b.jpg\r\n");

    click("correctErrorsButton");
    EXPECT_EQ(sourceList(), "see http:/\r\n/img.alicdn.com/a.jpghttp:/\r\n/img.alicdn.com/b.jpg\r\n");

    setSourceList("http://other.host/a.jpg\r\nhttp://other.host/b.jpg");
    // When no line holds the picture host, the press must leave both the revision and the text as
    // they were.
    const int revision = find<SourceListEdit>("sourceList")->document()->revision();
    click("correctErrorsButton");
    EXPECT_EQ(find<SourceListEdit>("sourceList")->document()->revision(), revision);
    EXPECT_EQ(sourceList(), "http://other.host/a.jpg\r\nhttp://other.host/b.jpg");
}

TEST_F(SourceListTest, confirmChanges_copiesTheLinesAsReadAndShowsThePictureList)
{
    createAndStart();
    // The list holds a line that is not an address and an empty line. Both are copied as readLines
    // gives them, not dropped.
    setSourceList("http://img.alicdn.com/a.jpg\r\nhand edited\r\n\r\nhttp://img.alicdn.com/b.jpg");

    click("confirmChangesButton");

    const std::vector<std::string> expected{"http://img.alicdn.com/a.jpg", "hand edited", "",
                                            "http://img.alicdn.com/b.jpg"};
    EXPECT_EQ(pictureEntries(), expected);
    EXPECT_EQ(find<QTabWidget>("listTabs")->currentWidget(), find<QWidget>("pictureListTab"));

    // An empty source list empties the picture list. The tabs still switch to the picture list
    // when another tab (index 1) was showing.
    setSourceList("");
    find<QTabWidget>("listTabs")->setCurrentIndex(1);
    click("confirmChangesButton");
    EXPECT_TRUE(pictureEntries().empty());
    EXPECT_EQ(find<QTabWidget>("listTabs")->currentWidget(), find<QWidget>("pictureListTab"));
}

} // namespace
} // namespace pixtrawl::test
