// The line rules of the picture source list and the text helpers around them.
#include "extract/CodePage.h"
#include "extract/LineList.h"
#include "extract/TextFunctions.h"
#include "tests/support/ReplaceLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;
using namespace pixtrawl;

namespace {

// Uses lineAt, which gives at most a line's first 4096 bytes; these cases stay well below that.
std::vector<std::string> LinesOf(const LineList& list)
{
    std::vector<std::string> lines;
    for (std::ptrdiff_t i = 0; i < list.lineCount(); ++i)
        lines.push_back(list.lineAt(i));
    return lines;
}

struct LineCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
    std::string normalised;
};

// CR, LF and CRLF each end a line, and LF followed by CR counts as two ends. An open last line
// still counts, and the first NUL ends the whole text. Normalising writes every end as CRLF and
// closes an open last line, so "a\n\rb" gives a, "", b and "a\r\n\r\nb\r\n".
const std::vector<LineCase> LineCases = {
    {"twoLinesEndedByCrLf", "a\r\nb\r\n", {"a", "b"}, "a\r\nb\r\n"},
    {"twoLinesWithoutFinalEnd", "a\r\nb", {"a", "b"}, "a\r\nb\r\n"},
    {"oneLineThenTwoCrLf", "a\r\n\r\n", {"a", ""}, "a\r\n\r\n"},
    {"justOneCrLf", "\r\n", {""}, "\r\n"},
    {"empty", "", {}, ""},
    {"loneLfLoneCrAndOpenLast", "a\nb\rc", {"a", "b", "c"}, "a\r\nb\r\nc\r\n"},
    {"lfThenCrIsTwoEnds", "a\n\rb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
    {"crCrLf", "a\r\r\nb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
    {"nulEndsTheText", "a\r\nb\0c\r\nd"s, {"a", "b"}, "a\r\nb\r\n"},
    {"nulFirst", "\0abc"s, {}, ""},
    {"emptyLinesBetween", "a\n\n\nb", {"a", "", "", "b"}, "a\r\n\r\n\r\nb\r\n"},
};

class LineRules : public testing::TestWithParam<LineCase> {};

} // namespace

TEST_P(LineRules, splitsAndNormalisesByTheLineEndRules)
{
    const LineCase& c = GetParam();
    const LineList list(c.text);
    EXPECT_EQ(LinesOf(list), c.lines);
    EXPECT_EQ(NormaliseText(c.text), c.normalised);
    EXPECT_EQ(list.normalisedText(), c.normalised);
    // Normalising is idempotent, and the list gives back what it was given (up to a NUL).
    EXPECT_EQ(NormaliseText(c.normalised), c.normalised);
    // wholeText keeps each line's own end, so it equals the input only up to its first NUL.
    EXPECT_EQ(list.wholeText(), std::string(UpToNul(c.text)));
}

// Test names come from each case's name, so every name must be unique and a valid test name.
INSTANTIATE_TEST_SUITE_P(Texts, LineRules, testing::ValuesIn(LineCases),
                         [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(LineList, lineAtOutsideTheLinesIsEmpty)
{
    const LineList list("a\r\nb\r\n");
    // Negative indexes, indexes past the end and an empty list all read as an empty line.
    for (std::ptrdiff_t index : {-1, 2, 3, 1000})
        EXPECT_EQ(list.lineAt(index), "") << index;
    EXPECT_EQ(LineList().lineAt(0), "");
}

TEST(LineList, longLineReadsAsItsFirst4096BytesAndIsCutWhenWrittenBack)
{
    const std::string longLine(5000, 'x');
    LineList list(longLine + "\r\nshort");
    // lineAt cuts the 5000-byte line to 4096 bytes, while fullLine still holds all of it until the
    // line is written back.
    EXPECT_EQ(list.lineAt(0).size(), 4096u);
    EXPECT_EQ(list.fullLine(0).size(), 5000u);

    // Writing the line back as read stores its cut form; this is how the 4096-byte cap reaches the
    // stored text.
    test::ReplaceLine(list, 0, list.lineAt(0));
    EXPECT_EQ(list.fullLine(0).size(), 4096u);
    EXPECT_EQ(list.wholeText(), std::string(4096, 'x') + "\r\nshort");
}

TEST(LineList, replaceLineKeepsTheLineEndAndTheOtherLines)
{
    LineList list("a\nb\rc");
    test::ReplaceLine(list, 1, "BBB");
    // The replaced line keeps its LF, and the open last line stays open after its own replacement.
    EXPECT_EQ(list.wholeText(), "a\nBBB\rc");
    test::ReplaceLine(list, 2, "C");
    EXPECT_EQ(list.wholeText(), "a\nBBB\rC");
    const auto revision = list.revision();
    // Because the text is the same, the revision stays put; callers use a moved revision to tell
    // that the list changed.
    test::ReplaceLine(list, 0, "a"); // the same text changes nothing
    EXPECT_EQ(list.revision(), revision);
}

TEST(LineList, deleteLineRemovesTheLineWithItsEnd)
{
    struct Case {
        std::string text;
        std::ptrdiff_t index;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"a\r\nb", 1, "a\r\n"}, // last line without final end: one line is left
        {"a\r\nb\r\nc\r\n", 1, "a\r\nc\r\n"},
        {"a\nb\rc", 0, "b\rc"},
        {"a\r\nb", 2, "a\r\nb"}, // beyond the lines: nothing
        {"a\r\nb", -1, "a\r\nb"},
        {"", -1, ""}, // LineCount - 1 of an empty list
    };
    for (const Case& c : cases) {
        LineList list(c.text);
        list.deleteLine(c.index);
        EXPECT_EQ(list.wholeText(), c.after) << c.text << " @" << c.index;
    }
    // With "b" gone, "a\r\n" counts as one line, not as a line followed by an empty one.
    LineList list("a\r\nb");
    list.deleteLine(1);
    EXPECT_EQ(list.lineCount(), 1);
}

TEST(LineList, passReplaceAndWriteBackKeepLineEnds)
{
    // Replace stores the given text and WriteBack stores the line as read. The 5000-byte last line
    // therefore comes back cut to 4096 bytes, while every line end stays as it was.
    LineList list("a\nbb\r" + std::string(5000, 'z'));
    list.runPass([](std::string_view line, std::string& replacement) {
        if (line == "a") {
            replacement = "A";
            return PassAction::Replace;
        }
        return PassAction::WriteBack;
    });
    EXPECT_EQ(list.wholeText(), "A\nbb\r" + std::string(4096, 'z'));
}

TEST(TextFunctions, containsIsByteWiseAndCaseSensitive)
{
    struct Case {
        std::string text;
        std::string pattern;
        bool contained;
    };
    const std::vector<Case> cases = {
        {"abc", "", false},     {"", "", false},         {"abc", "abcd", false},         {"abc", "abc", true},
        {"xJPG", "jpg", false}, {"a\0b"s, "\0b"s, true}, {"\xB0_START", "_START", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Contains(c.text, c.pattern), c.contained) << c.text << " / " << c.pattern;
}

// ReplaceAll resumes behind each replacement, so inserted text is never searched again. For
// example, "aaaa" with "aa" replaced by "a" gives "aa", not "a".
TEST(TextFunctions, replaceAllReplacesLeftToRightWithoutRescanning)
{
    const CodePage utf8 = CodePage::utf8();
    struct Case {
        std::string text, pattern, replacement, result;
    };
    const std::vector<Case> cases = {
        {"a.jpgb.jpg", ".jpg", ".jpg\n", "a.jpg\nb.jpg\n"},
        {"/h/h/h", "/h", "\n/h", "\n/h\n/h\n/h"}, // exactly one LF before each occurrence
        {"aaaa", "aa", "a", "aa"},                // occurrences never overlap
        {"abc", "x", "y", "abc"},
        {"abc", "", "y", "abc"},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceAll(c.text, c.pattern, c.replacement, utf8), c.result) << c.text;
}

TEST(TextFunctions, replaceAllSkipsAPatternThatWouldBeginOnATrailByteInGbk)
{
    // The same bytes give different results under the two code pages; only GBK joins 0xB0 with the
    // byte that follows it.
    const CodePage gbk = CodePage::forName("GBK");
    const CodePage utf8 = CodePage::utf8();
    // 0xB0 0x5F is one GBK character whose trail byte is "_".
    EXPECT_EQ(ReplaceAll("\xB0_START", "_START", "_START\n", gbk), "\xB0_START");
    EXPECT_EQ(ReplaceAll("\xB0_START", "_START", "_START\n", utf8), "\xB0_START\n");
    // Two lead bytes in a row form one character, so "_" begins the next one.
    EXPECT_EQ(ReplaceAll("\xB0\xB0_END", "_END", "_END\n", gbk), "\xB0\xB0_END\n");
    // The search goes on behind the skipped place.
    EXPECT_EQ(ReplaceAll("\xB0_ENDx_END", "_END", "!", gbk), "\xB0_ENDx!");
    // A pattern that begins below 0x40 is never a trail byte.
    EXPECT_EQ(ReplaceAll("\xB0.jpg", ".jpg", "#", gbk), "\xB0#");
}
