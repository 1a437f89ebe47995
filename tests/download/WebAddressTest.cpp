#include "download/WebAddress.h"
#include "extract/CodePage.h"

#include <gtest/gtest.h>

namespace pixtrawl {
namespace {

TEST(WebAddress, encodesALineAsABrowserSendsIt)
{
    const struct {
        const char* line;
        const char* address;
    } cases[] = {
        {"http://img.alicdn.com/a/b.jpg", "http://img.alicdn.com/a/b.jpg"},
        {"http://h/图片/a.jpg", "http://h/%E5%9B%BE%E7%89%87/a.jpg"},
        {"http://h/a b.jpg", "http://h/a%20b.jpg"},
        {"http://h/a%20b.jpg", "http://h/a%20b.jpg"}, // already encoded: stays
        {"http://h/100%.jpg", "http://h/100%.jpg"},   // a lone % stays too
        {"  http://h/a.jpg \x01", "http://h/a.jpg"},  // blanks and controls at the ends go
        {"http://h/a\tb\r.jpg", "http://h/ab.jpg"},   // tabs and breaks inside go
        {"http://h/a\x01\x7F.jpg", "http://h/a%01%7F.jpg"},
        {"http://h/\"<>`{}.jpg", "http://h/%22%3C%3E%60%7B%7D.jpg"},
        {"http://h/a.jpg?q=中 x&k='v'", "http://h/a.jpg?q=%E4%B8%AD%20x&k=%27v%27"},
        {"http://h/a.jpg?p={x}`", "http://h/a.jpg?p={x}`"}, // the query keeps what the path escapes
        {"http://h/a.jpg#片 段", "http://h/a.jpg#%E7%89%87%20%E6%AE%B5"},
        {"http://h\\a\\b.jpg?x=\\", "http://h/a/b.jpg?x=\\"}, // backslashes before the query are "/"
        {"http:/h/a.jpg", "http://h/a.jpg"},
        {"HTTPS:///h/a.jpg", "HTTPS://h/a.jpg"},
        {"http://用户@例子.中国:80/a.jpg", "http://用户@例子.中国:80/a.jpg"}, // the host stays for curl's IDN
        {"ftp://h/a b.jpg", "ftp://h/a b.jpg"},                               // other schemes are only trimmed
        {"img.alicdn.com/a b.jpg", "img.alicdn.com/a b.jpg"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebAddress(c.line), c.address) << c.line;
}

TEST(WebAddress, sameResourceFromAGbkAndAUtf8List)
{
    const std::string utf8Line = "http://h/图片/中.jpg?名=值";
    const std::string fromGbk = CodePage::forName("GBK").toUtf8(CodePage::forName("GBK").fromUtf8(utf8Line));
    EXPECT_EQ(WebAddress(fromGbk), WebAddress(CodePage::utf8().toUtf8(utf8Line)));
    EXPECT_EQ(WebAddress(fromGbk), "http://h/%E5%9B%BE%E7%89%87/%E4%B8%AD.jpg?%E5%90%8D=%E5%80%BC");
}

} // namespace
} // namespace pixtrawl
