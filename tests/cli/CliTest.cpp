// The built pixtrawl-cli, run as other tools run it.
#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;
using pixtrawl::test::ProcessResult;

namespace {

// Each run pins LC_ALL to C.UTF-8, so the expected output does not depend on the test machine's
// locale. The input defaults to empty, which the extract tests below treat as an empty page.
ProcessResult Cli(const std::vector<std::string>& args, const std::string& input = {})
{
    return pixtrawl::test::RunProcess(PIXTRAWL_CLI_PATH, args, input, {{"LC_ALL", "C.UTF-8"}});
}

// Wraps an address in a double-quoted img tag, the form the extractor is fed throughout.
std::string Img(const std::string& src) { return "<img src=\"" + src + "\">"; }

const std::string Page = "<div>" + Img("//img.alicdn.com/imgextra/i1/a.jpg") +
                         Img("https://gdp.alicdn.com/shop/b.png") + Img("//img.alicdn.com/imgextra/i2/c.gif") +
                         Img("//gd4.alicdn.com/main/d.jpg") + "</div>";

// What extract prints on standard error, followed by a newline, when its input is empty.
const std::string EndMessage = "如左侧解析不到地址，再次点击解析即可！";

} // namespace

// Each mode or filter option runs on the same Page. For example, --mode main keeps the gdp and gd4
// lines, --mode home keeps only the gdp one, and the default, custom and item modes keep just the
// two img-host pictures.
TEST(CliExtract, printsOneAddressPerLineForTheModesFilter)
{
    // One run: its arguments and the exact standard output expected from it.
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Every line of another host goes, and so does the empty "http:/" line left between
    // two addresses: exactly as in the window.
    const std::string custom = "http://img.alicdn.com/imgextra/i1/a.jpg\nhttp://img.alicdn.com/imgextra/i2/c.gif\n";
    const std::string gd4 = "http://gd4.alicdn.com/main/d.jpg\n";
    // The last two cases show that --host-filter with a leading slash and --image-host with the
    // bare host select the same single gd4 line.
    const std::vector<Case> cases = {
        {{"extract"}, custom},
        {{"extract", "--mode", "custom"}, custom},
        {{"extract", "--mode", "item"}, custom},
        {{"extract", "--mode", "home"}, "http://gdp.alicdn.com/shop/b.png\n"},
        {{"extract", "--mode", "main"}, "http://gdp.alicdn.com/shop/b.png\nhttp://gd4.alicdn.com/main/d.jpg\n"},
        {{"extract", "--host-filter", "/gd4.alicdn.com"}, gd4},
        {{"extract", "--image-host", "gd4.alicdn.com"}, gd4},
    };
    // Every case must exit 0 with the exact output and nothing on standard error; the last
    // argument labels a failure.
    for (const Case& c : cases) {
        const ProcessResult result = Cli(c.args, Page);
        EXPECT_EQ(result.exitCode, 0) << c.args.back();
        EXPECT_EQ(result.out, c.out) << c.args.back();
        EXPECT_EQ(result.err, "") << c.args.back();
    }
}

// --source prints the kept lines with the line ends they got while splitting, instead of one LF
// each. The extra address holds the host twice, so it becomes an LF-ended line for /a followed by
// a CRLF-ended line for /b.jpg, while the gdp and gd4 pictures are still left out.
TEST(CliExtract, sourcePrintsTheWholeSourceListText)
{
    // The filter twice in one address: the split at the first leaves a line ending in LF.
    const ProcessResult result = Cli({"extract", "--source"}, Page + Img("//x/img.alicdn.com/a/img.alicdn.com/b.jpg"));
    EXPECT_EQ(result.exitCode, 0);
    // Each line keeps the line end the split steps gave it.
    EXPECT_EQ(result.out, "http://img.alicdn.com/imgextra/i1/a.jpg\r\nhttp://img.alicdn.com/imgextra/i2/c.gif\r\n"
                          "http://img.alicdn.com/a\nhttp://img.alicdn.com/b.jpg\r\n");
}

