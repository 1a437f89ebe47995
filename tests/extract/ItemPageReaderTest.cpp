#include "ItemPageCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pixtrawl {
namespace {

using test::Fixture;
using test::Options;
using test::ReadEachPage;
using test::Strings;

std::string Img(int n) { return "https://img.alicdn.com/imgextra/i1/9/O1CN01p" + std::to_string(n) + "_!!9.jpg"; }

// The groups of an item, as the page shows them.
struct PageGroups {
    std::string title;
    std::string itemId;
    Strings mainPictures;
    Options colourPictures;
    Strings descriptionPictures;
    Strings videos;
    std::string descriptionAddress;
};

// Each structure a marketplace page comes in, read whole.
struct PageCase {
    const char* fixture;
    PageGroups expected;
};

const PageCase kPages[] = {
    {"classic_taobao.html",
     {"加厚卫衣 男款 秋冬",
      "600000000001",
      {"https://img.alicdn.com/imgextra/i1/1/O1CN01main1_!!1.jpg",
       "https://img.alicdn.com/imgextra/i2/1/O1CN01main2_!!1.jpg"},
      {{"黑色", "https://img.alicdn.com/imgextra/i3/1/O1CN01black_!!1.jpg"},
       {"红色 XL", "https://img.alicdn.com/imgextra/i4/1/O1CN01red_!!1.jpg"},
       {"白色 & 灰", "https://img.alicdn.com/imgextra/i4/1/O1CN01white_!!1.jpg"}},
      {},
      {},
      "https://desc.alicdn.com/i3/600/000/600000000001/TB1d.desc?var=desc&lang^gbk&t=1700000000"}},
    {"mobile_detail.html",
     {"儿童 书包 / 双肩",
      "610000000002",
      {"https://img.alicdn.com/imgextra/i1/2/O1CN01m1_!!2.jpg",
       "https://img.alicdn.com/imgextra/i2/2/O1CN01m2_!!2.jpg"},
      {{"蓝色", "https://img.alicdn.com/imgextra/i3/2/O1CN01blue_!!2.jpg"},
       {"\xF0\x9F\x8C\xB8 粉色", "https://img.alicdn.com/imgextra/i3/2/O1CN01blue_!!2.jpg"}},
      {},
      {"https://cloud.video.taobao.com/play/u/2/p/1/e/6/t/1/3001.mp4"},
      "https://desc.alicdn.com/i2/610/000/610000000002/TB1x.desc?var=desc&lang^gbk"}},
    {"ice_context.html",
     {"陶瓷 马克杯 350ml",
      "620000000003",
      {"https://img.alicdn.com/imgextra/i1/3/O1CN01c1_!!3.jpg",
       "https://img.alicdn.com/imgextra/i2/3/O1CN01c2_!!3.png"},
      {{"奶白", "https://img.alicdn.com/imgextra/i3/3/O1CN01w_!!3.jpg"}},
      {"https://img.alicdn.com/imgextra/i1/3/O1CN01d1_!!3.jpg",
       "https://img.alicdn.com/imgextra/i2/3/O1CN01d2_!!3.jpg"},
      {"https://cloud.video.taobao.com/play/u/3/p/1/e/6/t/1/4002.mp4?appKey=38829"},
      ""}},
    {"offer_1688.html",
     {"不锈钢 保温杯 500ml",
      "630000000004",
      {"https://cbu01.alicdn.com/img/ibank/O1CN01a_!!2200.jpg",
       "https://cbu01.alicdn.com/img/ibank/O1CN01b_!!2200.jpg"},
      {{"银色", "https://cbu01.alicdn.com/img/ibank/O1CN01s_!!2200.jpg"}},
      {"https://cbu01.alicdn.com/img/ibank/O1CN01d1_!!2200.jpg",
       "https://cbu01.alicdn.com/img/ibank/O1CN01d2_!!2200.jpg"},
      {"https://cloud.video.taobao.com/play/u/4/p/1/e/6/t/10301/5003.mp4"},
      ""}},
};

void ExpectContents(const ItemContents& actual, const PageGroups& expected)
{
    EXPECT_EQ(actual.title, expected.title);
    EXPECT_EQ(actual.itemId, expected.itemId);
    EXPECT_EQ(actual.mainPictures, expected.mainPictures);
    EXPECT_EQ(actual.colourPictures, expected.colourPictures);
    EXPECT_EQ(actual.descriptionPictures, expected.descriptionPictures);
    EXPECT_EQ(actual.videos, expected.videos);
    EXPECT_EQ(actual.descriptionAddress, expected.descriptionAddress);
}

TEST(ItemPageReader, readPage_findsEveryGroupOfEachPageStructure)
{
    for (const PageCase& page : kPages) {
        SCOPED_TRACE(page.fixture);
        ExpectContents(ReadItemPage(Fixture(page.fixture)), page.expected);
    }
}

// Smaller pages, each showing one rule; only the named groups are compared.
struct RuleCase {
    const char* rule;
    std::string markup;
    Strings main;
    Strings description;
    std::string descriptionAddress;
};

const RuleCase kRules[] = {
    {"description pictures in the page win over its description address",
     R"(<script>var g_config={api:{descUrl:'//desc.alicdn.com/d.desc?lang^gbk'}}</script>
        <div id="J_DivItemDesc"><img src="//img.alicdn.com/tps/spaceball.gif" data-ks-lazyload="//img.alicdn.com/d1.jpg"></div>)",
     {},
     {"https://img.alicdn.com/d1.jpg"},
     ""},
    {"httpsDescUrl is preferred, wherever it stands",
     R"(<script>g_config = {"descUrl" : "//dsc.taobaocdn.com/a.desc", 'httpsDescUrl': '//desc.alicdn.com/b.desc'};</script>)",
     {},
     {},
     "https://desc.alicdn.com/b.desc"},
    {"1688's description address where the page holds no description",
     R"(<script>window.context = {"offerDetail":{"detailUrl":"https:\/\/itemcdn.tmall.com\/1688offer\/icoss2.html?lang^gbk"}};</script>
        <v-detail-description></v-detail-description>)",
     {},
     {},
     "https://itemcdn.tmall.com/1688offer/icoss2.html?lang^gbk"},
    {"a description behind data-tfs-url",
     R"(<div class="offer-description" data-tfs-url="https://itemcdn.tmall.com/1688offer/icoss1.html?a=1&amp;b=2"></div>)",
     {},
     {},
     "https://itemcdn.tmall.com/1688offer/icoss1.html?a=1&b=2"},
    {"lazy attributes stand before the placeholder src",
     R"(<ul id="J_UlThumb"><li><img src="//g.alicdn.com/s.gif" data-original="//img.alicdn.com/m1.jpg_50x50.jpg"></li>
        <li><img src="data:image/png;base64,AAAA" data-src="//img.alicdn.com/m2.jpg"></li>
        <li><img src="data:image/png;base64,AAAA"></li><li><img src=""></li></ul>
        <div class="descV8-container"><img data-ks-lazyload="//img.alicdn.com/d2.jpg" src="//img.alicdn.com/1x1.gif"></div>)",
     {"https://img.alicdn.com/m1.jpg", "https://img.alicdn.com/m2.jpg"},
     {"https://img.alicdn.com/d2.jpg"},
     ""},
    {"character references and script escapes are decoded in addresses",
     R"(<ul id="J_UlThumb"><img src="&#47;&#x2F;img.alicdn.com&#x2f;m&amp;1.jpg"></ul>
        <script>var _DATA_Detail = {"item":{"images":["\u002F\u002Fimg.alicdn.com\/m2.jpg","\x2f\x2fimg.alicdn.com/m3.jpg"]}};</script>)",
     {"https://img.alicdn.com/m2.jpg", "https://img.alicdn.com/m3.jpg", "https://img.alicdn.com/m&1.jpg"},
     {},
     ""},
    {"data objects come first, the markup adds only what they lack",
     R"(<ul id="J_UlThumb"><img src="//img.alicdn.com/a.jpg_60x60.jpg"><img src="//img.alicdn.com/c.jpg"></ul>
        <script>var _DATA_Detail = {"item":{"images":["//img.alicdn.com/b.jpg","//img.alicdn.com/a.jpg"]}};</script>)",
     {"https://img.alicdn.com/b.jpg", "https://img.alicdn.com/a.jpg", "https://img.alicdn.com/c.jpg"},
     {},
     ""},
    {"pictures outside the structures are not the item's",
     R"(<img src="//img.alicdn.com/logo.png"><div class="rec"><img src="//img.alicdn.com/other.jpg"></div>
        <!-- <ul id="J_UlThumb"><img src="//img.alicdn.com/commented.jpg"></ul> -->
        <script>var s = '<ul id="J_UlThumb"><img src="//img.alicdn.com/scripted.jpg"></ul>';</script>)",
     {},
     {},
     ""},
    {"a description host's shadow content counts as description",
     R"(<v-detail-wrapper><template shadowrootmode="open"><img src="https://cbu01.alicdn.com/img/ibank/x.jpg"></template></v-detail-wrapper>)",
     {},
     {"https://cbu01.alicdn.com/img/ibank/x.jpg"},
     ""},
    {"a page cut short keeps what it read",
     R"(<ul id="J_UlThumb"><li><img src="//img.alicdn.com/a.jpg"></li><li><img src="//img.alicdn.com/b.jp)",
     {"https://img.alicdn.com/a.jpg"},
     {},
     ""},
};

