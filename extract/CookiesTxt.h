#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

// One cookie of a Netscape cookies.txt file, the form that browsers' cookie
// exporters write and curl and wget read.
struct NetscapeCookie {
    // As written: a leading dot (or includeSubdomains) makes it a domain cookie.
    std::string domain;
    bool includeSubdomains = false;
    std::string path = "/";
    bool secure = false;
    bool httpOnly = false;
    // Seconds since 1970; 0 for a cookie that ends with the browser's session.
    std::int64_t expires = 0;
    std::string name;
    std::string value;

    bool operator==(const NetscapeCookie&) const = default;
};

struct CookiesTxtContents {
    std::vector<NetscapeCookie> cookies;
    // Cookies whose time had run out at the reading; they are left out.
    int expiredSkipped = 0;
};

// A line that is no cookie; what() names the line by its number, from 1.
class CookiesTxtError final : public std::runtime_error {
public:
    CookiesTxtError(int line, const std::string& why);
    int line() const { return m_line; }

private:
    int m_line;
};

// Reads the file's text (UTF-8, LF or CRLF lines). Comment lines and empty lines are
// skipped; "#HttpOnly_" before a domain marks an HTTP-only cookie. now (seconds since
// 1970) decides which cookies have expired.
CookiesTxtContents ReadCookiesTxt(std::string_view text, std::int64_t now);

// The cookies in the same form, which ReadCookiesTxt reads back.
std::string WriteCookiesTxt(const std::vector<NetscapeCookie>& cookies);

} // namespace pixtrawl
