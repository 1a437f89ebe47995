// Hostile pages through pixtrawl-cli extract: it must finish, and lose no address that
// the rules keep, however the bytes around the addresses look. Bigger pages and the
// memory figures are in bench/hostile_input.sh.
#include "HostilePages.h"
#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

using namespace pixtrawl::test;

ProcessResult Extract(const std::string& page, const std::vector<std::string>& options)
{
    std::vector<std::string> args{"extract"};
    args.insert(args.end(), options.begin(), options.end());
    return pixtrawl::test::RunProcess(PIXTRAWL_CLI_PATH, args, page, {{"LC_ALL", "C.UTF-8"}});
}

struct NoiseCase {
    const char* name;
    std::function<std::string()> noise; // made only by the test that runs
    std::vector<std::string> options;
};

class NoisyPage : public testing::TestWithParam<NoiseCase> {};

const std::vector<NoiseCase> NoiseCases = {
    {"binaryGarbage", [] { return ByteNoise(2 * MB, 1); }, {"--codepage", "UTF-8"}},
    {"binaryGarbageAsGbk", [] { return ByteNoise(2 * MB, 2); }, {"--codepage", "GBK"}},
    // Lead bytes without trail bytes, cut-off characters, split patterns behind lead bytes.
    {"invalidGbk",
     [] {
         return Noise({"\x81", "\xFE\x7F", "\xB0_START", "\xB0\xB0_END", "\xFF", "\x80", "\xCC", "\xCC\xE1", "a", "//",
                       "\"", ".jpg", "\r", "\n"},
                      2 * MB, 3);
     },
     {"--codepage", "GBK"}},
    // Overlong forms, encoded surrogates, stray continuation bytes, cut-off characters.
    {"invalidUtf8",
     [] {
         return Noise({"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80", "\x80", "\xBF", "\xFE",
                       "\xE5\x9B", "\xE5\x9B\xBE", "//", "\"", ".png", "\n"},
                      2 * MB, 4);
     },
     {"--codepage", "UTF-8"}},
};

} // namespace

TEST_P(NoisyPage, keepsEveryQuotedSourceInOrderAndGivesCleanEntries)
{
    const PlantedPage planted = PlantSources(GetParam().noise(), 500, "planted");
    const ProcessResult result = Extract(planted.page, GetParam().options);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = LinesOf(result.out);
    EXPECT_TRUE(CleanEntries(lines));
    EXPECT_TRUE(InOrder(lines, planted.addresses));
}

TEST_P(NoisyPage, itemPageKeepsOnlyTheSourcesOfTheDescription)
{
    const std::string noise = GetParam().noise();
    const std::size_t third = noise.size() / 3;
    const PlantedPage before = PlantSources(noise.substr(0, third), 50, "before");
    const PlantedPage inside = PlantSources(noise.substr(third, third), 50, "inside");
    const PlantedPage after = PlantSources(noise.substr(2 * third), 50, "after");
    // The ">" keeps a lead byte of the noise from taking the marker's first byte.
    const std::string page = before.page + ">id=\"J_DivItemDesc\">" + inside.page + "<div id=\"reviews\">" + after.page;
    std::vector<std::string> options = GetParam().options;
    options.push_back("--item-page");
    const ProcessResult result = Extract(page, options);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = LinesOf(result.out);
    EXPECT_TRUE(CleanEntries(lines));
    EXPECT_TRUE(InOrder(lines, inside.addresses));
    for (const std::string& line : lines)
        ASSERT_TRUE(line.find("/before/") == std::string::npos && line.find("/after/") == std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Noise, NoisyPage, testing::ValuesIn(NoiseCases),
                         [](const testing::TestParamInfo<NoiseCase>& info) { return std::string(info.param.name); });

TEST(HostileInput, pageOfOneLongLineLosesNoAddress)
{
    const std::string noise = MarkupNoise(3 * MB, 5);
    const PlantedPage planted = PlantSources(noise, 20000, "one-line");
    for (const char* codePage : {"GBK", "UTF-8"}) {
        const ProcessResult result = Extract(planted.page, {"--codepage", codePage});
        ASSERT_EQ(result.exitCode, 0) << codePage;
        EXPECT_EQ(LinesOf(result.out), planted.addresses) << codePage;
    }
}

TEST(HostileInput, addressOfMegabytesComesOutAsItsFirst4096Bytes)
{
    const std::string path = "/" + std::string(PictureHost) + "/" + std::string(3 * MB, 'x');
    const ProcessResult result = Extract("<img src=\"/" + path + ".jpg\">", {});
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, ("http:/" + path).substr(0, 4096) + "\n");
}

TEST(HostileInput, nulOutsideCapturesIsSkippedAndACapturedNulEndsTheList)
{
    const std::string nuls(MB, '\0');
    const std::string host = PictureHost;
    const std::string page = nuls + "<img src=\"//" + host + "/a.jpg\">" + nuls + "<img src=\"//" + host + "/b.jpg\">" +
                             "<img src=\"//" + host + "/c\0d.jpg\">"s + "<img src=\"//" + host + "/e.jpg\">" + nuls;
    const ProcessResult result = Extract(page, {});
    ASSERT_EQ(result.exitCode, 0);
    // The collected text ends at the captured NUL; its unfinished last line is the one
    // the parse command always drops.
    EXPECT_EQ(result.out, "http://" + host + "/a.jpg\nhttp://" + host + "/b.jpg\n");
}
