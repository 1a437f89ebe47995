/*
 * Checks reading and writing of Netscape cookies.txt text. Each case's text is read by
 * ReadCookiesTxt at one fixed clock and must either give its cookies and a count of expired ones
 * skipped, or be refused with a CookiesTxtError naming the bad line. A last test writes cookies
 * with WriteCookiesTxt and reads them back unchanged.
 */
#include "extract/CookiesTxt.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pixtrawl {
namespace {

// The clock every read runs at. In the expiry case, the cookie expiring at exactly this second is
// skipped along with the older one (count 2), while expiry 0 is a session cookie and is kept.
constexpr std::int64_t Now = 1'800'000'000;

// The brace list must follow the member order of NetscapeCookie: domain, subdomain flag, path,
// secure, httpOnly, expiry, name, value.
NetscapeCookie Cookie(std::string domain, bool sub, std::string path, bool secure, bool httpOnly, std::int64_t expires,
                      std::string name, std::string value)
{
    return {std::move(domain), sub, std::move(path), secure, httpOnly, expires, std::move(name), std::move(value)};
}

struct CookiesCase {
    const char* what;
    std::string text;
    std::vector<NetscapeCookie> cookies;
    // How many cookies were dropped for having expired by Now; these are not in cookies.
    int expiredSkipped = 0;
    // The line a bad file is refused at; the cookies are then not looked at.
    std::optional<int> badLine;
};

const std::vector<CookiesCase> Cases{
    {"an exporter's file with its header, comments and blank lines",
     "# Netscape HTTP Cookie File\n# https://curl.se/docs/http-cookies.html\n\n"
     ".taobao.com\tTRUE\t/\tFALSE\t1900000000\ttracknick\tseller01\n",
     {Cookie(".taobao.com", true, "/", false, false, 1900000000, "tracknick", "seller01")},
     0,
     std::nullopt},
    {"the HttpOnly prefix marks the cookie and is no comment",
     "#HttpOnly_.taobao.com\tTRUE\t/\tTRUE\t0\tcookie2\tabc\n",
     {Cookie(".taobao.com", true, "/", true, true, 0, "cookie2", "abc")},
     0,
     std::nullopt},
    {"CRLF lines, a byte order mark, and a value holding spaces and '='",
     "\xEF\xBB\xBFwww.1688.com\tFALSE\t/offer\tFALSE\t0\t__cn_logon__\ttrue\r\n"
     "login.1688.com\tFALSE\t/\tFALSE\t0\tq\ta b=c\r\n",
     {Cookie("www.1688.com", false, "/offer", false, false, 0, "__cn_logon__", "true"),
      Cookie("login.1688.com", false, "/", false, false, 0, "q", "a b=c")},
     0,
     std::nullopt},
    {"an empty value without its tab",
     ".taobao.com\tTRUE\t/\tFALSE\t0\tempty\n",
     {Cookie(".taobao.com", true, "/", false, false, 0, "empty", "")},
     0,
     std::nullopt},
    {"expired cookies are skipped and counted, a session cookie is kept",
     "a.com\tFALSE\t/\tFALSE\t1700000000\told\t1\na.com\tFALSE\t/\tFALSE\t1800000000\tnow\t1\n"
     "a.com\tFALSE\t/\tFALSE\t0\tsession\t1\n",
     {Cookie("a.com", false, "/", false, false, 0, "session", "1")},
     2,
     std::nullopt},
    {"an expiry with a fraction of a second, as copied from the browser",
     ".taobao.com\tTRUE\t/\tFALSE\t1900000000.625\t_tb_token_\tx\n",
     {Cookie(".taobao.com", true, "/", false, false, 1900000000, "_tb_token_", "x")},
     0,
     std::nullopt},
    {"too few fields", "# c\n.taobao.com\tTRUE\t/\tFALSE\t0\n", {}, 0, 2},
    {"a flag that is no TRUE or FALSE", "\n\n.taobao.com\tyes\t/\tFALSE\t0\tn\tv\n", {}, 0, 3},
    {"an expiry that is no number", "a.com\tFALSE\t/\tFALSE\tsoon\tn\tv\n", {}, 0, 1},
    {"an expiry whose point has no digits after it", "a.com\tFALSE\t/\tFALSE\t1900000000.\tn\tv\n", {}, 0, 1},
    {"an expiry in exponent form", "a.com\tFALSE\t/\tFALSE\t1.9e9\tn\tv\n", {}, 0, 1},
    {"a line of spaces separated by blanks, not tabs", "a.com FALSE / FALSE 0 n v\n", {}, 0, 1},
    {"a cookie without a name", "a.com\tFALSE\t/\tFALSE\t0\t\tv\n", {}, 0, 1},
    {"a control character in a value", "# c\r\na.com\tFALSE\t/\tFALSE\t0\tn\tv\r\r\n", {}, 0, 2},
};

class CookiesTxtRead : public ::testing::TestWithParam<CookiesCase> {};

TEST_P(CookiesTxtRead, readsTheCookiesOrNamesTheBadLine)
{
    const CookiesCase& c = GetParam();
    // A refused text must throw. If the read returns, FAIL marks the test as failed. The error has
    // to carry the line both as a number and inside its message in the form "第 N 行".
    if (c.badLine) {
        try {
            ReadCookiesTxt(c.text, Now);
            FAIL() << "no error";
        } catch (const CookiesTxtError& error) {
            EXPECT_EQ(error.line(), *c.badLine);
            EXPECT_NE(std::string(error.what()).find("第 " + std::to_string(*c.badLine) + " 行"), std::string::npos)
                << error.what();
        }
        return;
    }
    const CookiesTxtContents contents = ReadCookiesTxt(c.text, Now);
    EXPECT_EQ(contents.cookies, c.cookies);
    EXPECT_EQ(contents.expiredSkipped, c.expiredSkipped);
}

// Cases are named by their index ("case0", "case1", …) because gtest parameter names may only hold
// letters, digits and underscores, and the descriptions have spaces.
INSTANTIATE_TEST_SUITE_P(Files, CookiesTxtRead, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(CookiesTxtWrite, writtenCookiesReadBackTheSame)
{
    // Covers both flags set, an IP host, a path other than "/" and a value holding '='. The expiry
    // 1900000000 lies after Now, so the second cookie is not skipped on the way back.
    const std::vector<NetscapeCookie> cookies{
        Cookie(".taobao.com", true, "/", true, true, 0, "_tb_token_", "e1f"),
        Cookie("127.0.0.1", false, "/shop", false, false, 1900000000, "login", "ok=1")};
    EXPECT_EQ(ReadCookiesTxt(WriteCookiesTxt(cookies), Now).cookies, cookies);
}

} // namespace
} // namespace pixtrawl
