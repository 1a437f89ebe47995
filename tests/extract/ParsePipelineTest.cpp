// The parse command's core: scanner, split steps, clean-up passes, copy into the picture list.
#include "extract/BuildSettings.h"
#include "extract/CodePage.h"
#include "extract/ExtractionMode.h"
#include "extract/LineList.h"
#include "extract/ParsePipeline.h"
#include "extract/ParsedLists.h"
#include "extract/PictureList.h"
#include "extract/SourceSteps.h"
#include "extract/SplitRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;
using namespace pixtrawl;
using Entries = std::vector<std::string>;

namespace {

// The default filter is the picture host behind one slash. The scanner keeps only the second slash
// of each "//", so scanned lines begin "/host".
const std::string Host = "/" + std::string(PictureHost);

// What one parse run leaves behind: the picture entries, the source list's whole text, and whether
// the end message is due for that code.
struct ParseOutcome {
    Entries entries;
    std::string source;
    bool endMessage;
};

// The parse command as the window runs it, into both lists.
void RunParse(std::string_view code, const ParseSettings& settings, const CodePage& codePage, LineList& source,
              PictureList& pictures)
{
    // The steps fill both caller-held lists through ParsedLists, so the source and picture lists
    // hold the result once RunSourceSteps returns.
    ParsedLists lists(source, pictures);
    RunSourceSteps(code, settings, codePage, lists);
}

// Runs one parse into fresh lists. The picture host stays fixed while the filter and code page
// vary per test. EndMessageDue is asked of the code alone, not of the lists.
ParseOutcome Parse(std::string_view code, const std::string& hostFilter = Host,
                   const CodePage& codePage = CodePage::utf8())
{
    LineList source;
    PictureList pictures;
    RunParse(code, ParseSettings{hostFilter, std::string(PictureHost)}, codePage, source, pictures);
    return {pictures.entries(), source.wholeText(), EndMessageDue(code)};
}

// The closing double quote matters: the scanner ends a capture only at a double quote.
std::string Img(std::string_view src) { return "<img src=\"" + std::string(src) + "\">"; }

} // namespace

// Scanner rules: a capture starts after "//", keeping the second slash, and runs to the next
// double quote. A "//" inside a capture starts nothing. The last two bytes are never examined. So
// "\"//a\"//b\"" gives "/a/": the second capture holds only "/", because "b\"" are the last two
// bytes.
TEST(ScanAddresses, collectsWhatFollowsADoubleSlashUpToTheNextQuote)
{
    struct Case {
        const char* what;
        std::string text, result;
    };
    const std::vector<Case> cases = {
        {"empty", "", ""},
        {"two bytes", "//", ""},
        {"pair at the last visited place captures nothing", "//a", ""},
        {"plain source", "src=\"//h/p.jpg\" x", "/h/p.jpg"},
        {"scheme in front is lost", "src=\"https://h/p.jpg\" x", "/h/p.jpg"},
        {"single quotes run on to the next double quote", "'//h/a.jpg' alt=\"y\"zz", "/h/a.jpg' alt="},
        {"open capture lacks the last two bytes", "x//abcdef", "/abcd"},
        {"last two bytes never taken", "\"//a\"//b\"", "/a/"},
        {"a pair inside a capture starts nothing", "//a//b\"..", "/a//b"},
        {"three slashes", "///x\"..", "//x"},
        {"captures follow one another", "\"//a\" \"//b\" ..", "/a/b"},
        {"line ends and blanks are captured", "//a b\r\nc\"..", "/a b\r\nc"},
        {"no double slash", "<p>a/b/c</p>", ""},
        {"nul is captured like any byte", "//a\0b\"..."s, "/a\0b"s},
    };
    // The copying and in-place forms must agree byte for byte, NUL included.
    for (const Case& c : cases) {
        EXPECT_EQ(ScanAddresses(c.text), c.result) << c.what;
        std::string inPlace = c.text;
        ScanAddressesInPlace(inPlace);
        EXPECT_EQ(inPlace, c.result) << c.what << " (in place)";
    }
}

// Empty code is the one case here that raises the end message. The next test shows that non-empty
// code without addresses does not.
TEST(ParsePipeline, emptyCodeAreaGivesEmptyListsAndTheEndMessage)
{
    const ParseOutcome outcome = Parse("");
    EXPECT_TRUE(outcome.entries.empty());
    EXPECT_EQ(outcome.source, "");
    EXPECT_TRUE(outcome.endMessage);
}