TEST(ItemPageReader, readPage_followsTheRuleOfEachSmallPage)
{
    ReadEachPage(kRules, &RuleCase::rule, [&](const RuleCase& rule, const ItemContents& contents) {
        EXPECT_EQ(contents.mainPictures, rule.main);
        EXPECT_EQ(contents.descriptionPictures, rule.description);
        EXPECT_EQ(contents.descriptionAddress, rule.descriptionAddress);
    });
}

// Data objects that are cut short, of the wrong shape or unbalanced give what they
// hold up to the fault, and nothing from the fault itself.
struct MalformedCase {
    const char* fault;
    std::string markup;
    Strings main;
    std::size_t colours;
};

const MalformedCase kMalformed[] = {
    {"cut short inside the list",
     R"(<script>var _DATA_Detail = {"item":{"images":["//img.alicdn.com/1.jpg","//img.alicdn.com/2.jpg")",
     {"https://img.alicdn.com/1.jpg", "https://img.alicdn.com/2.jpg"},
     0},
    {"cut short behind a key", R"(<script>var _DATA_Detail = {"item":{"images")", {}, 0},
    {"cut short behind the equals sign", R"(<script>var _DATA_Detail = )", {}, 0},
    {"wrong types everywhere",
     R"(<script>var _DATA_Detail = {"item":{"images":5,"title":["x"],"itemId":{"a":1}},"props":{"values":3},
        "skuBase":{"props":[7,"x",{"values":"y"},{"values":[null,1,{"name":2,"image":3},{"name":"n","image":["//img.alicdn.com/c.jpg"]}]}]}};</script>)",
     {},
     0},
    {"brackets that do not match",
     R"(<script>var _DATA_Detail = {"item":{"images":["//img.alicdn.com/1.jpg"}},"props":[{"values":[{"name":"a","image":"//img.alicdn.com/c.jpg"}]]]]}}};</script>)",
     {"https://img.alicdn.com/1.jpg"},
     0},
    {"a string whose closing quote is missing",
     R"(<script>var _DATA_Detail = {"item":{"title":"abc, "images":["//img.alicdn.com/1.jpg"]}};</script>)",
     {},
     0},
    {"garbage between members",
     R"(<script>var _DATA_Detail = {"item":{ ??? , "images":["//img.alicdn.com/1.jpg",,, @@ ,"//img.alicdn.com/2.jpg"], ::: }};</script>)",
     {"https://img.alicdn.com/1.jpg", "https://img.alicdn.com/2.jpg"},
     0},
};

