/*
 * Checks how the extractor tells a login form or slider check from an ordinary item page.
 * JudgePageWall takes PageWallSigns: the page address, a text, the selectors found in the page,
 * and the addresses of its frames. A parameterised table maps each set to Login, Verification or
 * None. Another test ties the judge to PageWallSelectors. LoginSiteOfCookie is checked on cookies
 * that do and do not show a login to a site.
 */
#include "extract/PageWall.h"

#include <gtest/gtest.h>

#include <vector>

namespace pixtrawl {
namespace {

// One set of page signs and the wall the judge must name for it.
struct WallCase {
    PageWallSigns signs;
    PageWall expected;
};

// Login is read from the address's host and path together. The host matches in any letter case.
// Another path on a login host, or a login address inside a query, gives None. A slider marker
// beats a login form when both are present ("#fm-login-id" with "#nocaptcha"). A frame's address
// counts as the page's own, but an unrelated frame such as a video player gives None.
const std::vector<WallCase> WallCases{
    {{"https://login.taobao.com/member/login.jhtml?redirectURL=https%3A%2F%2Fitem.taobao.com", "", {}, {}},
     PageWall::Login},
    {{"https://login.taobao.com/havanaone/login/login.htm?bizName=taobao", "", {}, {}}, PageWall::Login},
    {{"https://login.m.taobao.com/login.htm", "", {}, {}}, PageWall::Login},
    {{"https://havanalogin.taobao.com/mini_login.htm?lang=zh_CN", "", {}, {}}, PageWall::Login},
    {{"https://LOGIN.TMALL.COM/?redirect=x", "", {}, {}}, PageWall::Login},
    {{"https://login.1688.com/member/signin.htm?Done=x", "", {}, {}}, PageWall::Login},
    // Another page of the login host is no login form.
    {{"https://login.taobao.com/member/logout.jhtml", "", {}, {}}, PageWall::None},
    {{"https://item.taobao.com/item.htm?id=1&login.taobao.com/member/login.jhtml", "", {}, {}}, PageWall::None},
    {{"https://item.taobao.com/item.htm/_____tmd_____/punish?x5secdata=abc", "", {}, {}}, PageWall::Verification},
    {{"https://detail.tmall.com/_____tmd_____/punish?x5secdata=xx&x5step=1", "", {}, {}}, PageWall::Verification},
    {{"https://bixi.alicdn.com/punish/punish:resource:template:x.html?action=deny&uuid=1", "", {}, {}},
     PageWall::Verification},
    {{"https://bixi.alicdn.com/punish/view.html?action=allow", "", {}, {}}, PageWall::None},
    {{"https://sec.taobao.com/query.htm?smApp=x", "", {}, {}}, PageWall::Verification},
    // A slider shown over the item's own address.
    {{"http://127.0.0.1:8080/item.htm?id=9", "", {"#nc_1_wrapper"}, {}}, PageWall::Verification},
    {{"https://detail.1688.com/offer/1.html", "", {"iframe#baxia-dialog-content"}, {}}, PageWall::Verification},
    {{"https://detail.1688.com/offer/1.html", "", {".baxia-dialog"}, {}}, PageWall::Verification},
    {{"https://item.taobao.com/item.htm?id=1", "", {"#J_MIDDLEVERIFY"}, {}}, PageWall::Verification},
    {{"https://item.taobao.com/item.htm?id=1", "淘宝网 - 验证码拦截", {}, {}}, PageWall::Verification},
    // A login form inside a page of the item's host, and one with a slider beside it.
    {{"http://127.0.0.1:8080/login", "", {"#fm-login-id", "#fm-login-password"}, {}}, PageWall::Login},
    {{"http://127.0.0.1:8080/login", "", {"#fm-login-id", "#nocaptcha"}, {}}, PageWall::Verification},
    {{"https://item.taobao.com/item.htm?id=1", "女装连衣裙", {}, {}}, PageWall::None},
    // The login form laid over the item page in a frame, and a slider's frame.
    {{"https://item.taobao.com/item.htm?id=1", "", {}, {"https://havanalogin.taobao.com/mini_login.htm?lang=zh_cn"}},
     PageWall::Login},
    {{"https://detail.tmall.com/item.htm?id=1", "", {}, {"https://detail.tmall.com/_____tmd_____/punish?x5secdata=1"}},
     PageWall::Verification},
    {{"https://item.taobao.com/item.htm?id=1", "", {}, {"https://g.alicdn.com/video/player.html"}}, PageWall::None},
    {{"", "", {"#not-a-marker"}, {}}, PageWall::None},
};

class PageWallJudge : public ::testing::TestWithParam<WallCase> {};

TEST_P(PageWallJudge, tellsLoginAndSliderPagesFromItemPages)
{
    EXPECT_EQ(JudgePageWall(GetParam().signs), GetParam().expected) << GetParam().signs.address;
}

// Addresses cannot serve as test names, so each case is named by its index in the table.
INSTANTIATE_TEST_SUITE_P(Pages, PageWallJudge, ::testing::ValuesIn(WallCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Each selector the list offers must, alone on a plain item address, move the judge off None. A
// selector added to the list but unknown to the judge fails here.
TEST(PageWallSelectorList, holdsEverySelectorTheJudgeTakes)
{
    for (std::string_view selector : PageWallSelectors())
        EXPECT_NE(JudgePageWall({"https://item.taobao.com/item.htm", "", {std::string(selector)}, {}}), PageWall::None)
            << selector;
}

struct CookieCase {
    const char* domain;
    const char* name;
    const char* value;
    LoginSite expected;
};

// A domain counts for its site with or without a leading dot and on a subdomain. It does not count
// on a domain that only ends in the same letters. An empty value shows no login, and a generic
// cookie name shows none either. The logon flag counts only with "true", and only on its own
// site's domain.
const std::vector<CookieCase> CookieCases{
    {".taobao.com", "_tb_token_", "e3b", LoginSite::Taobao},
    {"taobao.com", "tracknick", "seller", LoginSite::Taobao},
    {"www.taobao.com", "dnk", "x", LoginSite::Taobao},
    {".taobao.com", "tracknick", "", LoginSite::None},
    {".nottaobao.com", "tracknick", "x", LoginSite::None},
    {".taobao.com", "cna", "x", LoginSite::None},
    {".1688.com", "__cn_logon__", "true", LoginSite::Alibaba1688},
    {".1688.com", "__cn_logon__", "false", LoginSite::None},
    {".taobao.com", "__cn_logon__", "true", LoginSite::None},
};

class LoginCookie : public ::testing::TestWithParam<CookieCase> {};

TEST_P(LoginCookie, namesTheSiteItShowsALoginTo)
{
    const CookieCase& c = GetParam();
    // The domain and name are printed on failure because the value alone rarely identifies the
    // row.
    EXPECT_EQ(LoginSiteOfCookie(c.domain, c.name, c.value), c.expected) << c.domain << " " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cookies, LoginCookie, ::testing::ValuesIn(CookieCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace
} // namespace pixtrawl