// The mode's own instruction lines, left in the code area, must give no addresses and no message.
TEST(ParsePipeline, codeWithoutAddressesGivesEmptyListsWithoutMessage)
{
    std::string instructions;
    // Lines are joined with \r\n, as the code area would hold them.
    for (std::string_view line : InstructionLinesFor(ExtractionMode::Custom))
        instructions += std::string(line) + "\r\n";
    for (const std::string& code : {"a"s, "ab"s, "<p>no/addresses/here</p>"s, instructions}) {
        const ParseOutcome outcome = Parse(code);
        EXPECT_TRUE(outcome.entries.empty()) << code;
        EXPECT_EQ(outcome.source, "") << code;
        EXPECT_FALSE(outcome.endMessage) << code;
    }
}

TEST(ParsePipeline, turnsPictureSourcesIntoAddresses)
{
    struct Case {
        const char* what;
        std::string code;
        Entries entries;
    };
    // After splitting, the last line is always deleted, since it is the text after the final split
    // pattern. An address with no pattern at its end is lost with it. A scheme in front becomes
    // "http:" because the scanner drops it. Lines on other hosts, and paths under /tps, are
    // removed.
    const std::vector<Case> cases = {
        {"one jpg", Img("//img.alicdn.com/imgextra/i1/a.jpg"), {"http://img.alicdn.com/imgextra/i1/a.jpg"}},
        {"scheme in front",
         Img("https://img.alicdn.com/imgextra/i1/a.jpg"),
         {"http://img.alicdn.com/imgextra/i1/a.jpg"}},
        {"png keeps its ending", Img("//img.alicdn.com/b.png"), {"http://img.alicdn.com/b.png"}},
        {"no split pattern at the end: the last line goes", Img("//img.alicdn.com/c.webp"), {}},
        {"a real last line goes with it",
         Img("//img.alicdn.com/a.jpg") + Img("//img.alicdn.com/b.webp"),
         {"http://img.alicdn.com/a.jpg"}},
        {"pattern inside a name cuts the address",
         Img("//img.alicdn.com/a.jpg_400x400.jpg"),
         {"http://img.alicdn.com/a.jpg"}},
        {"single quotes", "<img src='//img.alicdn.com/a.jpg'><p class=\"x\">", {"http://img.alicdn.com/a.jpg"}},
        {"other hosts are dropped",
         Img("//img.alicdn.com/a.gif") + Img("//other.com/x.jpg"),
         {"http://img.alicdn.com/a.gif"}},
        {"the line that moves up behind a deleted first line is examined too",
         Img("//other.com/x.jpg") + Img("//img.alicdn.com/a.gif"),
         {"http://img.alicdn.com/a.gif"}},
        {"_START and _END end lines",
         Img("//img.alicdn.com/a_START") + Img("//img.alicdn.com/b_END") + Img("//img.alicdn.com/c.jpg"),
         {"http://img.alicdn.com/a_START", "http://img.alicdn.com/b_END", "http://img.alicdn.com/c.jpg"}},
        {"host paths under /tps go",
         Img("//img.alicdn.com/tps/x.png") + Img("//img.alicdn.com/a.jpg"),
         {"http://img.alicdn.com/a.jpg"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.code).entries, c.entries) << c.what;
}

// Deleting a line moves the next one up to the same index. A pass that stepped on after a deletion
// would skip that line, so runs of two or more dropped lines between kept ones expose it.
TEST(ParsePipeline, everyPassExaminesEveryLine_noRunOfDroppedLinesGetsThrough)
{
    struct Case {
        const char* what;
        std::string code;
    };
    // Placeholder picture address on the picture host that the placeholder pass removes.
    const std::string placeholder = "//img.alicdn.com/tps/i4/T10B2IXb4cXXcHmcPq-85-85.gif";
    const std::vector<Case> cases = {
        {"other hosts in a row", "<a href=\"//x.com/b.jpg\"><a href=\"//y.com/c.jpg\"><a href=\"//z.com/d.jpg\">"},
        {"placeholders in a row", Img(placeholder) + Img(placeholder) + Img(placeholder)},
        {"marked paths in a row",
         Img("//img.alicdn.com/tps/a.jpg") + Img("//img.alicdn.com/tps/b.jpg") + Img("//img.alicdn.com/tps/c.jpg")},
        {"all three kinds in turn",
         Img("//x.com/b.jpg") + Img(placeholder) + Img("//img.alicdn.com/tps/a.jpg") + Img("//y.com/c.jpg")},
    };
    for (const Case& c : cases) {
        // Kept addresses bracket each run. "e.png" is split off at its pattern, so the leftover
        // after it becomes the deleted last line, not the address.
        const ParseOutcome outcome = Parse(Img("//img.alicdn.com/a.jpg") + c.code + Img("//img.alicdn.com/e.png"));
        EXPECT_EQ(outcome.entries, (Entries{"http://img.alicdn.com/a.jpg", "http://img.alicdn.com/e.png"})) << c.what;
        // The source list holds exactly what the picture list shows.
        EXPECT_EQ(outcome.source, "http://img.alicdn.com/a.jpg\r\nhttp://img.alicdn.com/e.png\r\n") << c.what;
    }
}

// PlaceholderPass is keyed to the picture host, not to the filter, so it still runs when the
// filter is "/gd".
TEST(ParsePipeline, placeholderPictureIsDroppedInEveryMode)
{
    const std::string code = Img("//gd1.alicdn.com/a.jpg") +
                             Img("//img.alicdn.com/tps/i4/T10B2IXb4cXXcHmcPq-85-85.gif") +
                             Img("//gd2.alicdn.com/b.jpg");
    EXPECT_EQ(Parse(code, "/gd").entries, (Entries{"http://gd1.alicdn.com/a.jpg", "http://gd2.alicdn.com/b.jpg"}));
}

TEST(ParsePipeline, hostFilterDecidesWhatStays)
{
    const std::string code =
        Img("//img.alicdn.com/a.jpg") + Img("//gdp.alicdn.com/shop.png") + Img("//gd3.alicdn.com/main.jpg");
    // The empty line left between the first address and the next filter match goes
    // with the first address.
    EXPECT_EQ(Parse(code, "/gdp.alicdn.com").entries, (Entries{"http://gdp.alicdn.com/shop.png"}));
    // A shorter filter keeps every line that carries it: "/gd" matches both the gdp and gd3 hosts,
    // but not img.
    EXPECT_EQ(Parse(code, "/gd").entries,
              (Entries{"http://gdp.alicdn.com/shop.png", "http://gd3.alicdn.com/main.jpg"}));
    // An empty filter is never contained: every line fails the host test.
    EXPECT_EQ(Parse(code, "").entries, Entries{});
}

// Under GBK, 0xB0 is a lead byte, so the "_" after it is part of a two-byte character. "_START"
// therefore starts no split there. Under UTF-8 the same bytes are split after "_START".
TEST(ParsePipeline, splitPatternBehindAGbkLeadByteIsNoSplitPlace)
{
    const std::string code = Img("//img.alicdn.com/a\xB0_START/b.jpg");
    EXPECT_EQ(Parse(code, Host, CodePage::forName("GBK")).entries,
              (Entries{"http://img.alicdn.com/a\xB0_START/b.jpg"}));
    EXPECT_EQ(Parse(code, Host, CodePage::utf8()).entries, (Entries{"http://img.alicdn.com/a\xB0_START"}));
}

// Between runs the picture list is cleared and the source text is replaced by hand. The second
// result must match the first, so nothing left in the source list carries into a new run.
TEST(ParsePipeline, rerunOnTheSameCodeGivesTheSameResult)
{
    const std::string code = Img("//img.alicdn.com/a.jpg") + Img("//x.com/b.png") + Img("//img.alicdn.com/c.gif");
    LineList source;
    PictureList pictures;
    const ParseSettings settings{Host, std::string(PictureHost)};
    RunParse(code, settings, CodePage::utf8(), source, pictures);
    const Entries first = pictures.entries();
    pictures.clearEntries();
    source.setWholeText("hand edited\r\n");
    RunParse(code, settings, CodePage::utf8(), source, pictures);
    EXPECT_EQ(pictures.entries(), first);
}

// The parse result built in one walk against the same steps run one after another on
// the whole list: the same lines, the same line ends.
TEST(ParsePipeline, oneWalkGivesWhatTheStepsGiveOneByOne)
{
    // At over 5,000 bytes, this path is longer than the 4,096 bytes a picture entry keeps (see the
    // CopyToPictureList test).
    const std::string longPath = "//img.alicdn.com/" + std::string(5000, 'p') + ".jpg\"";
    const std::vector<std::string> codes = {
        "",
        Img("//img.alicdn.com/a.jpg") + Img("//x.com/b.png") + Img("//x.com/c.png") + Img("//img.alicdn.com/d.gif"),
        // no split pattern: the collected text keeps its own line ends
        "\"//img.alicdn.com/a\r\nb\rc\nd\"..",
        // a pattern at a line's end leaves an empty line; the filter at a line's start one before it
        "\"//img.alicdn.com/a.jpg\r\n/img.alicdn.com/b.png\n\"..",
        // split patterns run into each other and into the filter
        "\"//img.alicdn.com/a.jpg.gif.png_START_END.jpg/img.alicdn.com/img.alicdn.com\"..",
        // the filter reaches across a place that an earlier step cut
        Img("//img.alicdn.com/x.jpg/img.alicdn.com/y.jpg"),
        // the placeholder, the path mark, and the lines that move up behind them
        Img("//img.alicdn.com/tps/i4/T10B2IXb4cXXcHmcPq-85-85.gif") + Img("//img.alicdn.com/tps/a.jpg") +
            Img("//img.alicdn.com/tps/b.jpg") + Img("//img.alicdn.com/c.jpg"),
        // a line over 4,096 bytes, prefixed and cut
        longPath + longPath,
        // GBK: patterns behind lead bytes are no split places, yet they count as contained
        Img("//img.alicdn.com/a\xB0_START/b\xB0.jpg\xB0_END/\xB0\xB0.gif\x81\x81\x81_END/c.png"),
        Img("//img.alicdn.com/\xC4\xE3.jpg\xB0/img.alicdn.com/z.png"),
        // the last step that sets the text finds its pattern only inside a character
        "\"//a.gif/b.gif/c.gif\xB0_END\"..",
        // the text ends with an open capture; a NUL ends the collected text
        "\"//img.alicdn.com/a.jpg\" //img.alicdn.com/b.jpg\0/img.alicdn.com/c.jpg\"..."s,
    };
    // The filters include edge cases: an empty filter, one spanning two names ("g/im"), one equal
    // to a split pattern (".jpg"), a lone GBK lead byte, and one holding a line break.
    const std::vector<std::string> filters = {Host, "/gd", "", "g/im", ".jpg", "\xB0", "a\rb"};
    for (const CodePage& codePage : {CodePage::utf8(), CodePage::forName("GBK")}) {
        for (const std::string& filter : filters) {
            const ParseSettings settings{filter, std::string(PictureHost)};
            for (const std::string& code : codes) {
                // The walked list starts with stale text that the run must replace entirely.
                LineList walked("left over\r\n");
                PictureList pictures;
                RunParse(code, settings, codePage, walked, pictures);

                // Reference order: scan, split on every rule, add the prefix, drop the last line,
                // then the placeholder, host and path passes. The single walk must give the same
                // text and line ends.
                LineList stepped;
                stepped.setWholeText(ScanAddresses(code));
                SplitAll(stepped, filter, codePage);
                PrefixPass(stepped);
                // Drops the text after the final split pattern, as the walk does.
                stepped.deleteLine(stepped.lineCount() - 1);
                PlaceholderPass(stepped, settings.pictureHost);
                HostPass(stepped, filter);
                PathPass(stepped, filter);
                EXPECT_EQ(walked.wholeText(), stepped.wholeText())
                    << codePage.name() << " filter " << filter << " code " << code.substr(0, 80);
            }
        }
    }
}

// SplitStep returns whether the pattern occurs. Only then does it split after the pattern and end
// every line with \r\n: "a.gif\nb" with ".gif" becomes "a.gif\n\r\nb\r\n". When the pattern is
// missing, the text is left exactly as it was.
TEST(SplitStep, normalisesOnlyWhenThePatternIsContained)
{
    const CodePage utf8 = CodePage::utf8();
    LineList source("a.gif\nb");
    EXPECT_FALSE(SplitStep(source, SplitRule{".jpg"}, utf8));
    EXPECT_EQ(source.wholeText(), "a.gif\nb"); // not even normalised
    EXPECT_TRUE(SplitStep(source, SplitRule{".gif"}, utf8));
    EXPECT_EQ(source.wholeText(), "a.gif\n\r\nb\r\n");
    EXPECT_FALSE(SplitStep(source, SplitRule::hostFilterBeginsLine(""), utf8)); // an empty filter changes nothing
}

TEST(Passes, prefixPassPutsThePrefixWhereItIsMissing)
{
    LineList source("/h/a.jpg\r\n\r\nhttps://h/b.jpg\r\nx http:/ y\r\n");
    EXPECT_TRUE(PrefixPass(source));
    EXPECT_EQ(source.wholeText(), "http://h/a.jpg\r\nhttp:/\r\nhttp:/https://h/b.jpg\r\nx http:/ y\r\n");
    EXPECT_FALSE(PrefixPass(source)); // a second press changes nothing
}

// Line i overwrites entry i; lines past the list's end are appended, and entries past the line
// count are kept.
TEST(CopyToPictureList, replacesEntriesAtTheirIndexAndAppendsTheRest)
{
    PictureList pictures;
    pictures.appendEntries({"old0", "old1", "old2", "old3"});
    CopyToPictureList(LineList("n0\r\nn1\r\n"), pictures);
    EXPECT_EQ(pictures.entries(), (Entries{"n0", "n1", "old2", "old3"}));
    pictures.clearEntries();
    // A lone \n and a lone \r each end a line. An entry is cut to 4,096 bytes.
    CopyToPictureList(LineList("a\nb\r" + std::string(5000, 'x')), pictures);
    ASSERT_EQ(pictures.entries().size(), 3u);
    EXPECT_EQ(pictures.entries()[2].size(), 4096u);
}