TEST(ItemPageReader, readPage_keepsWhatMalformedDataObjectsHoldBeforeTheFault)
{
    ReadEachPage(kMalformed, &MalformedCase::fault, [&](const MalformedCase& malformed, const ItemContents& contents) {
        EXPECT_EQ(contents.mainPictures, malformed.main);
        EXPECT_EQ(contents.colourPictures.size(), malformed.colours);
    });
}

TEST(ItemPageReader, readPage_givesEmptyGroupsForAPageWithoutAnyStructure)
{
    for (const std::string markup : {"", "<html><body><p>你好</p></body></html>", "<<<>>>&&&;;;", "{[(\"'`\\"}) {
        SCOPED_TRACE(markup);
        ExpectContents(ReadItemPage(markup), PageGroups{});
    }
}

TEST(ItemPageReader, readPage_survivesNestingFarBeyondItsLimits)
{
    const std::size_t depth = 200000;
    std::string nestedObjects;
    for (std::size_t i = 0; i < depth; ++i)
        nestedObjects += "{\"item\":";
    const std::string thumbs = R"(<ul id="J_UlThumb"><img src="//img.alicdn.com/deep.jpg"></ul>)";
    for (const std::string& data : {"[" + std::string(depth, '['), nestedObjects}) {
        const std::string markup = "<script>var _DATA_Detail = {\"a\":" + data + ";</script>" + thumbs;
        EXPECT_EQ(ReadItemPage(markup).mainPictures, Strings{"https://img.alicdn.com/deep.jpg"});
    }
    std::string deepMarkup;
    for (std::size_t i = 0; i < depth; ++i)
        deepMarkup += "<div>";
    // Elements nested beyond the tracked depth are not read; the reading must only end.
    ReadItemPage(deepMarkup + thumbs);
    for (std::size_t i = 0; i < depth; ++i)
        deepMarkup += "</div>";
    // Once the elements are closed again, the structures behind them are read as usual.
    EXPECT_EQ(ReadItemPage(deepMarkup + thumbs).mainPictures, Strings{"https://img.alicdn.com/deep.jpg"});
}

