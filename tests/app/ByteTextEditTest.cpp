// The 8-bit text edits on their own: a text too big for the edit's layout is kept
// beside it and reads back exactly as the edit would give it, with only its
// beginning shown.
#include "widgets/CodeAreaEdit.h"
#include "widgets/DocumentText.h"
#include "widgets/SourceListEdit.h"

#include "extract/CodePage.h"
#include "extract/CrLfRoundTrip.h"
#include "tests/support/ReplaceLine.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace pixtrawl::test {
namespace {

// Limits small enough that a few characters are a "big" text.
constexpr CodeAreaEdit::Limits Tiny{.text = 12, .line = 6, .shownLines = 3, .shownLineLength = 4};

// One parameter of the same-text test: name becomes the instantiation's suffix, codePage is passed
// to CodePage::forName, and bytes is what both edits are given.
struct TextCase {
    const char* name;
    const char* codePage;
    std::string bytes;
};

class CodeAreaSameTextTest : public ::testing::TestWithParam<TextCase> {};

// Whether the edit holds a text or keeps it aside must not change a byte of it.
TEST_P(CodeAreaSameTextTest, keptTextReadsBackAsTheEditWouldGiveIt)
{
    const CodePage codePage = CodePage::forName(GetParam().codePage);
    CodeAreaEdit held(codePage);
    // Same code page, only the limits differ: every case below is past Tiny's 12 characters, so
    // this edit keeps its text aside while the one with default limits holds it.
    CodeAreaEdit kept(codePage, nullptr, Tiny);

    held.setBytes(GetParam().bytes);
    kept.setBytes(GetParam().bytes);

    EXPECT_FALSE(held.keepsTextAside());
    EXPECT_TRUE(kept.keepsTextAside());
    // The held edit is the reference, not the input, so whatever the conversion does to line ends,
    // NULs or unreadable bytes must come out the same on both sides.
    EXPECT_EQ(kept.bytes(), held.bytes());
    std::string lent;
    // readBytes hands the kept bytes to a callback as a string_view; copying them inside the
    // callback checks that this route agrees with bytes() too.
    kept.readBytes([&lent](std::string_view bytes) { lent = bytes; });
    EXPECT_EQ(lent, held.bytes());
}

// Each case aims at one conversion rule, as its name says; the last one is a single line far past
// Tiny's line limit. The name generator makes each case's name the test suffix, e.g.
// .../everyLineEnd.
INSTANTIATE_TEST_SUITE_P(
    LineEndsAndOddCharacters, CodeAreaSameTextTest,
    ::testing::Values(TextCase{"everyLineEnd", "UTF-8", "first line\r\nsecond\rthird\nfourth\n\r\r\n"},
                      TextCase{"textUpToNul", "UTF-8", std::string("before the nul\0after it", 23)},
                      TextCase{"separatorsAndFrameMarks", "UTF-8",
                               "line\xE2\x80\xA8sep\xE2\x80\xA9para\xEF\xB7\x90"
                               "frame\xEF\xB7\x91"
                               "end, tab\there"},
                      TextCase{"noBreakSpaceAndBadUtf8", "UTF-8",
                               "a\xC2\xA0"
                               "b \xFF\xFE broken \xE4\xB8 end of text"},
                      TextCase{"gbkWithBadBytes", "GBK", "\xD6\xD0\xCE\xC4 text \x81\x20 \xFF tail\r\nnext line here"},
                      TextCase{"longSingleLine", "GBK", std::string(100, 'x')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CodeAreaLength, countsAsciiTextAsItsBytesWithEveryLineEndAsCrLfAndOtherCharactersOnceEach)
{
    const CodePage gbk = CodePage::forName("GBK");
    struct Case {
        std::string bytes;
        std::size_t length;
    };
    // Worked counts: "a\r\nb\nc\rd" is 4 letters plus 3 line ends of 2 each, 4 + 6 = 10; "ends
    // with a line end" is 20 bytes plus 2; the GBK case is 2 characters + 2 + 2 letters = 6.
    const Case cases[] = {
        {"", 0},
        {"12345", 5},
        {"a\r\nb\nc\rd", 10},
        {"ends with a line end\r\n", 22},
        {"\r\n\r\n", 4},
        {"\xD6\xD0\xCE\xC4\r\nab", 6}, // two Chinese characters, one line end, two letters
    };
    for (const Case& c : cases) {
        // Puts the case's bytes into any failure message from this round.
        SCOPED_TRACE(c.bytes);
        // Default limits, so even the 22-byte case stays held and is counted by characters.
        CodeAreaEdit held(gbk);
        CodeAreaEdit kept(gbk, nullptr, Tiny);
        held.setBytes(c.bytes);
        // Each round also refills a kept edit with 200 bytes, so the byte count of a kept text is
        // checked beside every held case.
        kept.setBytes(std::string(200, 'k'));

        EXPECT_EQ(held.lengthWithCrLf(), c.length);
        EXPECT_EQ(kept.lengthWithCrLf(), 200u); // a text kept aside is counted in bytes
    }
}

class CodeAreaKeptTest : public ::testing::Test {
protected:
    // Declared before m_edit on purpose: members are built in declaration order, and the edit is
    // given this code page in its constructor.
    CodePage m_codePage = CodePage::utf8();
    CodeAreaEdit m_edit{m_codePage, nullptr, Tiny};

    // The laid-out document's plain text, blocks joined by \n; for a kept text that is only its
    // shown beginning.
    QString shown() const { return m_edit.document()->toPlainText(); }
    void selectAll() { m_edit.selectAll(); }
};

TEST_F(CodeAreaKeptTest, showsOnlyTheBeginningUnderANoticeAndCannotBeEdited)
{
    m_edit.show();
    m_edit.setBytes("abcdefgh\r\n12\r\nxyz\r\nnot shown");

    // Tiny allows 3 shown lines of 4 characters: "abcdefgh" is cut to "abcd", "12" and "xyz" fit,
    // and the fourth line is not laid out at all.
    EXPECT_EQ(shown(), QStringLiteral("abcd\n12\nxyz"));
    EXPECT_TRUE(m_edit.isReadOnly());
    auto* notice = m_edit.findChild<QLabel*>(QStringLiteral("keptTextNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    // The notice is expected to carry the text's size: 8+2 + 2+2 + 3+2 + 9 = 28 bytes.
    EXPECT_TRUE(notice->text().contains(QStringLiteral("28"))) << notice->text().toStdString();

    // Typing into the read-only edit must leave the kept bytes untouched.
    QTest::keyClicks(&m_edit, QStringLiteral("typed"));
    EXPECT_EQ(m_edit.bytes(), "abcdefgh\r\n12\r\nxyz\r\nnot shown");
}

TEST_F(CodeAreaKeptTest, insertedTextGoesOnTheEnd_unlessAllIsSelected)
{
    m_edit.setBytes("0123456789abcdef");

    // On a kept text an insert lands on the end wherever the cursor is, and its \n reads back as
    // \r\n.
    m_edit.insertAtSelection(QStringLiteral("+tail\n"));
    EXPECT_EQ(m_edit.bytes(), "0123456789abcdef+tail\r\n");

    // Replacing everything with 5 bytes brings the text within Tiny, so the edit holds it again
    // and is writable.
    selectAll();
    m_edit.insertAtSelection(QStringLiteral("small"));
    EXPECT_FALSE(m_edit.keepsTextAside());
    EXPECT_FALSE(m_edit.isReadOnly());
    EXPECT_EQ(m_edit.bytes(), "small");
}

TEST_F(CodeAreaKeptTest, aPasteThatOutgrowsTheEdit_keepsTheWholeTextWithTheSelectionReplaced)
{
    // Wider limits than Tiny so the 10-byte text starts held; the result "<p>a much longer
    // insert</p>" is one line of 27 bytes, past the line limit of 20.
    CodeAreaEdit edit(m_codePage, nullptr, {.text = 100, .line = 20});
    edit.setBytes("<p>OLD</p>");
    ASSERT_FALSE(edit.keepsTextAside());
    QTextCursor cursor = edit.textCursor();
    // Positions 3 to 6 select "OLD" between the tags.
    cursor.setPosition(3);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);

    edit.insertAtSelection(QStringLiteral("a much longer insert"));

    EXPECT_TRUE(edit.keepsTextAside());
    EXPECT_EQ(edit.bytes(), "<p>a much longer insert</p>");
}

TEST_F(CodeAreaKeptTest, copyingAllOfAKeptText_copiesTheWholeText)
{
    m_edit.setBytes("abcdefgh\r\n12\r\nxyz\r\nnot shown");
    // Ctrl+A then Ctrl+C on a kept text must copy all 28 bytes, with each \r\n given as \n, not
    // only the shown lines.
    QTest::keyClick(&m_edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&m_edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abcdefgh\n12\nxyz\nnot shown"));

    // A piece of the shown beginning copies as shown.
    QTextCursor cursor = m_edit.textCursor();
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    m_edit.setTextCursor(cursor);
    m_edit.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abc"));
}

TEST_F(CodeAreaKeptTest, deletingEverythingOrClearing_givesBackAnEmptyEditableArea)
{
    m_edit.setBytes("0123456789abcdef");
    // Select-all then Delete on a kept text empties it and makes it writable again.
    QTest::keyClick(&m_edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&m_edit, Qt::Key_Delete);
    EXPECT_EQ(m_edit.bytes(), "");
    EXPECT_FALSE(m_edit.isReadOnly());

    m_edit.setBytes("0123456789abcdef");
    // clear() must leave kept mode too, so what is typed afterwards goes into the edit's own text.
    m_edit.clear();
    EXPECT_EQ(m_edit.bytes(), "");
    EXPECT_FALSE(m_edit.keepsTextAside());
    QTest::keyClicks(&m_edit, QStringLiteral("typed"));
    EXPECT_EQ(m_edit.bytes(), "typed");
}

TEST_F(CodeAreaKeptTest, keyboardPasteOfABigText_isKeptAside_andAKeptTextTakesPastesOnItsEnd)
{
    auto* offered = new QMimeData;
    // 17 characters before the NUL, past Tiny's 12, so this paste alone puts the edit in kept
    // mode; the expected bytes stop at the NUL.
    offered->setText(QStringLiteral("a big text pasted") + QChar(0) + QStringLiteral("behind a nul"));
    QApplication::clipboard()->setMimeData(offered);

    QTest::keyClick(&m_edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(m_edit.keepsTextAside());
    EXPECT_EQ(m_edit.bytes(), "a big text pasted");

    // A 3-byte paste into a kept text goes on its end, like any insert.
    QApplication::clipboard()->setText(QStringLiteral("+ab"));
    QTest::keyClick(&m_edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_edit.bytes(), "a big text pasted+ab");
}

TEST_F(CodeAreaKeptTest, keyboardPasteOfASmallText_isTheEditsOwn)
{
    // "ab\ncd" is within Tiny, so the edit holds it and its \n reads back as \r\n.
    QApplication::clipboard()->setText(QStringLiteral("ab\ncd"));
    QTest::keyClick(&m_edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(m_edit.keepsTextAside());
    EXPECT_EQ(m_edit.bytes(), "ab\r\ncd");
}

// Each way into and out of the kept mode, from either mode: {editable, kept} ×
// {small or big text set, small or big insert, insert over select-all, Delete of
// all, a bare clear} → the mode after it and the bytes it reads back.
TEST(ByteTextEditModeTest, everyChange_leavesTheEditInTheRightModeWithTheRightBytes)
{
    const std::string editable = "abc";          // within Tiny
    const std::string kept = "0123456789abcdef"; // past Tiny's 12 characters
    using Action = std::function<void(CodeAreaEdit&)>;
    const Action setSmall = [](CodeAreaEdit& edit) { edit.setBytes("xy"); };
    const Action setBig = [](CodeAreaEdit& edit) { edit.setBytes("ABCDEFGHIJKLM"); };
    const Action insertSmall = [](CodeAreaEdit& edit) { edit.insertAtSelection(QStringLiteral("+t")); };
    const Action insertBig = [](CodeAreaEdit& edit) { edit.insertAtSelection(QStringLiteral("0123456789")); };
    const Action offerBig = [](CodeAreaEdit& edit) { edit.insertOffered(QStringLiteral("0123456789")); };
    const Action overAll = [](CodeAreaEdit& edit) {
        edit.selectAll();
        edit.insertAtSelection(QStringLiteral("small"));
    };
    const Action bigOverAll = [](CodeAreaEdit& edit) {
        edit.selectAll();
        edit.insertOffered(QStringLiteral("ABCDEFGHIJKLM"));
    };
    const Action deleteAll = [](CodeAreaEdit& edit) {
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
    };
    const Action bareClear = [](CodeAreaEdit& edit) { edit.clear(); };
    // start and action are references to the locals above, so a row's start can be told apart by
    // address: the kept string or the editable one.
    struct Transition {
        const char* name;
        const std::string& start;
        const Action& action;
        bool keptAfter;
        std::string bytesAfter;
    };
    // Worked row: the cursor is moved to the end first, so "editable, big insert" appends to "abc"
    // and gives 13 bytes, one past Tiny, which switches to kept mode; "editable, small insert"
    // gives 5 and stays held.
    const Transition transitions[] = {
        {"editable, small set", editable, setSmall, false, "xy"},
        {"kept, small set", kept, setSmall, false, "xy"},
        {"editable, big set", editable, setBig, true, "ABCDEFGHIJKLM"},
        {"kept, big set", kept, setBig, true, "ABCDEFGHIJKLM"},
        {"editable, small insert", editable, insertSmall, false, "abc+t"},
        {"kept, small insert", kept, insertSmall, true, kept + "+t"},
        {"editable, big insert", editable, insertBig, true, "abc0123456789"},
        {"kept, big insert", kept, insertBig, true, kept + "0123456789"},
        {"editable, big offered", editable, offerBig, true, "abc0123456789"},
        {"kept, big offered", kept, offerBig, true, kept + "0123456789"},
        {"editable, insert over all", editable, overAll, false, "small"},
        {"kept, insert over all", kept, overAll, false, "small"},
        {"editable, big offered over all", editable, bigOverAll, true, "ABCDEFGHIJKLM"},
        {"kept, big offered over all", kept, bigOverAll, true, "ABCDEFGHIJKLM"},
        {"editable, Delete of all", editable, deleteAll, false, ""},
        {"kept, Delete of all", kept, deleteAll, false, ""},
        {"editable, clear", editable, bareClear, false, ""},
        {"kept, clear", kept, bareClear, false, ""},
    };
    const CodePage codePage = CodePage::utf8();
    for (const Transition& transition : transitions) {
        // A fresh edit per row, so no row sees another's state.
        CodeAreaEdit edit(codePage, nullptr, Tiny);
        edit.setBytes(transition.start);
        // Moving to the end makes an insert into a held text append, the same place a kept text
        // puts it, so both modes expect the same bytes.
        edit.moveCursor(QTextCursor::End);
        // Checks the starting mode first, so a failure after the action is due to the action.
        ASSERT_EQ(edit.keepsTextAside(), &transition.start == &kept) << transition.name;

        transition.action(edit);

        EXPECT_EQ(edit.keepsTextAside(), transition.keptAfter) << transition.name;
        // Read-only and kept mode are expected to go together in every row.
        EXPECT_EQ(edit.isReadOnly(), transition.keptAfter) << transition.name;
        EXPECT_EQ(edit.bytes(), transition.bytesAfter) << transition.name;
        auto* notice = edit.findChild<QLabel*>(QStringLiteral("keptTextNotice"));
        // The notice is found by object name and must be hidden exactly when the text is held.
        EXPECT_EQ(notice->isHidden(), !transition.keptAfter) << transition.name;
    }
}

TEST(CodeAreaLimitsTest, aPageOfUsualSizeStaysInTheEdit_aLongLineOrAHugePageIsKeptAside)
{
    const CodePage codePage = CodePage::utf8();
    CodeAreaEdit edit(codePage);
    const std::string line(200, 'x');
    std::string page;
    // Lines of 202 bytes until the page reaches 1 MiB: large, yet every line short, and it is
    // expected to stay held under the default limits.
    while (page.size() < (1u << 20))
        page += line + "\r\n";

    edit.setBytes(page);
    EXPECT_FALSE(edit.keepsTextAside());

    // 300 << 10 is 307,200 bytes on a single line, expected to pass the default line limit.
    edit.setBytes(std::string(300 << 10, 'x'));
    EXPECT_TRUE(edit.keepsTextAside());

    std::string huge;
    // About 5 MiB of the same short lines, expected to pass the default text limit by size alone.
    while (huge.size() < (5u << 20))
        huge += line + "\r\n";
    edit.setBytes(huge);
    EXPECT_TRUE(edit.keepsTextAside());
    EXPECT_EQ(edit.bytes(), huge);
    // Only a beginning is laid out: at most 500 blocks, though bytes() still returns every line.
    EXPECT_LE(edit.document()->blockCount(), 500);
}

TEST(SourceListKeptTest, linesReadFromAndWrittenBackToTheKeptList)
{
    const CodePage codePage = CodePage::utf8();
    SourceListEdit list(codePage, nullptr, Tiny);
    // 46 bytes in three lines, past Tiny, so the list is kept aside from the start.
    list.setBytes("http://a/0.jpg\r\nhttp://a/1.gif\r\nhttp://a/2.png");
    ASSERT_TRUE(list.keepsTextAside());

    LineList lines = list.readLines();
    EXPECT_EQ(lines.lineCount(), 3);
    EXPECT_EQ(lines.lineAt(1), "http://a/1.gif");
    // The revision as read is handed back to writeLines together with the edited lines.
    std::uint64_t read = lines.revision();
    lines.deleteLine(0);
    test::ReplaceLine(lines, 1, "http://b/3.jpg");
    list.writeLines(lines, read);
    EXPECT_EQ(list.bytes(), "http://a/1.gif\r\nhttp://b/3.jpg");

    // A list that shrinks back within the limits is an editable list again.
    lines = list.readLines();
    read = lines.revision();
    lines.deleteLine(1);
    test::ReplaceLine(lines, 0, "x");
    list.writeLines(lines, read);
    EXPECT_FALSE(list.keepsTextAside());
    EXPECT_FALSE(list.isReadOnly());
    EXPECT_EQ(list.bytes(), "x\r\n"); // the line end of a deleted last line stays, as ever
}

// Bytes that meet every rule of the conversion: line ends of each kind, NUL, double-
// byte characters of both pages, bytes neither page can read, and plain ASCII.
std::string MixedBytes(std::mt19937& random, std::size_t length)
{
    // Pieces are drawn at random and appended whole until length is reached, so a text can run
    // past length by up to 20 bytes, the img tag being 21 bytes long.
    static const std::vector<std::string> pieces = {"\r",
                                                    "\n",
                                                    "\r\n",
                                                    "a",
                                                    "<img src=\"//x/1.jpg\">",
                                                    " ",
                                                    "\t",
                                                    "\xD6\xD0",
                                                    "\xCE\xC4",
                                                    "\x81\x40",
                                                    "\x81",
                                                    "\xFF",
                                                    "\xE4\xB8\xAD",
                                                    "\x81\x30\x81\x30", // GB18030: digits inside a character
                                                    "\x95\x32\x82\x36",
                                                    "\xE2\x80\xA8",
                                                    "\xEF\xB7\x90",
                                                    "\xC2\xA0",
                                                    "?",
                                                    std::string(1, '\0')};
    std::string bytes;
    while (bytes.size() < length)
        bytes += pieces[random() % pieces.size()];
    return bytes;
}

// What the edits keep aside is what their documents would give back: the round trip
// worked out on the bytes agrees with the one through a document.
TEST(DocumentTextTest, documentGivesBackWhatTheByteRoundTripGives)
{
    // A fixed seed gives every run the same 1,000 texts (5 pages × 200 rounds), so a failure
    // repeats at the same round.
    std::mt19937 random(20261215);
    for (const char* name : {"UTF-8", "GBK", "GB18030", "SHIFT_JIS", "CP1258"}) {
        const CodePage codePage = CodePage::forName(name);
        for (int round = 0; round < 200; ++round) {
            // random() % 120 + 1 gives lengths from 1 to 120.
            std::string bytes = MixedBytes(random, 1 + random() % 120);
            if (round % 2 == 0)
                std::erase(bytes, '\0'); // half of them whole, half cut at a NUL
            // The route through a document: bytes to document text and back, with the same code
            // page both ways.
            const std::string whole = DocumentText::fromText(DocumentText::forDocument(bytes, codePage), codePage);
            // CrLfRoundTrip works on the bytes alone; it has to match the document route for every
            // page and round.
            ASSERT_EQ(CrLfRoundTrip::of(bytes, codePage), whole) << name << " round " << round;
        }
    }
}

} // namespace
} // namespace pixtrawl::test