// The tps/i4 picture on the chosen host is dropped while the two plain pictures there stay, so the
// placeholder check follows --image-host.
TEST(CliExtract, imageHostAlsoMovesThePlaceholder)
{
    const std::string page = Img("//pic.example/a.jpg") + Img("//pic.example/tps/i4/T10B2IXb4cXXcHmcPq-85-85.gif") +
                             Img("//pic.example/b.jpg");
    const ProcessResult result = Cli({"extract", "--image-host", "pic.example"}, page);
    EXPECT_EQ(result.out, "http://pic.example/a.jpg\nhttp://pic.example/b.jpg\n");
}

// With --item-page, only pictures inside the J_DivItemDesc element are printed; those before it
// and in the reviews after it are not. This holds wherever the id stands among the tag's
// attributes.
TEST(CliExtract, itemPageCutsTheDescriptionFirst)
{
    // The description element's tag with its id last or first.
    for (const char* tag :
         {"<div class=\"content\" id=\"J_DivItemDesc\">", "<div id=\"J_DivItemDesc\" class=\"content\">"}) {
        const std::string page = Img("//img.alicdn.com/outside-before.jpg") + tag + "\n" +
                                 Img("//img.alicdn.com/desc/1.jpg") + "\n" + Img("//img.alicdn.com/desc/2.jpg") +
                                 "\n</div><div id=\"reviews\">" + Img("//img.alicdn.com/outside-after.jpg");
        const ProcessResult result = Cli({"extract", "--item-page"}, page);
        EXPECT_EQ(result.exitCode, 0) << tag;
        EXPECT_EQ(result.out, "http://img.alicdn.com/desc/1.jpg\nhttp://img.alicdn.com/desc/2.jpg\n") << tag;
    }

    // No description: a failure, as capture tells it, not the parse's "再次点击解析"; nor
    // the page's main pictures above its reviews as if they were the description.
    const std::string itemWithoutDescription =
        "<title>宝贝</title><ul id=\"J_UlThumb\">" + Img("//img.alicdn.com/main/1.jpg") + "</ul><div id=\"reviews\">";
    // A description element that holds only a line feed counts as no description.
    const std::string emptyDescription = "<ul id=\"J_UlThumb\">" + Img("//img.alicdn.com/main/1.jpg") +
                                         "</ul><div id=\"J_DivItemDesc\" class=\"content\">\n</div>\n"
                                         "<div id=\"reviews\">";
    // Four inputs without a usable description: a bare picture, nothing at all, a page with only
    // main pictures, and an empty description. Each exits 1 with the one-line message and no
    // output; for empty input this differs from plain extract, which exits 0 with EndMessage.
    for (const std::string& noDescription :
         {Img("//img.alicdn.com/a.jpg"), std::string(), itemWithoutDescription, emptyDescription}) {
        const ProcessResult empty = Cli({"extract", "--item-page"}, noDescription);
        EXPECT_EQ(empty.exitCode, 1) << noDescription;
        EXPECT_EQ(empty.out, "") << noDescription;
        EXPECT_EQ(empty.err, "页面上没有宝贝描述\n") << noDescription;
    }
}

