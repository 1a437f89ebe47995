#pragma once

#include <string_view>

namespace pixtrawl {

// Pages built into the program, so they open without a network.
inline constexpr std::u16string_view StartPageAddress = u"qrc:/pixtrawl/start.html";
inline constexpr std::u16string_view PictureTutorialAddress = u"qrc:/pixtrawl/tutorial-picture.html";
inline constexpr std::u16string_view VideoTutorialAddress = u"qrc:/pixtrawl/tutorial-video.html";

// What the item address box starts with: an item page of the marketplace.
inline constexpr std::string_view ExampleItemAddress =
    "https://item.taobao.com/item.htm?spm=a1z10.1-c.w4004-1.2.abc&id=123456789012";

} // namespace pixtrawl