TEST(ItemPageReader, readPage_findsTheItemDeepInsideTheDataObject)
{
    std::string opening;
    std::string closing;
    for (int i = 0; i < 20; ++i) {
        opening += "{\"level" + std::to_string(i) + "\":";
        closing += "}";
    }
    const std::string markup = "<script>window.__ICE_APP_CONTEXT__ = " + opening +
                               R"({"item":{"itemId":"42","images":["//img.alicdn.com/x.jpg"]}})" + closing +
                               ";</script>";
    const ItemContents contents = ReadItemPage(markup);
    EXPECT_EQ(contents.itemId, "42");
    EXPECT_EQ(contents.mainPictures, Strings{"https://img.alicdn.com/x.jpg"});
}

// 1,000 options, every second one sharing its picture with the one before: each keeps
// its own entry, in page order, in markup lists and data objects alike.
TEST(ItemPageReader, readPage_keepsAThousandOptionsInPageOrder)
{
    const int count = 1000;
    Options expected;
    std::string list = "<ul class=\"J_TSaleProp\">";
    std::string values;
    for (int i = 0; i < count; ++i) {
        const std::string name = "款式" + std::to_string(i);
        const std::string picture = Img(i / 2);
        expected.push_back({name, picture});
        list += "<li data-value=\"1:" + std::to_string(i) + "\"><a style=\"background:url(" + picture +
                "_40x40q90.jpg) center no-repeat;\"><span>" + name + "</span></a></li>";
        values += std::string(i ? "," : "") + R"({"name":")" + name + R"(","image":")" + picture + R"("})";
    }
    list += "</ul>";
    const std::string data = R"(<script>var _DATA_Detail = {"props":[{"values":[)" + values + "]}]};</script>";
    EXPECT_EQ(ReadItemPage(list).colourPictures, expected);
    EXPECT_EQ(ReadItemPage(data).colourPictures, expected);
    // The same options from both sources are listed once.
    EXPECT_EQ(ReadItemPage(data + list).colourPictures, expected);
}

TEST(ItemPageReader, readPage_namesOptionsFromTheirTextElseTheirTitles)
{
    const std::string markup = R"html(<ul class="J_TSaleProp">
        <li data-value="1:1" title="li 标题"><a title="a 标题" style="background:url('//img.alicdn.com/1.jpg')"><span> 文字
        &amp; 更多 </span></a></li>
        <li data-value="1:2" title="li 标题"><a title="a 标题" style="background:url(//img.alicdn.com/2.jpg)"><span></span></a></li>
        <li data-value="1:3"><a title="a &lt;标题&gt;" style="background:url(//img.alicdn.com/3.jpg)"></a></li>
        <li data-value="1:4"><a><img src="//img.alicdn.com/4.jpg_40x40.jpg"><span>图</span></a></li>
        </ul>)html";
    const Options expected{{"文字 & 更多", "https://img.alicdn.com/1.jpg"},
                           {"li 标题", "https://img.alicdn.com/2.jpg"},
                           {"a <标题>", "https://img.alicdn.com/3.jpg"},
                           {"图", "https://img.alicdn.com/4.jpg"}};
    EXPECT_EQ(ReadItemPage(markup).colourPictures, expected);
}

