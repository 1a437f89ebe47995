#include "PageGenerator.h"

#include <algorithm>
#include <array>
#include <random>
#include <string_view>

namespace pixtrawl::bench {

std::string GeneratePage(std::size_t bytes, unsigned seed)
{
    std::mt19937 random(seed);
    static constexpr std::array<std::string_view, 3> PictureEndings{".jpg", ".png", ".gif"};
    static constexpr std::array<std::string_view, 4> OtherSources{
        "//gdp.alicdn.com/imgextra/i2/",
        "https://assets.alicdn.com/s/",
        "//www.taobao.com/go/act/",
        "//gd2.alicdn.com/bao/uploaded/i1/",
    };
    std::string page;
    page.reserve(bytes + 256);
    page += "<div class=\"content\" id=\"J_DivItemDesc\">\n";
    for (unsigned n = 0; page.size() < bytes; ++n) {
        const std::string id = std::to_string(random() % 100000000u);
        const std::string_view ending = PictureEndings[random() % PictureEndings.size()];
        if (n % 3 == 2) {
            page += "<a href=\"";
            page += OtherSources[random() % OtherSources.size()];
            page += id;
            page += ending;
            page += "\">更多</a>\n";
        } else {
            page += "<p><img src=\"//img.alicdn.com/imgextra/i";
            page += std::to_string(n % 4 + 1);
            page += "/2206512345/O1CN01";
            page += id;
            page += "_!!2206512345";
            page += ending;
            page += "\" style=\"max-width:750px\"></p>\n";
        }
        if (n % 5 == 0)
            page += "<p><span style=\"color:#e4393c\">纯棉面料，舒适透气</span></p>\n";
    }
    page += "</div>\n";
    return page;
}

std::string GenerateItemPage(std::size_t bytes, unsigned seed)
{
    std::mt19937 random(seed);
    std::string page = "<html><head><script>var _DATA_Detail = {\"item\":{\"itemId\":\"600000000001\",\"images\":[";
    const std::size_t dataBytes = bytes / 2;
    for (unsigned n = 0; page.size() < dataBytes / 4; ++n) {
        page += n ? "," : "";
        page += "\"//img.alicdn.com/imgextra/i1/1/O1CN01" + std::to_string(random() % 100000000u) + "_!!1.jpg\"";
    }
    page += "]},\"props\":[{\"name\":\"颜色分类\",\"values\":[";
    for (unsigned n = 0; page.size() < dataBytes; ++n) {
        page += n ? "," : "";
        page += "{\"vid\":\"" + std::to_string(n) + "\",\"name\":\"\\u989c\\u8272" + std::to_string(n) +
                "\",\"image\":\"\\/\\/img.alicdn.com\\/imgextra\\/i2\\/1\\/O1CN01" +
                std::to_string(random() % 100000000u) + "_!!1.jpg\"}";
    }
    page += "]}]};</script></head><body>\n";
    page += GeneratePage(bytes - std::min(bytes, page.size()), seed);
    page += "</body></html>\n";
    return page;
}

} // namespace pixtrawl::bench
