#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

// What stands between the program and an item page: the marketplace's login page, or
// its slider check (which may be drawn over the item's own address, with status 200).
enum class PageWall { None, Login, Verification };

// What a pane sees of the page it shows: its address, its title, which of
// PageWallSelectors() match an element that is shown (a script that only names them
// is no wall), and the addresses of the frames shown (a login form may be laid over
// the item page in one).
struct PageWallSigns {
    std::string address;
    std::string title;
    std::vector<std::string> visibleSelectors;
    std::vector<std::string> visibleFrames;
};

// The CSS selectors of login fields and slider checks, for the pane to look for.
std::span<const std::string_view> PageWallSelectors();

PageWall JudgePageWall(const PageWallSigns& signs);

// The sites a seller logs in to.
enum class LoginSite { None, Taobao, Alibaba1688 };

// Which site a cookie shows the browser to be logged in to: _tb_token_, tracknick or
// dnk on taobao.com, __cn_logon__=true on 1688.com.
LoginSite LoginSiteOfCookie(std::string_view domain, std::string_view name, std::string_view value);

} // namespace pixtrawl