struct TitleCase {
    const char* source;
    std::string markup;
    const char* title;
    const char* itemId;
};

const TitleCase kTitles[] = {
    {"the page title without the marketplace's tail", "<title> 羊毛 围巾 -tmall.com天猫</title>", "羊毛 围巾", ""},
    {"the document's title, not an icon's", R"(<title>台灯-淘宝网</title><svg><title>更多 - 分享</title></svg>)",
     "台灯", ""},
    {"the page title without a dash kept whole", "<title>A-B 款 围巾</title>", "A-B 款 围巾", ""},
    {"the heading's text where it has no data-title",
     R"(<title>别的-淘宝网</title><h3 class="tb-main-title"> 真丝 &amp; 棉 </h3>)", "真丝 & 棉", ""},
    {"the detail block's heading", R"(<title>别的-淘宝网</title><div class="tb-detail-hd"><h1>羽绒服</h1></div>)",
     "羽绒服", ""},
    {"the subject of a 1688 data object",
     R"(<title>别的</title><script>iDetailConfig = {'subject':'五金 工具', offerId: '77', mainImage: '//cbu01.alicdn.com/m.jpg'};</script>)",
     "五金 工具", "77"},
    {"the id of an item link", R"(<a href="//item.taobao.com/item.htm?id=123456&amp;spm=1">x</a>)", "", "123456"},
    {"the id of the canonical address before item links",
     R"(<a href="//item.taobao.com/item.htm?id=1">x</a><link rel="canonical" href="https://detail.tmall.com/item.htm?spm=a&id=998">)",
     "", "998"},
    {"no id that is not a number", R"(<script>var _DATA_Detail = {"item":{"itemId":"12ab"}};</script>)", "", ""},
};

TEST(ItemPageReader, readPage_takesTitleAndIdFromTheBestSourceThereIs)
{
    ReadEachPage(kTitles, &TitleCase::source, [&](const TitleCase& title, const ItemContents& contents) {
        EXPECT_EQ(contents.title, title.title);
        EXPECT_EQ(contents.itemId, title.itemId);
    });
}

TEST(ItemPageReader, readPage_findsVideosInDataObjectsAndVideoElements)
{
    const std::string markup =
        R"(<video><source src="//cloud.video.taobao.com/play/u/1/e/6/t/1/a.mp4" type="video/mp4"></video>
           <video src="blob:https://item.taobao.com/uuid"></video>
           <script>var _DATA_Detail = {"item":{"videos":[{"url":"//cloud.video.taobao.com/play/u/1/e/6/t/1/b.mp4"},
           {"url":"https://cloud.video.taobao.com/play/u/1/e/6/t/1/a.mp4"},{"videoId":"7","url":"//v.example/play?id=7"}]},
           "detail":{"videoUrl":"//v.example/play?id=8","cover":"//v.example/cover?id=8"},
           "poster":"//img.alicdn.com/p.jpg"};</script>)";
    EXPECT_EQ(ReadItemPage(markup).videos, (Strings{"https://cloud.video.taobao.com/play/u/1/e/6/t/1/b.mp4",
                                                    "https://cloud.video.taobao.com/play/u/1/e/6/t/1/a.mp4",
                                                    "https://v.example/play?id=7", "https://v.example/play?id=8"}));
}

struct DescriptionCase {
    const char* form;
    std::string text;
    Strings pictures;
};