// Empty input is no error: exit 0, no output, and EndMessage on standard error.
TEST(CliExtract, emptyInputPrintsTheEndMessageOnStandardError)
{
    const ProcessResult result = Cli({"extract"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, EndMessage + "\n");
    // Input without addresses is not empty: no message.
    EXPECT_EQ(Cli({"extract"}, "<p>nothing</p>").err, "");
}

TEST(CliExtract, inputIsBinarySafe)
{
    // The s suffix keeps the leading NUL; a plain literal would give an empty std::string, since
    // building one from a char pointer stops at the first NUL.
    const std::string noise = "\0\xFF\xFE\x01"s;
    const ProcessResult result =
        Cli({"extract"}, noise + Img("//img.alicdn.com/a.jpg") + noise + Img("//img.alicdn.com/b.gif"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "http://img.alicdn.com/a.jpg\nhttp://img.alicdn.com/b.gif\n");

    // A big page goes through whole.
    std::string big;
    // 50000 pictures between paragraphs: the output must hold 50000 lines and end with the last
    // picture, so the end of a large input is not lost.
    for (int i = 0; i < 50000; ++i)
        big += "<p class=\"x\">text</p>" + Img("//img.alicdn.com/i/" + std::to_string(i) + ".jpg");
    const ProcessResult many = Cli({"extract"}, big);
    EXPECT_EQ(many.exitCode, 0);
    EXPECT_EQ(std::count(many.out.begin(), many.out.end(), '\n'), 50000);
    EXPECT_TRUE(many.out.ends_with("/i/49999.jpg\n"));
}

// The 0xB0 byte is read differently by codepage: under GBK the whole address comes out, under
// UTF-8 it ends before /b.jpg. The third run passes no option and no LC_ALL, only
// PIXTRAWL_CODEPAGE, and still gets the GBK result.
TEST(CliExtract, codepageDecidesWhereDoubleByteCharactersStand)
{
    const std::string page = Img("//img.alicdn.com/a\xB0_START/b.jpg");
    EXPECT_EQ(Cli({"extract", "--codepage", "GBK"}, page).out, "http://img.alicdn.com/a\xB0_START/b.jpg\n");
    EXPECT_EQ(Cli({"extract", "--codepage", "UTF-8"}, page).out, "http://img.alicdn.com/a\xB0_START\n");
    const ProcessResult forced =
        pixtrawl::test::RunProcess(PIXTRAWL_CLI_PATH, {"extract"}, page, {{"PIXTRAWL_CODEPAGE", "GBK"}});
    EXPECT_EQ(forced.out, "http://img.alicdn.com/a\xB0_START/b.jpg\n");
}

TEST(CliClean, runsTheStepsInOrder)
{
    struct Case {
        std::vector<std::string> args;
        std::string input, out;
    };
    const std::vector<Case> cases = {
        {{"clean", "prefix"}, "/h/a.jpg\nhttps://h/b.jpg\n", "http://h/a.jpg\nhttp:/https://h/b.jpg\n"},
        {{"clean", "fix"},
         "x/img.alicdn.com/a.jpg/img.alicdn.com/b.jpg",
         "x\n/img.alicdn.com/a.jpg\n/img.alicdn.com/b.jpg\r\n"},
        {{"clean", "purge"}, "http://img.alicdn.com/a\r\nx1\r\nx2\r\n", "http://img.alicdn.com/a\r\n"},
        {{"clean", "purge"}, "aaa\nbbb\nccc\nddd\n", ""},
        {{"clean", "purge", "purge"}, "x0\r\nhttp://img.alicdn.com/a\r\nx1\r\nx2\r\n", "http://img.alicdn.com/a\r\n"},
        {{"clean", "fix", "prefix", "purge"}, "junk/img.alicdn.com/a.jpg", "http://img.alicdn.com/a.jpg\r\n"},
        {{"clean", "--mode", "home", "purge"},
         "http://gdp.alicdn.com/a\nhttp://img.alicdn.com/b\n",
         "http://gdp.alicdn.com/a\n"},
        {{"clean", "--host-filter", "/b", "purge"}, "/a\n/b\n", "/b\n"},
        {{"clean", "fix"}, "", ""},
    };
    // Every case exits 0 with the exact output; the input labels a failure.
    for (const Case& c : cases) {
        const ProcessResult result = Cli(c.args, c.input);
        EXPECT_EQ(result.exitCode, 0) << c.input;
        EXPECT_EQ(result.out, c.out) << c.input;
    }
}

// Several steps in one run must give the same text as running each step alone on the previous
// run's output.
TEST(CliClean, chainedStepsReadTheListAnewAsSuccessivePressesDo)
{
    // One purge takes "junk" and the empty line behind it; the kept line keeps its lone CR.
    const std::string loneCrBeforeLoneLf = "http://img.alicdn.com/a.jpg\rjunk\n\n";
    // After both purges, only the address with its lone CR is left: the junk and the empty line
    // behind it are gone.
    EXPECT_EQ(Cli({"clean", "purge", "purge"}, loneCrBeforeLoneLf).out, "http://img.alicdn.com/a.jpg\r");

    struct Case {
        std::vector<std::string> steps;
        std::string input;
    };
    const std::vector<Case> cases = {
        {{"purge", "purge"}, loneCrBeforeLoneLf},
        {{"purge", "prefix"}, "//img.alicdn.com/a.jpg\rjunk\n\n"},
        {{"purge", "fix"}, "x\rjunk\n\nimg.alicdn.com/a.jpg/img.alicdn.com/b.jpg\n"},
        {{"fix", "purge", "prefix", "purge"}, "a\rb\n\r\n/img.alicdn.com/c.jpg\rjunk\n\nx/img.alicdn.com/d.gif"},
    };
    // piped feeds each step the previous run's standard output, chained passes all steps to a
    // single run, and the two texts must match.
    for (const Case& c : cases) {
        // One step per run, each reading the output of the one before.
        std::string piped = c.input;
        for (const std::string& step : c.steps)
            piped = Cli({"clean", step}, piped).out;
        std::vector<std::string> chained{"clean"};
        chained.insert(chained.end(), c.steps.begin(), c.steps.end());
        EXPECT_EQ(Cli(chained, c.input).out, piped) << c.steps.front() << " on " << c.input;
    }
}

// Each misuse exits 2 with no output and exactly one line on standard error naming the problem.
// For example, no arguments names extract, a bare clean names fix, --mode home with --host-filter
// names --host-filter, and clean with --image-host names that option.
TEST(CliUsage, badUsageNamesTheProblemAndExitsWith2)
{
    struct Case {
        std::vector<std::string> args;
        std::string named; // what the one-line message must mention
    };
    const std::vector<Case> cases = {
        {{}, "extract"},
        {{"shrink"}, "shrink"},
        {{"extract", "--bogus"}, "--bogus"},
        {{"extract", "--mode"}, "--mode"},
        {{"extract", "--mode", "shop"}, "shop"},
        {{"extract", "--mode", "home", "--host-filter", "/x"}, "--host-filter"},
        {{"extract", "--codepage", "NO-SUCH-PAGE"}, "NO-SUCH-PAGE"},
        {{"extract", "stray"}, "stray"},
        {{"clean"}, "fix"},
        {{"clean", "polish"}, "polish"},
        {{"clean", "--image-host", "x", "fix"}, "--image-host"},
    };
    for (const Case& c : cases) {
        const ProcessResult result = Cli(c.args, "x");
        EXPECT_EQ(result.exitCode, 2) << c.named;
        EXPECT_EQ(result.out, "") << c.named;
        EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
        // Counting line feeds makes the message a single line.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

// Both the top-level --help and extract --help exit 0 and print a usage that names both commands,
// --item-page, --host-filter and the purge step.
TEST(CliUsage, helpPrintsTheUsage)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"extract", "--help"}}) {
        const ProcessResult result = Cli(args);
        EXPECT_EQ(result.exitCode, 0);
        for (const char* word : {"extract", "clean", "--item-page", "--host-filter", "purge"})
            EXPECT_NE(result.out.find(word), std::string::npos) << word;
    }
}

// The version line is the program name, a space and the configured version, on standard output
// only.
TEST(CliUsage, versionPrintsTheProgramAndItsVersion)
{
    const ProcessResult result = Cli({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "pixtrawl-cli "s + PIXTRAWL_CONFIGURED_VERSION + "\n");
    EXPECT_EQ(result.err, "");
}
