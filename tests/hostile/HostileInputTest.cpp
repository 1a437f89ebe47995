// Hostile pages through pixtrawl-cli extract: it must finish, and lose no address that
// the rules keep, however the bytes around the addresses look. Bigger pages and the
// memory figures are in bench/hostile_input.sh.
#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;
using pixtrawl::test::ProcessResult;

namespace {

constexpr std::size_t MB = 1 << 20;
const std::string Host = "img.alicdn.com";

ProcessResult Extract(const std::string& page, const std::vector<std::string>& options)
{
    std::vector<std::string> args{"extract"};
    args.insert(args.end(), options.begin(), options.end());
    return pixtrawl::test::RunProcess(PIXTRAWL_CLI_PATH, args, page, {{"LC_ALL", "C.UTF-8"}});
}

std::vector<std::string> LinesOf(const std::string& out)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < out.size();) {
        const std::size_t end = out.find('\n', start);
        lines.push_back(out.substr(start, end - start));
        start = end == std::string::npos ? out.size() : end + 1;
    }
    return lines;
}

// Noise made of the given pieces, in a fixed random order.
std::string Noise(const std::vector<std::string>& pieces, std::size_t bytes, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::string noise;
    while (noise.size() < bytes)
        noise += pieces[pick(random)];
    return noise;
}

std::string ByteNoise(std::size_t bytes, unsigned seed)
{
    std::vector<std::string> pieces;
    for (int byte = 1; byte < 256; ++byte) // no NUL: a captured NUL ends the text by rule
        pieces.push_back(std::string(1, static_cast<char>(byte)));
    return Noise(pieces, bytes, seed);
}

struct Planted {
    std::string page;
    std::vector<std::string> addresses; // as the picture list must show them, in order
};

// Quoted picture sources put into the noise at regular places. Each begins with a
// double quote, which ends whatever the noise was capturing.
Planted PlantSources(const std::string& noise, int count, const std::string& tag)
{
    Planted planted;
    const std::size_t step = noise.size() / static_cast<std::size_t>(count + 1);
    for (int k = 0; k < count; ++k) {
        const std::string path = "/" + Host + "/" + tag + "/" + std::to_string(k) + ".jpg";
        planted.page += noise.substr(static_cast<std::size_t>(k) * step, step) + "\"/" + path + "\"";
        planted.addresses.push_back("http:/" + path);
    }
    planted.page += noise.substr(static_cast<std::size_t>(count) * step);
    return planted;
}

// Whether the wanted lines appear among the lines in their order.
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
{
    std::size_t found = 0;
    for (const std::string& line : lines)
        if (found < wanted.size() && line == wanted[found])
            ++found;
    return found == wanted.size();
}

void ExpectCleanEntries(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        ASSERT_LE(line.size(), 4096u);
        ASSERT_EQ(line.find_first_of("\r"s + '\0'), std::string::npos);
    }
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
         return Noise({"\x81", "\xFE\x7F", "\xB0_START", "\xB0\xB0_END", "\xFF", "\x80", "\xCC", "\xCC\xE1", "a", "//", "\"",
                       ".jpg", "\r", "\n"},
                      2 * MB, 3);
     },
     {"--codepage", "GBK"}},
    // Overlong forms, encoded surrogates, stray continuation bytes, cut-off characters.
    {"invalidUtf8",
     [] {
         return Noise({"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80", "\x80", "\xBF", "\xFE", "\xE5\x9B",
                       "\xE5\x9B\xBE", "//", "\"", ".png", "\n"},
                      2 * MB, 4);
     },
     {"--codepage", "UTF-8"}},
};

} // namespace

TEST_P(NoisyPage, keepsEveryQuotedSourceInOrderAndGivesCleanEntries)
{
    const Planted planted = PlantSources(GetParam().noise(), 500, "planted");
    const ProcessResult result = Extract(planted.page, GetParam().options);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = LinesOf(result.out);
    ExpectCleanEntries(lines);
    EXPECT_TRUE(InOrder(lines, planted.addresses));
}

TEST_P(NoisyPage, itemPageKeepsOnlyTheSourcesOfTheDescription)
{
    const std::string noise = GetParam().noise();
    const std::size_t third = noise.size() / 3;
    const Planted before = PlantSources(noise.substr(0, third), 50, "before");
    const Planted inside = PlantSources(noise.substr(third, third), 50, "inside");
    const Planted after = PlantSources(noise.substr(2 * third), 50, "after");
    // The ">" keeps a lead byte of the noise from taking the marker's first byte.
    const std::string page =
        before.page + ">id=\"J_DivItemDesc\">" + inside.page + "<div id=\"reviews\">" + after.page;
    std::vector<std::string> options = GetParam().options;
    options.push_back("--item-page");
    const ProcessResult result = Extract(page, options);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = LinesOf(result.out);
    ExpectCleanEntries(lines);
    EXPECT_TRUE(InOrder(lines, inside.addresses));
    for (const std::string& line : lines)
        ASSERT_TRUE(line.find("/before/") == std::string::npos && line.find("/after/") == std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Noise, NoisyPage, testing::ValuesIn(NoiseCases),
                         [](const testing::TestParamInfo<NoiseCase>& info) { return std::string(info.param.name); });

TEST(HostileInput, pageOfOneLongLineLosesNoAddress)
{
    // Markup with Chinese text in both pages and not one line end.
    const std::string noise = Noise({"<p class=\"desc\">", "\xCC\xE1\xCA\xBE", "\xE6\x8F\x90\xE7\xA4\xBA", "</p>", " "},
                                    3 * MB, 5);
    const Planted planted = PlantSources(noise, 20000, "one-line");
    for (const char* codePage : {"GBK", "UTF-8"}) {
        const ProcessResult result = Extract(planted.page, {"--codepage", codePage});
        ASSERT_EQ(result.exitCode, 0) << codePage;
        EXPECT_EQ(LinesOf(result.out), planted.addresses) << codePage;
    }
}

TEST(HostileInput, addressOfMegabytesComesOutAsItsFirst4096Bytes)
{
    const std::string path = "/" + Host + "/" + std::string(3 * MB, 'x');
    const ProcessResult result = Extract("<img src=\"/" + path + ".jpg\">", {});
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, ("http:/" + path).substr(0, 4096) + "\n");
}

TEST(HostileInput, nulOutsideCapturesIsSkippedAndACapturedNulEndsTheList)
{
    const std::string nuls(MB, '\0');
    const std::string page = nuls + "<img src=\"//" + Host + "/a.jpg\">" + nuls + "<img src=\"//" + Host + "/b.jpg\">"
                             + "<img src=\"//" + Host + "/c\0d.jpg\">"s + "<img src=\"//" + Host + "/e.jpg\">" + nuls;
    const ProcessResult result = Extract(page, {});
    ASSERT_EQ(result.exitCode, 0);
    // The collected text ends at the captured NUL; its unfinished last line is the one
    // the parse command always drops.
    EXPECT_EQ(result.out, "http://" + Host + "/a.jpg\nhttp://" + Host + "/b.jpg\n");
}
