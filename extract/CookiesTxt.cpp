/*
 * Reads and writes the Netscape cookies.txt form. ReadCookiesTxt drops a leading UTF-8 byte order
 * mark, cuts the text into LF lines, skips blank and comment lines, and hands every other line to
 * CookieOf, which splits it at tabs and checks each field. The first line that is no cookie throws
 * CookiesTxtError and ends the whole read. WriteCookiesTxt writes the seven fields under a header
 * comment that the reader skips.
 */
#include "CookiesTxt.h"

#include <algorithm>
#include <charconv>

namespace pixtrawl {

namespace {

constexpr std::string_view HttpOnlyPrefix = "#HttpOnly_";
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

// Keeps empty fields: "a\t\tb" gives three fields, a trailing tab gives a trailing empty field,
// and a line without a tab gives one field.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return fields;
        line.remove_prefix(tab + 1);
    }
}

bool Flag(std::string_view field, int line, const char* what)
{
    if (field == "TRUE")
        return true;
    if (field == "FALSE")
        return false;
    throw CookiesTxtError(line, std::string(what) + "应为 TRUE 或 FALSE，却是“" + std::string(field) + "”");
}

// "1700000000.250" reads as 1700000000. A fraction that is empty or has a non-digit keeps the
// point, so from_chars stops there and the call throws. Negative values throw too.
std::int64_t Expiry(std::string_view field, int line)
{
    // Exporters that copy the browser's own expiry write its fraction of a second too.
    std::string_view whole = field;
    if (const std::size_t point = field.find('.'); point != std::string_view::npos) {
        const std::string_view fraction = field.substr(point + 1);
        if (!fraction.empty() && fraction.find_first_not_of("0123456789") == std::string_view::npos)
            whole = field.substr(0, point);
    }
    std::int64_t seconds = 0;
    const auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), seconds);
    if (error != std::errc() || end != whole.data() + whole.size() || seconds < 0)
        throw CookiesTxtError(line, "过期时间不是秒数：“" + std::string(field) + "”");
    return seconds;
}

NetscapeCookie CookieOf(std::string_view text, int line)
{
    // No cookie holds one, and a browser would refuse the cookie.
    if (std::any_of(text.begin(), text.end(),
                    [](char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == '\x7f'; }))
        throw CookiesTxtError(line, "含有控制字符");
    NetscapeCookie cookie;
    // The prefix comes off before the split, so the domain field never holds it.
    if (text.starts_with(HttpOnlyPrefix)) {
        cookie.httpOnly = true;
        text.remove_prefix(HttpOnlyPrefix.size());
    }
    const std::vector<std::string_view> fields = Fields(text);
    // Some exporters leave the tab before an empty value out.
    if (fields.size() != 7 && fields.size() != 6)
        throw CookiesTxtError(line, "应有 7 个以制表符分隔的字段，却有 " + std::to_string(fields.size()) + " 个");
    if (fields[0].empty())
        throw CookiesTxtError(line, "没有域名");
    if (fields[5].empty())
        throw CookiesTxtError(line, "没有 Cookie 名");
    cookie.domain = fields[0];
    cookie.includeSubdomains = Flag(fields[1], line, "第二个字段");
    // An empty path field becomes "/".
    cookie.path = fields[2].empty() ? "/" : std::string(fields[2]);
    cookie.secure = Flag(fields[3], line, "第四个字段");
    cookie.expires = Expiry(fields[4], line);
    cookie.name = fields[5];
    if (fields.size() == 7)
        cookie.value = fields[6];
    return cookie;
}

} // namespace

CookiesTxtError::CookiesTxtError(int line, const std::string& why)
    : std::runtime_error("Cookie 文件第 " + std::to_string(line) + " 行无法读取：" + why), m_line(line)
{
}

CookiesTxtContents ReadCookiesTxt(std::string_view text, std::int64_t now)
{
    if (text.starts_with(Utf8Mark))
        text.remove_prefix(Utf8Mark.size());
    CookiesTxtContents contents;
    int number = 0;
    // number counts every line, skipped ones included, so an error names the file's own line.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        // "#HttpOnly_" lines are cookies; any other line starting with "#" is a comment.
        if (line.starts_with('#') && !line.starts_with(HttpOnlyPrefix))
            continue;
        NetscapeCookie cookie = CookieOf(line, number);
        // expires 0 is a session cookie and is always kept. A time equal to now counts as expired.
        if (cookie.expires != 0 && cookie.expires <= now) {
            ++contents.expiredSkipped;
            continue;
        }
        contents.cookies.push_back(std::move(cookie));
    }
    return contents;
}

std::string WriteCookiesTxt(const std::vector<NetscapeCookie>& cookies)
{
    std::string text = "# Netscape HTTP Cookie File\n";
    const auto flag = [](bool on) { return on ? "TRUE" : "FALSE"; };
    for (const NetscapeCookie& cookie : cookies) {
        // The prefix goes in front of the domain, which is how the reader recognises it on reading
        // back.
        if (cookie.httpOnly)
            text += HttpOnlyPrefix;
        text += cookie.domain + "\t" + flag(cookie.includeSubdomains) + "\t" + cookie.path + "\t" +
                flag(cookie.secure) + "\t" + std::to_string(cookie.expires) + "\t" + cookie.name + "\t" + cookie.value +
                "\n";
    }
    return text;
}

} // namespace pixtrawl
