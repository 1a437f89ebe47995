/*
 * Maps an extraction mode to its host filter and its instruction lines, and maps a command-line
 * name to a mode.
 */
#include "ExtractionMode.h"

namespace pixtrawl {

std::string HostFilterFor(ExtractionMode mode, std::string_view pictureHost, std::string_view decorationHost)
{
    // Values outside the enum fall out of the switch and get the picture host's filter, as Custom
    // and ItemPage do; for example, pictureHost "img" gives "/img".
    switch (mode) {
    case ExtractionMode::HomePage: return "/" + std::string(decorationHost);
    case ExtractionMode::MainPicture: return "/gd"; // fixed, whatever the host settings hold
    case ExtractionMode::Custom:
    case ExtractionMode::ItemPage: break;
    }
    return "/" + std::string(pictureHost);
}

const std::vector<std::string_view>& InstructionLinesFor(ExtractionMode mode)
{
    // Built once on the first call; the references returned point at these statics and stay valid
    // for the rest of the program.
    static const std::vector<std::string_view> custom{
        R"~(自定义模式：通过浏览器的审核元素，获取相应CSS后提取图片的)~",
        R"~(审核元素的获取方式：右键第一张图片 - 审核元素 - 找到相应标签 -  右键复制)~",
        R"~(淘宝描述的css标签为：<div class="content" id="J_DivItemDesc">)~",
        R"~(天猫描述的css标签为：商品详情下方的<div class="content ke-post")~",
        R"~(天猫主图的css标签为：往上10行左右，<div class="tm-clear">)~",
    };
    static const std::vector<std::string_view> homePage{
        R"~(自定义模式：通过浏览器的审核元素，获取相应CSS后提取图片的)~",
        R"~(审核元素的获取方式：右键店招图片 - 上两行 - 审核元素 - 找到相应标签 -  右键复制)~",
        R"~(首页css标签为：<div id="content" class="eshop head-expand tb-shop">)~",
    };
    static const std::vector<std::string_view> mainPicture{
        R"~(自定义模式：通过浏览器的审核元素，获取相应CSS后提取图片的)~",
        R"~(审核元素的获取方式：右键主图 - 上七八行位置 - 审核元素 - 找到相应标签 -  右键复制)~",
        R"~(淘宝宝贝主图css标签为：<div class="tb-summary tb-clear">)~",
        R"~(获取主图图片以及如果有颜色型号的图片一并获取)~",
    };
    static const std::vector<std::string_view> itemPage{
        R"~(该模式仅支持淘宝宝贝链接，可直接获取描述图片)~",
    };
    switch (mode) {
    case ExtractionMode::HomePage: return homePage;
    case ExtractionMode::MainPicture: return mainPicture;
    case ExtractionMode::ItemPage: return itemPage;
    case ExtractionMode::Custom: break;
    }
    // Custom and any value outside the enum get the custom lines.
    return custom;
}

std::optional<ExtractionMode> ModeFromName(std::string_view name)
{
    // Names match exactly and case-sensitively, so "Home" or " home" give nullopt.
    if (name == "custom")
        return ExtractionMode::Custom;
    if (name == "home")
        return ExtractionMode::HomePage;
    if (name == "main")
        return ExtractionMode::MainPicture;
    if (name == "item")
        return ExtractionMode::ItemPage;
    return std::nullopt;
}

} // namespace pixtrawl
