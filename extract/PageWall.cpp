/*
 * Decides whether a pane shows a login page or a slider check, and whether a cookie shows that the
 * browser is logged in to a site. JudgePageWall looks at the shown frames first, then the page's
 * own address, then the visible selectors and last the title. An overlaid login frame therefore
 * wins over the item address beneath it. PartsOf splits each address into a lowered host plus the
 * raw path and query, which are matched against constant tables; PageWallSelectors hands the same
 * selector table to the pane.
 */
#include "PageWall.h"

#include <algorithm>
#include <array>

namespace pixtrawl {

namespace {

// These two must also appear in AllSelectors: a visible one of them means Login, and any other
// entry of AllSelectors means Verification.
constexpr std::array<std::string_view, 2> LoginSelectors{"#fm-login-id", "#fm-login-password"};
constexpr std::array<std::string_view, 9> AllSelectors{
    "#fm-login-id", "#fm-login-password",          "#nocaptcha",    "#nc_1_wrapper",  "#nc_1_n1z",
    ".btn_slide",   "iframe#baxia-dialog-content", ".baxia-dialog", "#J_MIDDLEVERIFY"};
constexpr std::string_view VerificationTitle = "验证码拦截";

// The host is compared exactly with the lowered parsed host, so entries must be written in lower
// case.
struct Place {
    std::string_view host; // without a port, lower case
    std::string_view path; // "" for any
};

constexpr std::array<Place, 6> LoginPlaces{{{"login.taobao.com", "/member/login.jhtml"},
                                            {"login.taobao.com", "/havanaone/login/login.htm"},
                                            {"login.m.taobao.com", ""},
                                            {"havanalogin.taobao.com", "/mini_login.htm"},
                                            {"login.tmall.com", ""},
                                            {"login.1688.com", "/member/signin.htm"}}};

struct AddressParts {
    std::string host;
    std::string_view path;
    std::string_view query;
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

AddressParts PartsOf(std::string_view address)
{
    AddressParts parts;
    if (const std::size_t scheme = address.find("://"); scheme != std::string_view::npos)
        address.remove_prefix(scheme + 3);
    const std::size_t hostEnd = address.find_first_of("/?#");
    std::string_view authority = address.substr(0, hostEnd);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    authority = authority.substr(0, authority.find(':'));
    parts.host.resize(authority.size());
    std::transform(authority.begin(), authority.end(), parts.host.begin(), Lower);
    std::string_view rest = hostEnd == std::string_view::npos ? std::string_view() : address.substr(hostEnd);
    rest = rest.substr(0, rest.find('#'));
    const std::size_t question = rest.find('?');
    parts.path = rest.substr(0, question);
    if (question != std::string_view::npos)
        parts.query = rest.substr(question + 1);
    return parts;
}

// Compares whole '&'-separated items byte for byte: "a=1&action=deny" matches "action=deny", but
// "action=denyx" or an encoded form does not.
bool HasQueryPair(std::string_view query, std::string_view pair)
{
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        if (query.substr(0, amp) == pair)
            return true;
        query.remove_prefix(amp == std::string_view::npos ? query.size() : amp + 1);
    }
    return false;
}

bool IsLoginAddress(const AddressParts& parts)
{
    return std::any_of(LoginPlaces.begin(), LoginPlaces.end(), [&](const Place& place) {
        return parts.host == place.host && (place.path.empty() || parts.path == place.path);
    });
}

// The punish path counts on any host and sec.taobao.com on any path; bixi.alicdn.com counts only
// with both the /punish path and the deny pair.
bool IsVerificationAddress(const AddressParts& parts)
{
    return parts.path.find("/_____tmd_____/punish") != std::string_view::npos || parts.host == "sec.taobao.com" ||
           (parts.host == "bixi.alicdn.com" && parts.path.starts_with("/punish") &&
            HasQueryPair(parts.query, "action=deny"));
}

bool IsWithin(std::string_view domain, std::string_view site)
{
    if (domain.starts_with('.'))
        domain.remove_prefix(1);
    return domain == site ||
           (domain.size() > site.size() && domain.ends_with(site) && domain[domain.size() - site.size() - 1] == '.');
}

} // namespace

std::span<const std::string_view> PageWallSelectors() { return AllSelectors; }

PageWall JudgePageWall(const PageWallSigns& signs)
{
    for (const std::string& address : signs.visibleFrames) {
        const AddressParts frame = PartsOf(address);
        if (IsLoginAddress(frame))
            return PageWall::Login;
        if (IsVerificationAddress(frame))
            return PageWall::Verification;
    }
    const AddressParts parts = PartsOf(signs.address);
    if (IsLoginAddress(parts))
        return PageWall::Login;
    if (IsVerificationAddress(parts))
        return PageWall::Verification;
    // A login field does not decide at once: a verification selector anywhere in the list still
    // wins, and only after the loop do login fields give Login.
    bool loginFields = false;
    for (const std::string& selector : signs.visibleSelectors) {
        if (std::find(LoginSelectors.begin(), LoginSelectors.end(), selector) != LoginSelectors.end())
            loginFields = true;
        else if (std::find(AllSelectors.begin(), AllSelectors.end(), selector) != AllSelectors.end())
            return PageWall::Verification;
    }
    if (loginFields)
        return PageWall::Login;
    // The title is searched as bytes; with no sign found anywhere the page is None.
    return signs.title.find(VerificationTitle) != std::string::npos ? PageWall::Verification : PageWall::None;
}

// Taobao is checked first and needs a non-empty value for one of its three names. 1688 needs
// exactly "true", so "True" or "1" give None.
LoginSite LoginSiteOfCookie(std::string_view domain, std::string_view name, std::string_view value)
{
    if (IsWithin(domain, "taobao.com") && !value.empty() &&
        (name == "_tb_token_" || name == "tracknick" || name == "dnk"))
        return LoginSite::Taobao;
    if (IsWithin(domain, "1688.com") && name == "__cn_logon__" && value == "true")
        return LoginSite::Alibaba1688;
    return LoginSite::None;
}

} // namespace pixtrawl
