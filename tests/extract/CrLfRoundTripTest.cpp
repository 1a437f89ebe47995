// The round trip of bytes through an edit, worked out piece by piece with runs of ASCII
// copied: it gives what converting the whole text at once gives, in the pages whose
// ASCII passes through and in those whose does not, with every kind of byte at the
// edges of pieces and runs.
#include "extract/CodePage.h"
#include "extract/CrLfRoundTrip.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace pixtrawl;

namespace {

std::string MixedBytes(std::mt19937& random, std::size_t length)
{
    static const std::vector<std::string> pieces = {
        "<img src=\"//x/1.jpg\">",
        "<p><img src=\"//img.alicdn.com/imgextra/i1/2206512345.jpg\">",
        "ab",
        "a",
        " ",
        "?",
        "\r",
        "\n",
        "\r\n",
        "\t",
        "@",
        "~",
        "\xD6\xD0",         // GBK 中
        "\xCE\xC4",         // GBK 文
        "\x81\x40",         // GBK, second byte '@'
        "\x81\x0D",         // a lead byte before CR
        "\x81\x30\x81\x30", // GB18030 four bytes: digits inside a character
        "\x95\x32\x82\x36",
        "\x81\x30", // half of them
        "\x81",
        "\xFF",
        "\x80",
        "\xE4\xB8\xAD", // UTF-8 中
        "\xE2\x80\xA8", // UTF-8 line separator
        "\xE2\x80\xA9", // paragraph separator
        "\xEF\xB7\x90", // the document's frame mark
        "\xC2\xA0",
        "\xC2",
        "\x88\x62",
        "\x88\x66", // BIG5-HKSCS: one code for two characters, and one held back
        "\xA1\xA1",
    };
    std::string bytes;
    while (bytes.size() < length)
        bytes += pieces[random() % pieces.size()];
    return bytes;
}

} // namespace

TEST(CrLfRoundTrip, piecesOfAnySize_giveWhatTheWholeTextGives)
{
    std::mt19937 random(20261215);
    for (const char* name : {"UTF-8", "GBK", "GB18030"}) {
        const CodePage codePage = CodePage::forName(name);
        for (int round = 0; round < 200; ++round) {
            std::string bytes = MixedBytes(random, 1 + random() % 120);
            if (round % 2 == 0)
                bytes.insert(random() % bytes.size(), 1, '\0'); // half of them cut at a NUL
            const std::string whole = CrLfRoundTrip::ofWholeText(bytes, codePage);
            for (const std::size_t piece : {1, 2, 5, 64})
                ASSERT_EQ(CrLfRoundTrip::of(bytes, codePage, piece), whole)
                    << name << " piece " << piece << " round " << round;
        }
    }
}

TEST(CrLfRoundTrip, asciiCopied_givesWhatConvertingTheWholeTextGives)
{
    std::mt19937 random(20261216);
    for (const char* name : {"UTF-8", "GBK", "GB18030", "BIG5-HKSCS", "CP1252", "SHIFT_JIS", "CP1258"}) {
        const CodePage codePage = CodePage::forName(name);
        for (int round = 0; round < 400; ++round) {
            std::string bytes = MixedBytes(random, 1 + random() % 200);
            if (round % 4 == 0)
                bytes.insert(random() % bytes.size(), 1, '\0');
            const std::string whole = CrLfRoundTrip::ofWholeText(bytes, codePage);
            ASSERT_EQ(CrLfRoundTrip::of(bytes, codePage), whole) << name << " round " << round;
            std::string appended = "kept\r\n";
            CrLfRoundTrip::appendTo(bytes, codePage, appended);
            ASSERT_EQ(appended, "kept\r\n" + whole) << name << " round " << round;
        }
    }
}

// Every line end of the 8-bit text, and nothing else, becomes CR LF; a CR LF is one.
TEST(CrLfRoundTrip, makesEachLineEndCrLf)
{
    struct Case {
        const char* what;
        std::string bytes, result;
    };
    const std::vector<Case> cases = {
        {"lone CR, lone LF and CR LF", "a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd"},
        {"LF CR is two", "a\n\rb", "a\r\n\r\nb"},
        {"CR CR LF is two", "a\r\r\nb", "a\r\n\r\nb"},
        {"line and paragraph separators",
         "a\xE2\x80\xA8"
         "b\xE2\x80\xA9"
         "c",
         "a\r\nb\r\nc"},
        {"the frame marks",
         "a\xEF\xB7\x90"
         "b\xEF\xB7\x91"
         "c",
         "a\r\nb\r\nc"},
        {"no-break space and tab stay", "a\xC2\xA0\tb", "a\xC2\xA0\tb"},
        {"nothing behind a NUL", std::string("a\r\0b\n", 5), "a\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CrLfRoundTrip::of(c.bytes, CodePage::utf8()), c.result) << c.what;
}
