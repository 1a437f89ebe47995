/*
 * Builds the walled marketplace on a TestHttpServer: pictures, the slider page and the decoy page
 * are fixed canned answers, while the item, login page and login form are decided per request by a
 * request generator that reads the Cookie in the head. The generator counts logins and item pages
 * in atomic members, because it runs on the server's connection threads.
 */
#include "WalledServer.h"

#include "TestPictures.h"

namespace pixtrawl::testing {

namespace {

CannedResponse Html(const std::string& markup)
{
    // no-store keeps the client from reusing a stored copy, so each visit reaches the server and
    // is counted.
    CannedResponse response = CannedResponse::withBody(markup);
    response.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

// method="get" puts the form fields in the query string, so the submit arrives as a path that only
// begins with "/login/submit".
const char* const LoginPage =
    "<html><head><title>登录</title></head><body><form action=\"/login/submit\" method=\"get\">"
    "<input id=\"fm-login-id\" name=\"id\"><input id=\"fm-login-password\" name=\"pw\" type=\"password\">"
    "<button id=\"login-submit\" type=\"submit\">登录</button></form></body></html>";

} // namespace

WalledServer::WalledServer()
{
    // Only these plain addresses are served; the suffixed addresses in the item markup, such as
    // "/m1.jpg_60x60q90.jpg", answer 404.
    for (const char* path : {"/m1.jpg", "/m2.jpg", "/red.jpg", "/d1.jpg"})
        m_http.serve(path, CannedResponse::withBody(FakeJpeg()));
    // The slider's box covers the page; its script names nothing, the element is there.
    m_http.serve("/slider.htm", Html("<html><head><title>宝贝</title></head><body>"
                                     "<div id=\"nc_1_wrapper\" style=\"width:300px;height:34px\">"
                                     "<span id=\"nc_1_n1z\" class=\"btn_slide\">&gt;&gt;</span></div>"
                                     "</body></html>"));
    const std::string markup = itemMarkup();
    // The decoy is the item markup with a script and a hidden dialog spliced in just before
    // "</body>".
    m_http.serve("/decoy.htm", Html(markup.substr(0, markup.find("</body>")) +
                                    "<script>var wall = ['#nc_1_wrapper', '#fm-login-id', '.baxia-dialog'];</script>"
                                    "<div class=\"baxia-dialog\" style=\"display:none\">x</div></body></html>"));
    m_http.serveRequests([this](std::string_view path, std::string_view head) -> std::optional<CannedResponse> {
        const std::string cookie = std::string(LoginCookie) + "=ok";
        if (path == "/item.htm") {
            // A substring test on the whole head: a visitor cookie "pixtrawl_login=visitor" does
            // not contain "pixtrawl_login=ok" and is sent to the login page.
            if (head.find(cookie) == std::string_view::npos)
                return CannedResponse::redirect("/member/login.jhtml?redirectURL=%2Fitem.htm");
            ++m_items;
            return Html(itemMarkup());
        }
        if (path.starts_with("/member/login.jhtml")) {
            // As the marketplaces do, the login page gives every visit a visitor's
            // value of the cookie that the login sets.
            CannedResponse response = Html(LoginPage);
            response.headers.emplace_back("Set-Cookie",
                                          std::string(LoginCookie) + "=" + VisitorValue + "; Max-Age=2592000; Path=/");
            return response;
        }
        if (path.starts_with("/login/submit")) {
            // Any fields count as a login; their values are not checked.
            ++m_logins;
            CannedResponse response = CannedResponse::redirect("/item.htm");
            response.headers.emplace_back("Set-Cookie", cookie + "; Max-Age=2592000; Path=/");
            return response;
        }
        return std::nullopt;
    });
}

std::string WalledServer::cookiesTxtLine() const
{
    // A Netscape cookies.txt line of tab-separated domain, subdomain flag, path, secure flag,
    // expiry 0, name and value.
    return "127.0.0.1\tFALSE\t/\tFALSE\t0\t" + std::string(LoginCookie) + "\tok\n";
}

std::string WalledServer::itemMarkup() const
{
    // Addresses come from url(), so they carry this server's port.
    return "<html><head><meta charset=\"utf-8\"><title>测试 宝贝</title></head><body>"
           "<h3 class=\"tb-main-title\" data-title=\"测试 宝贝\">测试 宝贝</h3>"
           "<ul id=\"J_UlThumb\"><li><img src=\"" +
           url("/m1.jpg_60x60q90.jpg") + "\"></li><li><img src=\"" + url("/m2.jpg_60x60q90.jpg") +
           "\"></li></ul><ul class=\"J_TSaleProp\"><li data-value=\"1:1\"><a style=\"background:url(" +
           url("/red.jpg_40x40q90.jpg") +
           ") center no-repeat;\"><span>红色</span></a></li></ul><div id=\"J_DivItemDesc\"><img src=\"" +
           url("/d1.jpg") + "\"></div><div id=\"reviews\"></div></body></html>";
}

} // namespace pixtrawl::testing
