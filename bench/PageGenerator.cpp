/*
 * Generates synthetic marketplace pages for the benchmarks from a seeded Mersenne Twister, so the
 * same size and seed give the same bytes. GeneratePage writes description entries until the size
 * is passed; GenerateItemPage puts a JSON-like data object in a script before that markup;
 * GenerateStructuredItemPage wraps pictures, options and a price table in one of three script
 * shapes, then pads with picture-free markup. Sizes are reached by whole entries, so pages come
 * out slightly larger than asked.
 */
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
    // The extra 256 bytes cover the entry that crosses the target and the closing tag, so the
    // string usually doesn't regrow.
    page.reserve(bytes + 256);
    page += "<div class=\"content\" id=\"J_DivItemDesc\">\n";
    // Every third entry (n = 2, 5, 8, …) is a link to another host, the rest img tags, so about a
    // third of addresses are off-host.
    for (unsigned n = 0; page.size() < bytes; ++n) {
        // Below 100,000,000, so at most eight digits; ids may repeat within a page.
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
            // n % 4 + 1 cycles the folder i1 to i4; entry n = 5 gets i2.
            page += std::to_string(n % 4 + 1);
            page += "/2206512345/O1CN01";
            page += id;
            page += "_!!2206512345";
            page += ending;
            page += "\" style=\"max-width:750px\"></p>\n";
        }
        // Every fifth entry (n = 0, 5, 10, …) is followed by Chinese text, so the parse also walks
        // non-picture UTF-8.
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
    // The main pictures fill up to an eighth of the total, the options the rest of the first half;
    // for 4 MiB that is 512 KiB, then 2 MiB, then markup.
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
    // std::min keeps the subtraction from wrapping when the data object already passes bytes;
    // GeneratePage then gets 0 and writes only the empty div.
    page += GeneratePage(bytes - std::min(bytes, page.size()), seed);
    page += "</body></html>\n";
    return page;
}

namespace {

// One random draw per call, so pictures differ within a page yet follow the seed.
std::string OfferPicture(std::mt19937& random)
{
    return "https://cbu01.alicdn.com/img/ibank/O1CN01" + std::to_string(random() % 100000000u) + "_!!2200.jpg";
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A list of count pictures, each once, as a JSON array.
std::string PictureArray(std::mt19937& random, int count)
{
    std::string list = "[";
    for (int n = 0; n < count; ++n)
        list += (n ? "," : "") + Quoted(OfferPicture(random));
    return list + "]";
}

// 1688's skuProps: colours with pictures and sizes without.
std::string OfferSkuProps(std::mt19937& random)
{
    std::string colours;
    // Twelve colour options, each with a picture; the sizes S, M and L carry none.
    for (int n = 0; n < 12; ++n)
        colours += std::string(n ? "," : "") + R"({"name":"颜色)" + std::to_string(n) + R"(","imageUrl":")" +
                   OfferPicture(random) + "\"}";
    return R"([{"prop":"颜色","value":[)" + colours +
           R"(]},{"prop":"尺码","value":[{"name":"S"},{"name":"M"},{"name":"L"}]}])";
}

// The price table of the options' combinations: most of a real data object's bytes.
std::string PriceTable(std::size_t bytes)
{
    std::string table = "{";
    // Keys join colour n % 12 and size n with the entity &gt;, so each key is distinct; skuId
    // counts up with n.
    for (unsigned n = 0; table.size() < bytes; ++n)
        table += std::string(n ? "," : "") + "\"颜色" + std::to_string(n % 12) + "&gt;尺码" + std::to_string(n) +
                 R"(":{"price":"12.50","canBookCount":)" + std::to_string(n % 977) + R"(,"skuId":)" +
                 std::to_string(4000000000u + n) + R"(,"specAttrs":"颜色)" + std::to_string(n % 12) + "\"}";
    return table + "}";
}

// Markup and scripts without pictures up to the given size.
void AddPlainMarkup(std::string& page, std::size_t bytes)
{
    // Compares against the whole page, so the filler only tops up what the script part left; a
    // script already past bytes gets no markup.
    for (unsigned n = 0; page.size() < bytes; ++n) {
        page += "<div class=\"od-pc-attribute\"><span class=\"field-name\">材质</span><span class=\"field-value\">"
                "不锈钢 ";
        page += std::to_string(n);
        page += "</span><a href=\"https://detail.1688.com/offer/";
        page += std::to_string(700000000000u + n);
        page += ".html\">同款</a></div>\n";
        // A tracking script every 50 rows (n = 0, 50, …) adds scripts without picture data.
        if (n % 50 == 0)
            page += "<script>window.__track && window.__track({\"spm\":\"a261y.7663282\",\"n\":" + std::to_string(n) +
                    "});</script>\n";
    }
}

} // namespace

std::string GenerateStructuredItemPage(std::size_t bytes, GeneratedStructure structure, unsigned seed)
{
    std::mt19937 random(seed);
    // Half the requested size goes to the table: 4 MiB gives about 2 MiB of table, and the filler
    // makes up the rest.
    const std::string table = PriceTable(bytes / 2);
    std::string page =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>不锈钢 保温杯 - 阿里巴巴</title><script>";
    // Each case puts the same kinds of content, twelve main pictures, the options and the table,
    // under a different script shape and key path.
    switch (structure) {
    case GeneratedStructure::Offer1688Context:
        page += R"(window.context=(function(b,d){var c=b.split("/");return d})(window.contextPath,{"result":{"data":{)"
                R"("gallery":{"fields":{"subject":"保温杯","offerId":630000000004,"offerImgList":)" +
                PictureArray(random, 12) +
                R"(,"video":{"videoId":7,"videoUrl":"https://cloud.video.taobao.com/play/u/1/p/2/e/6/t/1/7.mp4"}}},)"
                R"("Root":{"fields":{"dataJson":{"skuModel":{"skuProps":)" +
                OfferSkuProps(random) + R"(,"skuInfoMap":)" + table +
                R"(}}}},"description":{"fields":{"detailUrl":"https://itemcdn.tmall.com/1688offer/icoss1"}}}}});)";
        break;
    case GeneratedStructure::Offer1688InitData:
        page +=
            R"(window.__INIT_DATA={"data":{"1":{"componentType":"@ali/tdmod-pc-od-main-pic","data":{"offerId":1,"offerImgList":)" +
            PictureArray(random, 12) +
            R"(}},"2":{"componentType":"@ali/tdmod-od-pc-offer-description","data":{"detailUrl":"https://itemcdn.tmall.com/1688offer/icoss2"}}},)"
            R"("globalData":{"skuModel":{"skuProps":)" +
            OfferSkuProps(random) + R"(,"skuInfoMap":)" + table + "}}};";
        break;
    case GeneratedStructure::Taobao2025Context:
        page +=
            R"(var b = {"loaderData":{"home":{"data":{"res":{"item":{"itemId":"1","title":"T恤","images":)" +
            PictureArray(random, 12) +
            R"(,"pcADescUrl":"//market.m.taobao.com/app/detail-project/desc/index.html?id=1"},"skuCore":{"sku2info":)" +
            table + "}}}}}};for (var k in a) {b[k] = a[k]}window.__ICE_APP_CONTEXT__=b;";
        break;
    }
    page += "</script></head><body>\n";
    // Pads up to the full size counted from the page's start, so the script head is included in
    // the total.
    AddPlainMarkup(page, bytes);
    page += "</body></html>\n";
    return page;
}

} // namespace pixtrawl::bench
