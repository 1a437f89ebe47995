// Runs of ASCII copied instead of converted: the texts come out as iconv alone gives
// them, in every page the program may be given.
#include "extract/CodePage.h"
#include "extract/CodePageConverter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace pixtrawl;

namespace {

// Bytes that meet the conversion's cases: ASCII runs short and long, line ends, NUL, double- and
// four-byte characters, ASCII-valued second bytes, lone lead bytes and bytes no page
// reads, each at a run's edge somewhere.
std::string MixedBytes(std::mt19937& random, std::size_t length)
{
    static const std::vector<std::string> pieces = {
        "a",
        "<img src=\"//x/1.jpg\">",
        "<p><img src=\"//img.alicdn.com/imgextra/i1/2206512345.jpg\">",
        "\r\n",
        "\r",
        "\n",
        std::string(1, '\0'),
        "\t",
        "@A",
        "~",
        "\\",
        "\xD6\xD0",         // GBK 中
        "\x81\x40",         // GBK, second byte '@'
        "\x81\x7E",         // second byte '~'
        "\x81\x30\x81\x30", // GB18030 four bytes
        "\x81\x30",         // half of them
        "\x81",             // a lead byte alone
        "\xFF",
        "\x80",
        "\xE4\xB8\xAD", // UTF-8 中
        "\xE2\x80\xA8", // UTF-8 line separator
        "\xED\xA0\x80", // UTF-8 surrogate
        "\xC2",         // cut UTF-8
        "\x88\x62",
        "\x88\x66", // BIG5-HKSCS: two characters from one, one held back
        "\x1B$B",
        "\x1B(B",
        "+AGE-",
        "~{",
    };
    std::string bytes;
    while (bytes.size() < length)
        bytes += pieces[random() % pieces.size()];
    return bytes;
}

std::u16string MixedUnits(std::mt19937& random, std::size_t length)
{
    static const std::vector<std::u16string> pieces = {
        u"a",
        u"<img src=\"//x/1.jpg\">",
        u"<p><img src=\"//img.alicdn.com/imgextra/i1/2206512345.jpg\">",
        u"\r\n",
        std::u16string(1, u'\0'),
        u"\u4E2D\u6587",
        u"\u00E9",
        u"\u00CA",
        u"\u0304",
        u"\u00CA\u0304",
        u"\u20AC",
        u"\u2028",
        u"\uFFFD",
        u"\U0001F600",
        std::u16string(1, char16_t(0xD800)),
        std::u16string(1, char16_t(0xDC00)),
        u"\u3000",
    };
    std::u16string units;
    while (units.size() < length)
        units += pieces[random() % pieces.size()];
    return units;
}

const std::vector<const char*> PageNames = {"UTF-8",  "GBK",    "GB18030",     "BIG5",   "BIG5-HKSCS", "SHIFT_JIS",
                                            "EUC-JP", "CP1252", "ISO-8859-1",  "CP1255", "CP1258",     "ISO-2022-JP",
                                            "UTF-7",  "EUC-KR", "ISO-2022-KR", "TSCII"};

TEST(CodePageConverter, asciiShortcut_givesWhatIconvAloneGives)
{
    std::mt19937 random(20261215);
    for (const char* name : PageNames) {
        std::optional<CodePage> page;
        try {
            page = CodePage::forName(name);
        } catch (const CodePageError&) {
            continue; // a page this system's iconv lacks, or one that changes ASCII
        }
        for (int round = 0; round < 300; ++round) {
            const std::string bytes = MixedBytes(random, 1 + random() % 200);
            std::u16string fast;
            std::u16string plain;
            CodePageConverter(*page).appendUtf16(bytes, fast);
            CodePageConverter(*page, CodePageConverter::Route::IconvOnly).appendUtf16(bytes, plain);
            ASSERT_EQ(fast, plain) << name << " round " << round;

            const std::u16string units = MixedUnits(random, 1 + random() % 120);
            std::string fastBytes;
            std::string plainBytes;
            CodePageConverter(*page).appendBytes(units, fastBytes);
            CodePageConverter(*page, CodePageConverter::Route::IconvOnly).appendBytes(units, plainBytes);
            ASSERT_EQ(fastBytes, plainBytes) << name << " round " << round;
        }
    }
}

TEST(CodePageConverter, takesTheShortcutInThePagesOfItsUsers_andNotInPagesWithShiftStates)
{
    for (const char* name : {"UTF-8", "GBK", "GB18030", "BIG5", "CP1252"})
        EXPECT_TRUE(CodePageConverter(CodePage::forName(name)).takesAsciiShortcut()) << name;
    for (const char* name : {"ISO-2022-JP", "UTF-7"})
        EXPECT_FALSE(CodePageConverter(CodePage::forName(name)).takesAsciiShortcut()) << name;
}

TEST(CodePageConverter, appendsBehindWhatTheStringHolds_manyTextsThroughOneConverter)
{
    const CodePage gbk = CodePage::forName("GBK");
    CodePageConverter converter(gbk);
    std::u16string wide = u"x";
    converter.appendUtf16("a\xD6\xD0"
                          "b",
                          wide);
    converter.appendUtf16("\xFF", wide);
    EXPECT_EQ(wide, u"xa\u4E2Db\uFFFD");
    std::string bytes = "y";
    converter.appendBytes(u"\u4E2D\U0001F600z", bytes);
    EXPECT_EQ(bytes, "y\xD6\xD0?z");
}

} // namespace
