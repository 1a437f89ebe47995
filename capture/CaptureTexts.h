#pragma once

#include "extract/ItemPageCut.h" // NoDescriptionUtf8
#include "extract/PageWall.h"

#include <string_view>

namespace pixtrawl {

// What the item-page capture tells the user, in UTF-8.
inline constexpr std::string_view RefusedAddressUtf8 = "只能打开 http 和 https 地址";
inline constexpr std::string_view OpeningItemPageUtf8 = "正在打开宝贝页面…";
// While the whole item is read from the page shown.
inline constexpr std::string_view ReadingItemUtf8 = "正在读取宝贝…";
// Followed by the address and, in brackets, what went wrong.
inline constexpr std::string_view PageFailedUtf8 = "宝贝页面打不开：";
// Followed by the address.
inline constexpr std::string_view PageTooSlowUtf8 = "宝贝页面没有在限定时间内加载完，页面上还没有宝贝描述：";
inline constexpr std::string_view RendererEndedUtf8 = "页面的渲染进程意外结束";
inline constexpr std::string_view NoDocumentUtf8 = "页面没有文档";
// Followed by the address.
inline constexpr std::string_view DescriptionNotFilledUtf8 = "宝贝描述没有在限定时间内加载出图片：";
inline constexpr std::string_view PageNotAnsweringUtf8 = "页面没有应答，已换用新的页面";
inline constexpr std::string_view NoBodyUtf8 = "页面的文档没有正文（body）";
// Followed by what the page's script said, in brackets.
inline constexpr std::string_view ScriptFailedUtf8 = "读取页面时出错";
inline constexpr std::string_view NoAnswerUtf8 = "页面没有给出内容";
// The description behind its own address; followed by the reason in brackets.
inline constexpr std::string_view DescriptionFetchFailedUtf8 = "宝贝描述取不到";
inline constexpr std::string_view DescriptionFetchTooSlowUtf8 = "宝贝描述没有在限定时间内下载完";
inline constexpr std::string_view DescriptionTooBigUtf8 = "宝贝描述过大";
// In the brackets after DescriptionFetchFailedUtf8, followed by where the redirect led.
inline constexpr std::string_view RedirectRefusedUtf8 = "重定向被拒绝：";
inline constexpr std::string_view DescriptionUnreadableUtf8 = "宝贝描述无法读取";
// The item mode's parse of a page that holds the item but no description.
inline constexpr std::string_view ItemWithoutDescriptionUtf8 =
    "宝贝页面没有宝贝描述；主图、颜色分类和视频可用“下载整个宝贝”保存";
// Behind why the description of such an item could not be had, after "；".
inline constexpr std::string_view SaveTheRestWholeUtf8 = "主图、颜色分类和视频可用“下载整个宝贝”保存";
inline constexpr std::string_view NoItemPicturesUtf8 = "页面上没有找到宝贝的图片或视频";

// While a login or slider page stands in the item page's place, in the window.
inline constexpr std::string_view LogInInThePaneUtf8 = "请在右侧页面登录，登录后自动继续";
inline constexpr std::string_view SlideInThePaneUtf8 = "请在右侧页面拖动滑块完成验证，完成后自动继续";
// Followed by the item's address.
inline constexpr std::string_view LoginWaitOverUtf8 = "等待登录超时，没有取到宝贝页面：";
inline constexpr std::string_view SliderWaitOverUtf8 = "等待滑块验证超时，没有取到宝贝页面：";

// The prompt and the end of the wait for a login or a slider page.
inline std::string_view WallPromptUtf8(PageWall wall)
{
    return wall == PageWall::Verification ? SlideInThePaneUtf8 : LogInInThePaneUtf8;
}
inline std::string_view WallWaitOverUtf8(PageWall wall)
{
    return wall == PageWall::Verification ? SliderWaitOverUtf8 : LoginWaitOverUtf8;
}

} // namespace pixtrawl