const DescriptionCase kDescriptions[] = {
    {"a var desc script",
     R"(var desc='<p><img align="absmiddle" src="https://img.alicdn.com/imgextra/i1/1/O1CN01d1_!!1.jpg"><img src=\'//img.alicdn.com/imgextra/i2/1/O1CN01d2_!!1.jpg_.webp\'><img src="https://img.alicdn.com/imgextra/i1/1/O1CN01d1_!!1.jpg_q90.jpg"></p>\
<p>说明 \u6587\u5b57</p>';)",
     {"https://img.alicdn.com/imgextra/i1/1/O1CN01d1_!!1.jpg",
      "https://img.alicdn.com/imgextra/i2/1/O1CN01d2_!!1.jpg"}},
    {"an offer_details script",
     R"(var offer_details={"content":"<div><img src=\"https:\/\/cbu01.alicdn.com\/img\/ibank\/O1CN01x_!!1.jpg\"><\/div><img src='//cbu01.alicdn.com/img/ibank/O1CN01y_!!1.220x220.jpg'>"};)",
     {"https://cbu01.alicdn.com/img/ibank/O1CN01x_!!1.jpg", "https://cbu01.alicdn.com/img/ibank/O1CN01y_!!1.jpg"}},
    {"plain HTML with lazy pictures",
     R"(<div><img src="//img.alicdn.com/spaceball.gif" data-ks-lazyload="//img.alicdn.com/d3.jpg"><img src="//img.alicdn.com/d4.png"></div>)",
     {"https://img.alicdn.com/d3.jpg", "https://img.alicdn.com/d4.png"}},
    {"a var desc script cut short",
     R"(var desc='<img src="//img.alicdn.com/d5.jpg"><img src="//img.al)",
     {"https://img.alicdn.com/d5.jpg"}},
    {"an offer_details object of the wrong shape", R"(var offer_details={"content":["<img src='//x/y.jpg'>"]};)", {}},
    {"nothing", "", {}},
};

TEST(ItemPageReader, readDescription_findsThePicturesOfEachAnswerForm)
{
    for (const DescriptionCase& description : kDescriptions) {
        SCOPED_TRACE(description.form);
        EXPECT_EQ(ReadItemDescription(description.text).descriptionPictures, description.pictures);
    }
}

TEST(ItemPageReader, descriptionCodePage_readsTheLanguageAnAddressNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://dsc.taobaocdn.com/i3/600/TB1d.desc?var=desc&lang^gbk&t=1", "GBK"},
        {"//desc.alicdn.com/i3/600/TB1d.desc|var^desc;sign^ab12;lang^gbk;t^17", "GBK"},
        {"https://itemcdn.tmall.com/1688offer/icoss1.html?lang%5Egb18030", "GB18030"},
        {"https://desc.alicdn.com/d.desc?lang^utf-8", "UTF-8"},
        {"https://desc.alicdn.com/d.desc?var=desc", ""},
        {"https://desc.alicdn.com/d.desc?lang^", ""},
        {"", ""},
    };
    for (const auto& [address, codePage] : cases)
        EXPECT_EQ(DescriptionCodePage(address), codePage) << address;
}

TEST(ItemPageReader, readPage_givesOnlyHttpAddresses)
{
    const std::string markup = R"html(<ul id="J_UlThumb"><img src="javascript:alert(1)"><img src="/relative.jpg">
        <img src="  HTTPS://img.alicdn.com/u.jpg  "></ul>
        <script>var _DATA_Detail = {"item":{"images":["data:image/png;base64,AA","ftp://x/y.jpg",""]}};</script>)html";
    EXPECT_EQ(ReadItemPage(markup).mainPictures, Strings{"https://img.alicdn.com/u.jpg"});
}

} // namespace
} // namespace pixtrawl

namespace pixtrawl {
namespace {

TEST(ItemPageReader, readPage_keepsTheAddressAsWrittenBehindEachOriginalThatDiffers)
{
    const ItemContents item = ReadItemPage(
        "<ul id=\"J_UlThumb\"><li><img src=\"//img.example/a.jpg_60x60q90.jpg\"></li>"
        "<li><img src=\"https://img.example/b.png\"></li></ul>"
        "<ul class=\"J_TSaleProp\"><li data-value=\"1\"><a style=\"background:url(//img.example/r.jpg_40x40q90.jpg)\">"
        "<span>红</span></a></li></ul>"
        "<div id=\"J_DivItemDesc\"><img src=\"//img.example/d.jpg_.webp\"></div>");

    EXPECT_EQ(item.writtenAddresses, (std::map<std::string, std::string>{
                                         {"https://img.example/a.jpg", "https://img.example/a.jpg_60x60q90.jpg"},
                                         {"https://img.example/r.jpg", "https://img.example/r.jpg_40x40q90.jpg"},
                                         {"https://img.example/d.jpg", "https://img.example/d.jpg_.webp"}}));
}

} // namespace
} // namespace pixtrawl
