#pragma once

#include "TestHttpServer.h"

#include <atomic>
#include <string>

namespace pixtrawl::testing {

// A marketplace that walls its item page, on 127.0.0.1: /item.htm answers 302 to the
// login page while the login cookie is missing; the login page sets the login cookie
// to a visitor's value, which does not open the item; the login form (#fm-login-id,
// #fm-login-password) sends its fields to /login/submit, which sets the login cookie
// for a month and leads back to the item. /slider.htm is a slider check drawn over the
// item's own address with status 200, and /decoy.htm an item page whose script only
// names the login and slider elements. The item is the classic kind: a title, two main
// pictures, one colour and a description picture, all served here.
class WalledServer final {
public:
    static constexpr const char* LoginCookie = "pixtrawl_login";
    static constexpr const char* VisitorValue = "visitor";
    static constexpr const char* ItemTitle = "测试 宝贝";

    WalledServer();

    TestHttpServer& http() { return m_http; }
    std::string url(const std::string& path) const { return m_http.url(path); }
    std::string itemUrl() const { return url("/item.htm"); }
    std::string sliderUrl() const { return url("/slider.htm"); }
    std::string decoyUrl() const { return url("/decoy.htm"); }
    // The cookies.txt line that logs the browser in.
    std::string cookiesTxtLine() const;
    // How often the login form has been sent.
    int loginCount() const { return m_logins; }
    // How often the item page was given (not its wall).
    int itemCount() const { return m_items; }

    // The item page's markup, for saved pages.
    std::string itemMarkup() const;

private:
    TestHttpServer m_http;
    std::atomic<int> m_logins{0};
    std::atomic<int> m_items{0};
};

} // namespace pixtrawl::testing
