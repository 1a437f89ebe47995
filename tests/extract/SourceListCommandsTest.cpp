// The four commands of the picture source tab.
#include "extract/CleanupStream.h"
#include "extract/CodePage.h"
#include "extract/LineList.h"
#include "extract/ParsePipeline.h"
#include "extract/PictureList.h"
#include "extract/SourceListCommands.h"
#include "extract/TextFunctions.h"
#include "tests/support/PurgeCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pixtrawl;

namespace {
const std::string Host = "/img.alicdn.com";

// The lines of a streamed clean-up, each with its own end.
struct Streamed final : LineSink {
    void line(std::string_view line, LineEnd end) override { text.append(line).append(LineEndBytes(end)); }
    std::string text;
};
} // namespace

TEST(CorrectErrors, putsEveryHostOccurrenceOnALineOfItsOwn)
{
    const CodePage utf8 = CodePage::utf8();
    struct Case {
        const char* what;
        std::string before, after;
    };
    const std::vector<Case> cases = {
        {"other text then two addresses", "junk/img.alicdn.com/a.jpg/img.alicdn.com/b.jpg",
         "junk\n/img.alicdn.com/a.jpg\n/img.alicdn.com/b.jpg\r\n"},
        {"lines that begin with the host get an empty line before", "/img.alicdn.com/a\r\n/img.alicdn.com/b\r\n",
         "\n/img.alicdn.com/a\r\n\n/img.alicdn.com/b\r\n"},
        {"host nowhere: text kept exactly", "a\nb\rc", "a\nb\rc"},
    };
    for (const Case& c : cases) {
        LineList source(c.before);
        CorrectErrors(source, Host, utf8);
        EXPECT_EQ(source.wholeText(), c.after) << c.what;
    }
    // Every further press adds one more empty line before each address.
    LineList source("/img.alicdn.com/a\r\n");
    CorrectErrors(source, Host, utf8);
    CorrectErrors(source, Host, utf8);
    EXPECT_EQ(source.normalisedText(), "\r\n\r\n/img.alicdn.com/a\r\n");
}

TEST(AddAddressPrefix, prefixesLinesWithoutHttpAndLeavesTheRest)
{
    LineList source("\r\nhttps://h/a.jpg\r\nhttp://h/b.jpg\r\n" + std::string(5000, 'h') + "http:/");
    EXPECT_TRUE(AddAddressPrefix(source));
    EXPECT_EQ(source.lineAt(0), "http:/");
    EXPECT_EQ(source.lineAt(1), "http:/https://h/a.jpg");
    EXPECT_EQ(source.lineAt(2), "http://h/b.jpg");
    // The over-long line's "http:/" lies beyond the read cut, so it is prefixed too.
    EXPECT_EQ(source.fullLine(3), "http:/" + std::string(4096, 'h'));
    // A second press only cuts the over-long line; a third changes nothing.
    EXPECT_TRUE(AddAddressPrefix(source));
    EXPECT_EQ(source.fullLine(3), ("http:/" + std::string(4096, 'h')).substr(0, 4096));
    const std::string twice = source.wholeText();
    EXPECT_FALSE(AddAddressPrefix(source));
    EXPECT_EQ(source.wholeText(), twice);
}

// One press of 去非图 by each way it runs: the window's command on the list, the host
// pass of the parse, the bare pass, and the line-by-line clean-up of the command line.
TEST(RemoveNonPictures, onePress_removesEveryLineThatIsNoPicture)
{
    for (const test::PurgeCase& c : test::PurgeCases()) {
        LineList command(c.before);
        EXPECT_EQ(RemoveNonPictures(command, Host), c.before != c.after) << c.what;
        EXPECT_EQ(command.wholeText(), c.after) << c.what;
        EXPECT_FALSE(RemoveNonPictures(command, Host)) << c.what << ": a second press changes nothing";

        LineList hostPass(c.before);
        HostPass(hostPass, Host);
        EXPECT_EQ(hostPass.wholeText(), c.after) << c.what;

        // The bare pass examines every line exactly once, in order.
        LineList bare(c.before);
        std::vector<std::string> examined;
        bare.runPass([&examined](std::string_view line, std::string&) {
            examined.emplace_back(line);
            return Contains(line, Host) ? PassAction::Keep : PassAction::Delete;
        });
        EXPECT_EQ(bare.wholeText(), c.after) << c.what;
        const LineList original(c.before);
        ASSERT_EQ(examined.size(), static_cast<std::size_t>(original.lineCount())) << c.what;
        for (std::ptrdiff_t i = 0; i < original.lineCount(); ++i)
            EXPECT_EQ(examined[static_cast<std::size_t>(i)], original.lineAt(i)) << c.what << " line " << i;

        Streamed streamed;
        StreamCleanup(c.before, {CleanupCommand::RemoveNonPictures}, Host, CodePage::utf8(), streamed);
        EXPECT_EQ(streamed.text, c.after) << c.what;
    }
}

TEST(RemoveNonPictures, keepsEveryPictureLineButCutsOverlongOnes)
{
    const std::string longLine = "/img.alicdn.com/" + std::string(5000, 'p');
    LineList source("http://img.alicdn.com/a.jpg\n" + longLine);
    RemoveNonPictures(source, Host);
    EXPECT_EQ(source.lineCount(), 2);
    EXPECT_EQ(source.fullLine(1), longLine.substr(0, 4096));
}

TEST(ConfirmChanges, refillsThePictureListWithTheLinesAsRead)
{
    PictureList pictures;
    pictures.appendEntries({"stale0", "stale1", "stale2"});
    ConfirmChanges(LineList("a\nb\n"), pictures);
    EXPECT_EQ(pictures.entries(), (std::vector<std::string>{"a", "b"}));
    ConfirmChanges(LineList(""), pictures);
    EXPECT_TRUE(pictures.entries().empty());
}
