// The code page: lead bytes, conversions through iconv, and how the program picks its page.
#include "extract/CodePage.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

using namespace pixtrawl;

namespace {

// Sets an environment variable for the length of a test.
class ScopedEnv final {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(CodePage, gbkLeadBytesAre0x81To0xFEAndTrailBytes0x40To0xFE)
{
    const CodePage gbk = CodePage::forName("GBK");
    EXPECT_TRUE(gbk.isDoubleByte());
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        EXPECT_EQ(gbk.isLeadByte(b), byte >= 0x81 && byte <= 0xFE) << byte;
        EXPECT_EQ(gbk.isTrailByte(b), (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE)) << byte;
    }
}

TEST(CodePage, utf8AndSingleBytePagesHaveNoLeadBytes)
{
    for (const char* name : {"UTF-8", "utf8", "ISO-8859-1", "CP1252"}) {
        const CodePage page = CodePage::forName(name);
        EXPECT_FALSE(page.isDoubleByte()) << name;
        for (int byte = 0; byte < 256; ++byte)
            EXPECT_FALSE(page.isLeadByte(static_cast<unsigned char>(byte))) << name << " " << byte;
    }
}

TEST(CodePage, unknownOrUnfitNamesAreErrorsNotFallbacks)
{
    for (const char* name : {"NO-SUCH-PAGE", "", "UTF-16"})
        EXPECT_THROW(CodePage::forName(name), CodePageError) << name;
}

TEST(CodePage, convertsBothWaysAndReplacesWhatThePageLacks)
{
    const CodePage gbk = CodePage::forName("GBK");
    const std::string gbkBytes = "\xCC\xE1\xCA\xBE"; // 提示
    EXPECT_EQ(gbk.toUtf16(gbkBytes), u"提示");
    EXPECT_EQ(gbk.fromUtf16(u"提示"), gbkBytes);
    // Characters GBK lacks become "?", a surrogate pair as one character.
    EXPECT_EQ(gbk.fromUtf16(u"a\u0E01b\U0001F600c"), "a?b?c");
    // An unpaired surrogate is one character too.
    EXPECT_EQ(gbk.fromUtf16(std::u16string(u"x") + char16_t(0xD800) + u"y"), "x?y");
    // Bytes that do not decode become U+FFFD, a lead byte cut off at the end too.
    EXPECT_EQ(CodePage::utf8().toUtf16("a\xFF"
                                       "b"),
              u"a\uFFFDb");
    EXPECT_EQ(gbk.toUtf16("a\xCC"), u"a\uFFFD");
    EXPECT_EQ(gbk.fromUtf8("提示"), gbkBytes);
    EXPECT_EQ(gbk.toUtf8(gbkBytes), "提示");
}

// Some pages make one code of two characters, so the converter holds a character back
// to see what follows; at the end of a text it must still come out.
TEST(CodePage, aCharacterHeldBackForWhatMayFollow_comesOutAtTheEnd)
{
    const CodePage hkscs = CodePage::forName("BIG5-HKSCS");
    const std::u16string withMark = u"aÊ̄"; // Ê and a macron: one code of two characters
    const std::string withMarkBytes = hkscs.fromUtf16(withMark);
    const std::string alone = hkscs.fromUtf16(u"Ê");
    ASSERT_FALSE(alone.empty());
    EXPECT_NE(withMarkBytes, "a" + alone + hkscs.fromUtf16(u"̄"));
    EXPECT_EQ(hkscs.fromUtf16(u"aÊ"), "a" + alone);
    EXPECT_EQ(hkscs.fromUtf16(u"aÊb"), "a" + alone + "b");
    EXPECT_EQ(hkscs.toUtf16("a" + alone), u"aÊ");
    EXPECT_EQ(hkscs.toUtf16(withMarkBytes), withMark);
}

// Outputs far bigger and far smaller than their inputs, so the buffers grow and
// shrink on the way.
TEST(CodePage, largeTextsConvertCompletely)
{
    const auto repeated = [](std::u16string_view piece, int times) {
        std::u16string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    const std::u16string chinese = repeated(u"图片a", 200000);
    const CodePage gbk = CodePage::forName("GBK");
    const std::string gbkBytes = gbk.fromUtf16(chinese);
    EXPECT_EQ(gbkBytes.size(), 200000u * 5);
    EXPECT_EQ(gbk.toUtf16(gbkBytes), chinese);

    const std::string utf8Bytes = CodePage::utf8().fromUtf16(chinese);
    EXPECT_EQ(utf8Bytes.size(), 200000u * 7);
    EXPECT_EQ(CodePage::utf8().toUtf16(utf8Bytes), chinese);

    EXPECT_EQ(gbk.fromUtf16(repeated(u"\U0001F600", 100000)), std::string(100000, '?'));
    // Characters the page lacks between ones it has, and a double-byte character at
    // every possible place of a stretch's end.
    const std::string picture = gbk.fromUtf16(u"图");
    std::u16string mixed;
    std::string encoded;
    std::string badBytes;
    std::u16string decoded;
    for (int i = 0; i < 30000; ++i) {
        mixed += std::u16string(i % 7, u'a') + u"\uFFFD图";
        encoded += std::string(i % 7, 'a') + "?" + picture;
        badBytes += std::string(i % 5, 'b') + "\xFF" + picture;
        decoded += std::u16string(i % 5, u'b') + u"\uFFFD图";
    }
    EXPECT_EQ(gbk.fromUtf16(mixed), encoded);
    EXPECT_EQ(gbk.toUtf16(badBytes), decoded);
    EXPECT_EQ(CodePage::utf8().toUtf16(std::string(300000, '\xFF')), std::u16string(300000, u'\uFFFD'));
}

TEST(CodePage, systemPageFollowsTheOverrideThenTheLocale)
{
    {
        const ScopedEnv forced("PIXTRAWL_CODEPAGE", "GBK");
        EXPECT_EQ(CodePage::system().name(), "GBK");
    }
    {
        const ScopedEnv forced("PIXTRAWL_CODEPAGE", "BOGUS-PAGE");
        EXPECT_THROW(CodePage::system(), CodePageError);
    }
    {
        // A plain C locale falls back to UTF-8.
        const ScopedEnv none("PIXTRAWL_CODEPAGE", nullptr);
        const ScopedEnv all("LC_ALL", "C");
        EXPECT_EQ(CodePage::system().name(), "UTF-8");
    }
}
