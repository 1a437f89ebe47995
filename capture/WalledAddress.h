#pragma once

#include "extract/PageWall.h"

#include <string>

namespace pixtrawl {

// Why an address gave nothing when a login or slider page stood in its place, and
// what the user does about it.
inline std::string WalledAddressText(PageWall wall, const std::string& address)
{
    if (wall == PageWall::Verification)
        return "需要验证：" + address + "（在窗口中打开它完成验证）";
    return "需要登录：" + address + "（在窗口中登录一次，或用 --cookies 导入）";
}

} // namespace pixtrawl
