// The item page's structures, each read along its own paths, and the general walk for
// pages that none recognises.
#include "ItemPageCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pixtrawl {

// How failure messages show an unread group (gtest finds it next to the type).
void PrintTo(const UnreadGroup& unread, std::ostream* out) { *out << UnreadGroupText(unread); }

namespace {

using test::Fixture;
using test::Options;
using test::ReadEachPage;
using test::Strings;

// Builds the address an offer picture is expected to come out as: the fixed prefix, the name, then
// ".jpg". For example, Offer("g1_!!3300") gives ".../O1CN01g1_!!3300.jpg", so cases pass only the
// part after "O1CN01".
std::string Offer(const std::string& name) { return "https://cbu01.alicdn.com/img/ibank/O1CN01" + name + ".jpg"; }
// Appends only ".jpg" to the imgextra base, so callers pass the whole path below it. The cases use
// it as the https form that protocol-relative addresses and "_.webp" endings are expected to
// become. For example, "//img.alicdn.com/imgextra/v2.jpg_.webp" must read as Tb("v2").
std::string Tb(const std::string& name) { return "https://img.alicdn.com/imgextra/" + name + ".jpg"; }

// What a page gives, group by group.
struct Expected {
    // The name of the structure that recognised the page, such as "1688-context". The tests below
    // expect an empty name when no structure recognises the page and the general walk reads it
    // instead.
    std::string structure;
    std::string title;
    std::string itemId;
    // Main pictures in the order expected after normalising and removing repeats. The first case's
    // page holds 5 entries but expects 4 pictures.
    Strings main;
    // Option name and picture pairs, written {name, picture}. The pairs keep the page's order, and
    // a picture may repeat across options or match a main picture.
    Options colours;
    Strings videos;
    std::string descriptionAddress;
    // Defaults to InPage, the kind the tests expect whenever a page gives no usable description
    // address.
    DescriptionKind kind = DescriptionKind::InPage;
    // Selectors where the description is drawn in the page. It is empty in every structure case
    // here, since each of those pages has a description address.
    Strings containers;
};

// Compares field by field so that a failure names the mismatched group. It also requires that no
// group is unread, because these fixtures are well-formed pages and any unread group means a path
// was misread.
void ExpectItem(const ItemContents& actual, const Expected& expected)
{
    EXPECT_EQ(actual.structure, expected.structure);
    EXPECT_EQ(actual.title, expected.title);
    EXPECT_EQ(actual.itemId, expected.itemId);
    EXPECT_EQ(actual.mainPictures, expected.main);
    EXPECT_EQ(actual.colourPictures, expected.colours);
    EXPECT_EQ(actual.videos, expected.videos);
    EXPECT_EQ(actual.descriptionAddress, expected.descriptionAddress);
    EXPECT_EQ(actual.descriptionKind, expected.kind);
    EXPECT_EQ(actual.descriptionContainers, expected.containers);
    // The empty vector is spelled out so that EXPECT_EQ has a concrete type. Any unexpected group
    // is then printed through PrintTo above.
    EXPECT_EQ(actual.unreadGroups, std::vector<UnreadGroup>{});
}

struct StructureCase {
    const char* fixture;
    Expected expected;
};

// One fixture per structure name: 1688-context, 1688-init-data, taobao-2025, taobao-classic and
// taobao-data-detail. The 1688-idetail structure appears only in kForms below.
const StructureCase kStructures[] = {
    // The function-call form; 5 entries for 4 pictures; an option picture that is also a
    // main picture; option names with "/"; a second prop without pictures.
    {"offer_1688_context.html",
     {"1688-context",
      "男士 礼盒 三件套",
      "640000000005",
      {Offer("g1_!!3300"), Offer("g2_!!3300"), Offer("g3_!!3300"), Offer("g4_!!3300")},
      {{"男士三件套/盒装(新)", Offer("c1_!!3300")}, {"黑色", Offer("g3_!!3300")}},
      {"https://cloud.video.taobao.com/play/u/3300/p/2/e/6/t/1/4100.mp4"},
      "https://itemcdn.tmall.com/1688offer/icoss3300ab12cd34",
      DescriptionKind::TextAddress,
      {}}},
    // The components form: only the named components count, not the price component's list.
    {"offer_1688_init_data.html",
     {"1688-init-data",
      "户外 保温杯 1L",
      "660000000007",
      {Offer("h1_!!6600"), Offer("h2_!!6600"), Offer("h3_!!6600"), Offer("h4_!!6600")},
      {{"军绿", Offer("s1_!!6600")}, {"沙色", Offer("h1_!!6600")}},
      {"https://cloud.video.taobao.com/play/u/6600/p/2/e/6/t/1/88.mp4"},
      "https://itemcdn.tmall.com/1688offer/icoss6600ef01",
      DescriptionKind::TextAddress,
      {}}},
    // The variable form; item.images and headImageVO.images each lack a picture the other has.
    {"taobao_2025.html",
     {"taobao-2025",
      "纯棉 T恤 男",
      "670000000008",
      {Tb("i1/8/O1CN01t1_!!8"), Tb("i2/8/O1CN01t2_!!8"), Tb("i3/8/O1CN01t3_!!8"), Tb("i4/8/O1CN01t4_!!8")},
      {{"白色", Tb("i1/8/O1CN01t1_!!8")}, {"黑 色/加绒", Tb("i5/8/O1CN01k_!!8")}},
      {"https://cloud.video.taobao.com/play/u/8/p/1/e/6/t/1/501.mp4"},
      "https://market.m.taobao.com/app/detail-project/desc/index.html?id=670000000008&descVersion=7.0&type=1&f=desc/"
      "icoss0a1b2c3d&sellerType=C",
      DescriptionKind::ScriptPage,
      {}}},
    {"classic_taobao.html",
     {"taobao-classic",
      "加厚卫衣 男款 秋冬",
      "600000000001",
      {Tb("i1/1/O1CN01main1_!!1"), Tb("i2/1/O1CN01main2_!!1")},
      {{"黑色", Tb("i3/1/O1CN01black_!!1")},
       {"红色 XL", Tb("i4/1/O1CN01red_!!1")},
       {"白色 & 灰", Tb("i4/1/O1CN01white_!!1")}},
      {},
      "https://desc.alicdn.com/i3/600/000/600000000001/TB1d.desc?var=desc&lang^gbk&t=1700000000",
      DescriptionKind::TextAddress,
      {}}},
    {"mobile_detail.html",
     {"taobao-data-detail",
      "儿童 书包 / 双肩",
      "610000000002",
      {Tb("i1/2/O1CN01m1_!!2"), Tb("i2/2/O1CN01m2_!!2")},
      {{"蓝色", Tb("i3/2/O1CN01blue_!!2")}, {"\xF0\x9F\x8C\xB8 粉色", Tb("i3/2/O1CN01blue_!!2")}},
      {"https://cloud.video.taobao.com/play/u/2/p/1/e/6/t/1/3001.mp4"},
      "https://desc.alicdn.com/i2/610/000/610000000002/TB1x.desc?var=desc&lang^gbk",
      DescriptionKind::TextAddress,
      {}}},
};

// All cases share the same assertion lines, so SCOPED_TRACE adds the fixture name to every failure
// raised inside the loop.
TEST(ItemPageStructure, readPage_readsEachStructureAlongItsOwnPaths)
{
    for (const StructureCase& page : kStructures) {
        SCOPED_TRACE(page.fixture);
        ExpectItem(ReadItemPage(Fixture(page.fixture)), page.expected);
    }
}

// Groups that a recognised page names in a form that cannot be read are failures the
// user sees, never silent zeros; a group the item simply lacks is none.
struct UnreadCase {
    // Label of the case, passed to ReadEachPage by member pointer.
    const char* page;
    std::string markup;
    // Expected groups in the order the reader reports them. EXPECT_EQ on vectors is
    // order-sensitive, so the second case needs Main, Colour, Description, Video exactly, with
    // Video last even though the gallery names it before the description.
    std::vector<UnreadGroup> unread;
};

// This reason is used where a value sits at a path the structure names but has another JSON type.
// Examples are "offerImgList":"oops", a colour "value" that is an object, or "video":"none".
constexpr std::string_view kWrongShape = "页面数据的格式不认得";
// This reason is used where the entries are present but none yields an address. Examples are
// [{"x":1},7], "imageUrl":"", an image of only spaces, or a video with a videoId but an empty
// videoUrl.
constexpr std::string_view kNoAddress = "页面数据里没有可用的地址";
// This reason is used where the main picture list is missing or empty. Each case wraps these
// string_views in std::string to build its UnreadGroup.
constexpr std::string_view kNoMain = "页面数据里没有主图";

// Wraps data in the function-call form, so data lands at result.data. Data must be one complete
// JSON object, because this adds the two closing braces and the closing parenthesis of the call.
std::string Context1688(const std::string& data)
{
    return R"(<script>window.context=(function(b,d){return d})(window.contextPath,{"result":{"data":)" + data +
           "}});</script>";
}
// Places mainPic as the data of component "1", whose componentType marks it as the main-picture
// component. It places globalData beside "data". Both arguments must be complete JSON values.
std::string InitData1688(const std::string& mainPic, const std::string& globalData)
{
    return R"(<script>window.__INIT_DATA={"data":{"1":{"componentType":"@ali/tdmod-pc-od-main-pic","data":)" + mainPic +
           R"(}},"globalData":)" + globalData + "};</script>";
}
// Uses the variable form: the object is assigned to var b first, and only then is the global
// assigned from b. The res argument therefore ends up at loaderData.home.data.res.
std::string Taobao2025(const std::string& res)
{
    return R"(<script>var b = {"loaderData":{"home":{"data":{"res":)" + res +
           "}}}};window.__ICE_APP_CONTEXT__=b;</script>";
}
// Assigns detail directly to _DATA_Detail, with no surrounding path.
std::string DataDetail(const std::string& detail) { return "<script>var _DATA_Detail = " + detail + ";</script>"; }

// A one-picture main list of the right shape. Cases that probe other groups include it so that
// MainGroup does not also show up in their expectations.
const std::string kGoodMain = R"(["https://cbu01.alicdn.com/img/ibank/O1CN01u1_!!1.jpg"])";
// A description address of the expected shape, a JSON string. It is used where a case must not
// hinge on the description group.
const std::string kDesc = R"("https://itemcdn.tmall.com/1688offer/icoss1.html")";

// Shows both sides of the rule in the comment above. A gallery video with videoId "55" and an
// empty url is reported as no address, but videoId 0 with an empty url is nothing at all. A bad
// gallery list is not reported when dataJson.images supplies the main pictures. A prop whose
// values have no pictures, or an empty skuBase, gives no colour failure.
const UnreadCase kUnreadGroups[] = {
    {"1688 context: a main list that is no address, colour values of another shape",
     Context1688(
         R"({"gallery":{"fields":{"subject":"坏","offerImgList":"oops"}},"Root":{"fields":{"dataJson":{"skuModel":{"skuProps":[{"prop":"颜色","value":{"bad":1}}]}}}},"description":{"fields":{"detailUrl":)" +
         kDesc + "}}}"),
     {{MainGroup, std::string(kNoAddress)}, {ColourGroup, std::string(kWrongShape)}}},
    {"1688 context: entries without addresses, a video without its address, a description address of another shape",
     Context1688(
         R"({"gallery":{"fields":{"offerImgList":[{"x":1},7],"video":{"videoId":"55","videoUrl":""}}},"Root":{"fields":{"dataJson":{"skuModel":{"skuProps":[{"prop":"颜色","value":[{"name":"红","imageUrl":""}]}]}}}},"description":{"fields":{"detailUrl":{"u":1}}}})"),
     {{MainGroup, std::string(kNoAddress)},
      {ColourGroup, std::string(kNoAddress)},
      {DescriptionGroup, std::string(kWrongShape)},
      {VideoGroup, std::string(kNoAddress)}}},
    {"1688 context: no main pictures anywhere",
     Context1688(R"({"gallery":{"fields":{"subject":"空"}},"description":{"fields":{"detailUrl":)" + kDesc + "}}}"),
     {{MainGroup, std::string(kNoMain)}}},
    {"1688 context: a bad gallery list that dataJson's images make good",
     Context1688(
         R"({"gallery":{"fields":{"offerImgList":"oops"}},"Root":{"fields":{"dataJson":{"images":[{"fullPathImageURI":"https://cbu01.alicdn.com/img/ibank/O1CN01u2_!!1.jpg"}]}}}})"),
     {}},
    {"1688 context: a prop of sizes without pictures and a videoId of 0",
     Context1688(
         R"({"gallery":{"fields":{"offerImgList":)" + kGoodMain +
         R"(,"video":{"videoId":0,"videoUrl":""}}},"Root":{"fields":{"dataJson":{"skuModel":{"skuProps":[{"prop":"尺码","value":[{"name":"S"},{"name":"M"}]}]}}}}})"),
     {}},
    {"1688 components: a video of another shape, options of another shape",
     InitData1688(R"({"offerImgList":)" + kGoodMain + R"(,"video":"none"})",
                  R"({"skuModel":{"skuProps":{"prop":"颜色"}}})"),
     {{ColourGroup, std::string(kWrongShape)}, {VideoGroup, std::string(kWrongShape)}}},
    {"1688 components: an empty main list",
     InitData1688(R"({"offerImgList":[]})", "{}"),
     {{MainGroup, std::string(kNoMain)}}},
    {"Taobao 2025: images of another shape, valueMap pictures without addresses, videos of another shape",
     Taobao2025(
         R"({"item":{"images":{"0":"x"},"pcADescUrl":"//market.m.taobao.com/app/detail-project/desc/index.html?id=1"},"componentsVO":{"headImageVO":{"videos":"v"}},"skuBase":{"props":[{"pid":"1","name":"颜色","valueMap":{"11":{"name":"红","image":"   "}}}]}})"),
     {{MainGroup, std::string(kWrongShape)},
      {ColourGroup, std::string(kNoAddress)},
      {VideoGroup, std::string(kWrongShape)}}},
    {"Taobao 2025: an empty skuBase and no videos",
     Taobao2025(R"({"item":{"images":["//img.alicdn.com/imgextra/u3.jpg"]},"skuBase":{}})"),
     {}},
    {"Taobao 2025: no main pictures",
     Taobao2025(R"({"item":{"title":"空"},"skuBase":{}})"),
     {{MainGroup, std::string(kNoMain)}}},
    {"_DATA_Detail: props of another shape and videos without addresses",
     DataDetail(
         R"({"item":{"images":["//img.alicdn.com/imgextra/u4.jpg"],"videos":[{"url":""}]},"skuBase":{"props":"p"}})"),
     {{ColourGroup, std::string(kWrongShape)}, {VideoGroup, std::string(kNoAddress)}}},
    {"_DATA_Detail: sale values without pictures",
     DataDetail(
         R"({"item":{"images":["//img.alicdn.com/imgextra/u5.jpg"]},"skuBase":{"props":[{"pid":"2","name":"尺码","values":[{"vid":"3","name":"XL"}]}]}})"),
     {}},
    {"iDetailConfig: a main picture of another shape",
     R"(<script>var iDetailConfig = {"mainImage":{"a":1},"subject":"旧"};</script>)",
     {{MainGroup, std::string(kWrongShape)}}},
};

// Checks that the structure is non-empty first. This proves the unread groups came from a
// recognised structure's paths, not from the general walk.
TEST(ItemPageStructure, readPage_listsTheGroupsARecognisedPageNamesButCannotBeRead)
{
    ReadEachPage(kUnreadGroups, &UnreadCase::page, [&](const UnreadCase& page, const ItemContents& contents) {
        EXPECT_FALSE(contents.structure.empty());
        EXPECT_EQ(contents.unreadGroups, page.unread);
    });
}

// The same bad "offerImgList":"oops" that gives a MainGroup failure inside a recognised context
// gives nothing here. The walk reports no unread groups at all.
TEST(ItemPageStructure, readPage_listsNoUnreadGroupOnAPageThatNoStructureRecognises)
{
    const ItemContents contents = ReadItemPage(R"(<script>var someData = {"offerImgList":"oops"};</script>)");
    EXPECT_EQ(contents.structure, "");
    EXPECT_EQ(contents.unreadGroups, std::vector<UnreadGroup>{});
}

// The format is the group's name, then the reason inside full-width parentheses.
TEST(ItemPageStructure, unreadGroupText_namesTheGroupAndTheReason)
{
    EXPECT_EQ(UnreadGroupText({MainGroup, "页面数据的格式不认得"}), "主图读不到（页面数据的格式不认得）");
}

// The same structures in the other forms that pages write them in; only the named
// groups are compared.
struct FormCase {
    // Label of the case, passed to ReadEachPage.
    const char* form;
    std::string markup;
    std::string structure;
    Strings main;
    Options colours;
    Strings videos;
    // Title expected after both layers of unescaping, the JS string of JSON.parse and then JSON
    // itself. For example, \\\" inside the JSON.parse argument becomes a plain quote in the title.
    std::string title;
};

const FormCase kForms[] = {
    {"1688's components inside JSON.parse, escapes and all",
     R"(<script>window.__INIT_DATA = JSON.parse("{\"data\":{\"1\":{\"componentType\":\"@ali/tdmod-pc-od-main-pic\",\"data\":{\"subject\":\"\u4fdd\u6e29\u676f \\\"\u65b0\\\"\",\"offerImgList\":[\"https:\/\/cbu01.alicdn.com\/img\/ibank\/O1CN01j1_!!1.jpg\"]}}}}");</script>)",
     "1688-init-data",
     {Offer("j1_!!1")},
     {},
     {},
     "保温杯 \"新\""},
    {"1688's context as an object literal, without the function",
     R"(<script>window.context = {"result":{"data":{"gallery":{"fields":{"offerImgList":["//cbu01.alicdn.com/img/ibank/O1CN01k1_!!1.jpg"]}}}}};</script>)",
     "1688-context",
     {Offer("k1_!!1")},
     {},
     {},
     ""},
    {"1688's pictures in dataJson.images where the gallery lists none: the full path, not the thumbnails",
     R"(<script>window.context=(function(b,d){return d})(0,{"result":{"data":{"gallery":{"fields":{}},"Root":{"fields":{"dataJson":{"images":[
        {"size310x310ImageURI":"https://cbu01.alicdn.com/img/ibank/O1CN01p1_!!1.310x310.jpg","fullPathImageURI":"https://cbu01.alicdn.com/img/ibank/O1CN01p1_!!1.jpg"},
        {"summImageURI":"https://cbu01.alicdn.com/img/ibank/O1CN01p9_!!1.summ.jpg","fullPathImageURI":"https://cbu01.alicdn.com/img/ibank/O1CN01p2_!!1.jpg"}]}}}}}});</script>)",
     "1688-context",
     {Offer("p1_!!1"), Offer("p2_!!1")},
     {},
     {},
     ""},
    {"1688's components with the pictures only in globalData.images",
     R"(<script>window.__INIT_DATA={"data":{"1":{"componentType":"@ali/tdmod-pc-od-main-pic","data":{"offerImgList":[]}}},
        "globalData":{"images":[{"searchImageURI":"https://cbu01.alicdn.com/img/ibank/O1CN01q9_!!1.search.jpg","fullPathImageURI":"https://cbu01.alicdn.com/img/ibank/O1CN01q1_!!1.jpg"}]}};</script>)",
     "1688-init-data",
     {Offer("q1_!!1")},
     {},
     {},
     ""},
    {"Taobao 2025's two lists naming one picture on two mirrors and schemes",
     R"(<script>window.__ICE_APP_CONTEXT__ = {"loaderData":{"home":{"data":{"res":{"item":{"images":["https://img.alicdn.com/imgextra/s1.jpg","//img.alicdn.com/imgextra/s2.jpg"]},
        "componentsVO":{"headImageVO":{"images":["http://gw.alicdn.com/imgextra/s2.jpg","https://gw.alicdn.com/imgextra/s3.jpg_q50.jpg"]}}}}}}};</script>)",
     "taobao-2025",
     {Tb("s1"), Tb("s2"), "https://gw.alicdn.com/imgextra/s3.jpg"},
     {},
     {},
     ""},
    {"1688's context with the call inside the parentheses, minified; protocol-relative thumbnails and repeats",
     R"(<script>window.context=(function(b,d){return d}(window.contextPath,{"result":{"data":{"gallery":{"fields":{"offerImgList":["//cbu01.alicdn.com/img/ibank/O1CN01n1_!!1.jpg","//cbu01.alicdn.com/img/ibank/O1CN01n2_!!1.310x310.jpg","//cbu01.alicdn.com/img/ibank/O1CN01n1_!!1.jpg_.webp","//cbu01.alicdn.com/img/ibank/O1CN01n3_!!1.jpg_q50.jpg_.webp","//cbu01.alicdn.com/img/ibank/O1CN01n2_!!1.jpg"]}},"Root":{"fields":{"dataJson":{"skuModel":{"skuProps":[{"prop":"颜色","value":[{"name":"黑色/银盖","imageUrl":"//cbu01.alicdn.com/img/ibank/O1CN01n4_!!1.search.jpg"},{"name":".白色","imageUrl":"//cbu01.alicdn.com/img/ibank/O1CN01n5_!!1.summ.jpg"},{"name":"无图色"}]}]}}}}}}}));</script>)",
     "1688-context",
     {Offer("n1_!!1"), Offer("n2_!!1"), Offer("n3_!!1")},
     {{"黑色/银盖", Offer("n4_!!1")}, {".白色", Offer("n5_!!1")}},
     {},
     ""},
    {"1688's components inside JSON.parse with \\x22 quotes and \\u002F slashes",
     R"(<script>window.__INIT_DATA=JSON.parse("{\x22data\x22:{\x221\x22:{\x22componentType\x22:\x22@ali\u002Ftdmod-pc-od-main-pic\x22,\x22data\x22:{\x22subject\x22:\x22\\\x22保温\\\x22\x22,\x22offerImgList\x22:[\x22https:\u002F\u002Fcbu01.alicdn.com\u002Fimg\u002Fibank\u002FO1CN01x1_!!1.jpg\x22]}}}}");</script>)",
     "1688-init-data",
     {Offer("x1_!!1")},
     {},
     {},
     "\"保温\""},
    {"1688's context through a function written without parentheses",
     R"(<script>window.context=function(b,d){return d}(window.contextPath,{"result":{"data":{"gallery":{"fields":{"offerImgList":["//cbu01.alicdn.com/img/ibank/O1CN01k2_!!1.jpg"]}}}}});</script>)",
     "1688-context",
     {Offer("k2_!!1")},
     {},
     {},
     ""},
    {"1688's older offerDetail form, and a gallery video whose videoId is 0",
     R"(<title>旧款 水杯 - 阿里巴巴</title><script>window.context=(function(b,d){return d})(window.contextPath,{"result":{
        "global":{"globalData":{"model":{"offerDetail":{"detailUrl":"https://itemcdn.tmall.com/1688offer/icoss9",
        "imageList":[{"size310x310ImageURI":"https://cbu01.alicdn.com/img/ibank/O1CN01o1_!!9.310x310.jpg","fullPathImageURI":"https://cbu01.alicdn.com/img/ibank/O1CN01o1_!!9.jpg"},
                     {"fullPathImageURI":"https://cbu01.alicdn.com/img/ibank/O1CN01o2_!!9.jpg"}],
        "wirelessVideo":{"videoId":"7","videoUrls":{"android":"https://cloud.video.taobao.com/play/u/9/p/1/e/6/t/1/7.mp4"}}}}}},
        "data":{"gallery":{"fields":{"video":{"videoId":0,"state":0,"videoUrl":"https://cloud.video.taobao.com/play/u/9/p/1/e/6/t/1/0.mp4"}}}}}});</script>)",
     "1688-context",
     {Offer("o1_!!9"), Offer("o2_!!9")},
     {},
     {"https://cloud.video.taobao.com/play/u/9/p/1/e/6/t/1/7.mp4"},
     "旧款 水杯"},
    {"Taobao 2025 options as valueMap",
     R"(<script>window.__ICE_APP_CONTEXT__ = {"loaderData":{"home":{"data":{"res":{"item":{"images":[]},
        "skuBase":{"props":[{"pid":"1","name":"颜色","valueMap":{"11":{"name":"红/粉","image":"//img.alicdn.com/imgextra/v1.jpg"},"12":{"name":"蓝","image":"//img.alicdn.com/imgextra/v2.jpg_.webp"}}}]}}}}}};</script>)",
     "taobao-2025",
     {},
     {{"红/粉", Tb("v1")}, {"蓝", Tb("v2")}},
     {},
     ""},
    {"Taobao 2025 without options: an empty skuBase",
     R"(<script>var b={"loaderData":{"home":{"data":{"res":{"item":{"title":"无规格","images":["//img.alicdn.com/imgextra/n1.jpg"]},"skuBase":{}}}}}};
        window.__ICE_APP_CONTEXT__=b;</script>)",
     "taobao-2025",
     {Tb("n1")},
     {},
     {},
     "无规格"},
    {"_DATA_Detail with its options in skuBase",
     R"(<script>var _DATA_Detail = {"item":{"title":"书包","images":["//img.alicdn.com/imgextra/m1.jpg"]},
        "skuBase":{"props":[{"pid":"1","name":"颜色","values":[{"vid":"2","name":"蓝","image":"//img.alicdn.com/imgextra/o1.jpg"}]}]}};</script>)",
     "taobao-data-detail",
     {Tb("m1")},
     {{"蓝", Tb("o1")}},
     {},
     "书包"},
    {"1688's older iDetailConfig and iDetailData",
     R"(<script>var iDetailConfig = {'offerid':'88','subject':'旧 五金','mainImage':'//cbu01.alicdn.com/img/ibank/O1CN01m.jpg'};
        var iDetailData = {sku: {skuProps: [{prop: '颜色', value: [{name: '红', imageUrl: '//cbu01.alicdn.com/img/ibank/O1CN01r.jpg'}, {name: '无图'}]}]}};</script>)",
     "1688-idetail",
     {Offer("m")},
     {{"红", Offer("r")}},
     {},
     "旧 五金"},
    {"1688's context named in a script's string and in an HTML comment before the page's own",
     R"(<script>var tip = "window.context={\"result\":{}}";</script>
        <!-- window.context = {"result":{"data":{"gallery":{"fields":{"offerImgList":["//cbu01.alicdn.com/img/ibank/O1CN01old_!!1.jpg"]}}}}}; -->
        <script>window.context=(function(b,d){return d})(window.contextPath,{"result":{"data":{"gallery":{"fields":{"offerImgList":["//cbu01.alicdn.com/img/ibank/O1CN01k3_!!1.jpg"]}}}}});</script>)",
     "1688-context",
     {Offer("k3_!!1")},
     {},
     {},
     ""},
    {"1688's components behind a JSON block that names the global in a string",
     R"(<script type="application/json">{"tip":"window.__INIT_DATA = {}"}</script>
        <script>window.__INIT_DATA = JSON.parse("{\"data\":{\"1\":{\"componentType\":\"@ali\/tdmod-pc-od-main-pic\",\"data\":{\"offerImgList\":[\"https:\/\/cbu01.alicdn.com\/img\/ibank\/O1CN01j2_!!1.jpg\"]}}}}");</script>)",
     "1688-init-data",
     {Offer("j2_!!1")},
     {},
     {},
     ""},
    {"Taobao 2025's context variable whose data holds a string assigning the same letter",
     R"(<script>var b = {"appData":{"code":"var b = {}"},"loaderData":{"home":{"data":{"res":{"item":{"images":["//img.alicdn.com/imgextra/w3.jpg"]}}}}}};
        for (var k in a) {b[k] = a[k]}window.__ICE_APP_CONTEXT__=b;</script>)",
     "taobao-2025",
     {Tb("w3")},
     {},
     {},
     ""},
    {"the variable assigned last before the global counts",
     R"(<script>var b = {"loaderData":{}}; b = {"loaderData":{"home":{"data":{"res":{"item":{"images":["//img.alicdn.com/imgextra/w2.jpg"]}}}}}};
        if (b == a) {} window.__ICE_APP_CONTEXT__ = b;</script>)",
     "taobao-2025",
     {Tb("w2")},
     {},
     {},
     ""},
};

// Compares only the structure, the three picture groups and the title. The description fields are
// not checked for these forms.
TEST(ItemPageStructure, readPage_findsTheDataObjectInEveryFormPagesWrite)
{
    ReadEachPage(kForms, &FormCase::form, [&](const FormCase& form, const ItemContents& contents) {
        EXPECT_EQ(contents.structure, form.structure);
        EXPECT_EQ(contents.mainPictures, form.main);
        EXPECT_EQ(contents.colourPictures, form.colours);
        EXPECT_EQ(contents.videos, form.videos);
        EXPECT_EQ(contents.title, form.title);
    });
}

// Keys of one site planted on another site's page: the structure does not take them,
// while the reader of the same data without what the structure recognises does.
struct ForeignKeyCase {
    // Label of the case, the key that is planted and the page it is planted on.
    const char* planted;
    // A page that a structure recognises, carrying the other site's key outside that structure's
    // own paths.
    std::string recognised;
    // The same planted data with the recognising part broken, so that only the general walk reads
    // it. Examples are "res" renamed to "ras", another componentType, or DATA_Detail without its
    // underscore.
    std::string unrecognised;
    // The picture the walk is expected to find. It must be the only main picture.
    std::string foreignPicture;
};

// In each case, the recognised page's structure has no path to the planted key. A structure reads
// only its own paths, so the planted picture must not appear.
const ForeignKeyCase kForeignKeys[] = {
    {"Taobao's item.images on a 1688 context",
     R"(<script>window.context={"result":{"data":{"gallery":{"fields":{}},"x":{"item":{"images":["//img.alicdn.com/imgextra/f1.jpg"]}}}}};</script>)",
     R"(<script>window.context={"result":{"data":{"x":{"item":{"images":["//img.alicdn.com/imgextra/f1.jpg"]}}}}};</script>)",
     Tb("f1")},
    {"1688's offerImgList on a Taobao 2025 context",
     R"(<script>window.__ICE_APP_CONTEXT__={"loaderData":{"home":{"data":{"res":{"item":{},"extra":{"offerImgList":["//img.alicdn.com/imgextra/f2.jpg"]}}}}}};</script>)",
     R"(<script>window.__ICE_APP_CONTEXT__={"loaderData":{"home":{"data":{"ras":{"item":{},"extra":{"offerImgList":["//img.alicdn.com/imgextra/f2.jpg"]}}}}}};</script>)",
     Tb("f2")},
    {"Taobao's thumbnail list on a 1688 page",
     R"(<script>window.__INIT_DATA={"data":{"1":{"componentType":"@ali/tdmod-pc-od-main-pic","data":{}}}};</script>
        <ul id="J_UlThumb"><li><img src="//img.alicdn.com/imgextra/f3.jpg"></li></ul>)",
     R"(<script>window.__INIT_DATA={"data":{"1":{"componentType":"other","data":{}}}};</script>
        <ul id="J_UlThumb"><li><img src="//img.alicdn.com/imgextra/f3.jpg"></li></ul>)",
     Tb("f3")},
    {"1688's skuProps in Taobao's _DATA_Detail",
     R"(<script>var _DATA_Detail = {"item":{},"skuModel":{"skuProps":[{"value":[{"name":"x","imageUrl":"//img.alicdn.com/imgextra/f4.jpg"}]}]},"mainImage":"//img.alicdn.com/imgextra/f4.jpg"};</script>)",
     R"(<script>var DATA_Detail = {"item":{},"x":{"offerImgList":["//img.alicdn.com/imgextra/f4.jpg"]}};
        var _DATA_Detail2 = 1; window.context = {"offerImgList":["//img.alicdn.com/imgextra/f4.jpg"]};</script>)",
     Tb("f4")},
};

// The recognised page must keep its structure and still have no main or colour pictures. The
// walked page must report a different structure and exactly the planted picture, which shows the
// key itself is readable.
TEST(ItemPageStructure, readPage_takesNoKeyOfOneSiteOnAnothersPage)
{
    for (const ForeignKeyCase& page : kForeignKeys) {
        SCOPED_TRACE(page.planted);
        const ItemContents recognised = ReadItemPage(page.recognised);
        EXPECT_FALSE(recognised.structure.empty());
        EXPECT_EQ(recognised.mainPictures, Strings{});
        EXPECT_EQ(recognised.colourPictures, Options{});
        const ItemContents walked = ReadItemPage(page.unrecognised);
        EXPECT_NE(walked.structure, recognised.structure);
        EXPECT_EQ(walked.mainPictures, Strings{page.foreignPicture});
    }
}

// Pages that no structure recognises, some of them nearly one: the general walk reads
// them as before and names every known description container.
struct UnrecognisedCase {
    // Label of the case, passed to ReadEachPage.
    const char* page;
    std::string markup;
    // Main pictures the walk is expected to find. The walk searches the whole data wherever
    // offerImgList or item.images sits.
    Strings main;
};

// Near-misses of each structure: a context without "data", a component of another type, an item
// that is not an object, truncated calls or JSON.parse, JSON.parse of an array or a non-literal,
// an unassigned or self-assigned variable, ==, === and => instead of assignment, and brackets that
// never close. Each must fall through to the walk instead of being taken as a structure.
const UnrecognisedCase kUnrecognised[] = {
    {"nothing at all", "", {}},
    {"a 1688 context without data",
     R"(<script>window.context = {"result":{"offerImgList":["//cbu01.alicdn.com/img/ibank/O1CN01u1.jpg"]}};</script>)",
     {Offer("u1")}},
    {"components of another kind",
     R"(<script>window.__INIT_DATA={"data":{"1":{"componentType":"@other/x","data":{"offerImgList":["//cbu01.alicdn.com/img/ibank/O1CN01u2.jpg"]}}}};</script>)",
     {Offer("u2")}},
    {"an ICE context without its item's data",
     R"(<script>window.__ICE_APP_CONTEXT__={"loaderData":{"home":{"data":{"res":{"item":"x"}}}},"a":{"item":{"images":["//img.alicdn.com/imgextra/u3.jpg"]}}};</script>)",
     {Tb("u3")}},
    {"a function call cut short", R"(<script>window.context=(function(b,d){return d})(window.contextPath,)", {}},
    {"a function without its call",
     R"(<script>window.context=(function(b,d){return d});window.__INIT_DATA=function(){};</script>)",
     {}},
    {"a JSON.parse cut short", R"(<script>window.__INIT_DATA=JSON.parse("{\"data\":)", {}},
    {"a JSON.parse of no object",
     R"(<script>window.__INIT_DATA=JSON.parse('[1,2]');window.__INIT_DATA=JSON.parse(x);</script>)",
     {}},
    {"a variable never assigned", R"(<script>window.__ICE_APP_CONTEXT__=b;</script>)", {}},
    {"a variable that names itself", R"(<script>b = b; window.__ICE_APP_CONTEXT__=b;</script>)", {}},
    {"comparisons, not assignments",
     R"(<script>if (window.context == {"result":{"data":{"Root":{}}}}) {} _DATA_Detail === {}; iDetailConfig => {};</script>)",
     {}},
    {"brackets of a function that never close", "<script>window.context=(function(b,d){{{{(((", {}},
};

TEST(ItemPageStructure, readPage_walksPagesThatNoStructureRecognises)
{
    // The walk names all five known containers, in this order. A recognised structure without an
    // address names only its own subset, as the live-object test shows.
    const Strings allContainers{"#J_DivItemDesc", ".desc-root", "#imageTextInfo-container", ".descV8-container",
                                "v-detail-*"};
    ReadEachPage(kUnrecognised, &UnrecognisedCase::page,
                 [&](const UnrecognisedCase& page, const ItemContents& contents) {
                     EXPECT_EQ(contents.structure, "");
                     EXPECT_EQ(contents.mainPictures, page.main);
                     EXPECT_EQ(contents.descriptionKind, DescriptionKind::InPage);
                     EXPECT_EQ(contents.descriptionContainers, allContainers);
                 });
}

TEST(ItemPageStructure, readPage_takesTheRunningPagesObjectsBeforeTheMarkups)
{
    // The markup's assignment is one the finder cannot follow; the engine's value is exact.
    const std::string markup =
        R"(<script>window.__ICE_APP_CONTEXT__ = Object.assign({}, a);</script><div class="desc-root"></div>)";
    // Pairs of a global's name and its value as JSON text, standing for what the running page
    // holds.
    const std::vector<LiveDataObject> live{
        {"window.context",
         R"({"result":{"data":{"gallery":{"fields":{"offerImgList":["https://cbu01.alicdn.com/img/ibank/O1CN01x.jpg"]}}}}})"},
        {"window.__ICE_APP_CONTEXT__",
         R"({"loaderData":{"home":{"data":{"res":{"item":{"itemId":"9","images":["https://img.alicdn.com/imgextra/live.jpg"]}}}}}})"}};
    // Markup alone gives no structure, because an Object.assign call cannot be followed to an
    // object literal.
    EXPECT_EQ(ReadItemPage(markup).structure, "");

    // 1688's structure is tried first and finds its global among the live objects.
    const ItemContents both = ReadItemPage(markup, live);
    EXPECT_EQ(both.structure, "1688-context");
    EXPECT_EQ(both.mainPictures, Strings{Offer("x")});

    // With only the 2025 object live, the values come from the live JSON: itemId "9" appears in no
    // markup.
    const ItemContents taobao = ReadItemPage(markup, {live[1]});
    EXPECT_EQ(taobao.structure, "taobao-2025");
    EXPECT_EQ(taobao.itemId, "9");
    EXPECT_EQ(taobao.mainPictures, Strings{Tb("live")});
    // Without a description address the description is in the page, in the structure's containers.
    EXPECT_EQ(taobao.descriptionKind, DescriptionKind::InPage);
    // The structure's three containers are a subset of the walk's five, kept in the same order.
    EXPECT_EQ(taobao.descriptionContainers, (Strings{".desc-root", "#imageTextInfo-container", ".descV8-container"}));

    // A live object that is no object leaves the markup to speak.
    const ItemContents broken = ReadItemPage(R"(<script>var _DATA_Detail = {"item":{"itemId":"5"}};</script>)",
                                             {{"_DATA_Detail", "undefined"}});
    // The live value "undefined" is not an object, so the markup's own assignment decides the
    // structure and the item id.
    EXPECT_EQ(broken.structure, "taobao-data-detail");
    EXPECT_EQ(broken.itemId, "5");
}

TEST(ItemPageStructure, readPage_takesTheMarkupsObjectWhereTheRunningPagesHoldsNoItem)
{
    // The page gave its global another value after the data script, or replaced
    // JSON.stringify: the markup's assignment still tells the structure and its groups.
    struct Case {
        // Label of the case, used in SCOPED_TRACE.
        const char* name;
        std::string markup;
        // A live value that holds no item data: a different object, {}, or a components object
        // with an empty "data".
        LiveDataObject live;
        const char* structure;
        Strings main;
    };
    // In each case the markup's data script is readable but the live value is not usable. The
    // markup must therefore supply both the structure and its main pictures.
    const std::vector<Case> cases{
        {"1688 context given another value",
         R"(<script>window.context=(function(b,d){return d})(window.contextPath,{"result":{"data":{"gallery":{"fields":{"offerImgList":["https://cbu01.alicdn.com/img/ibank/O1CN01x.jpg"]}}}}});</script>)"
         R"(<script>window.context = {path: location.pathname};</script>)",
         {"window.context", R"({"path":"/offer/1.html"})"},
         "1688-context",
         {Offer("x")}},
        {"2025 context through a JSON.stringify that answers {}",
         R"(<script>var b = {"loaderData":{"home":{"data":{"res":{"item":{"itemId":"9","images":["//img.alicdn.com/imgextra/m.jpg"]}}}}}};window.__ICE_APP_CONTEXT__=b;</script>)",
         {"window.__ICE_APP_CONTEXT__", "{}"},
         "taobao-2025",
         {Tb("m")}},
        {"1688 components beside an empty live object",
         R"(<script>window.__INIT_DATA={"data":{"1":{"componentType":"@ali/tdmod-pc-od-main-pic","data":{"offerImgList":["https://cbu01.alicdn.com/img/ibank/O1CN01y.jpg"]}}}};</script>)",
         {"window.__INIT_DATA", R"({"data":{}})"},
         "1688-init-data",
         {Offer("y")}},
    };
    // Each case passes its single live object beside its markup. SCOPED_TRACE names the failing
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ItemContents contents = ReadItemPage(c.markup, {c.live});
        EXPECT_EQ(contents.structure, c.structure);
        EXPECT_EQ(contents.mainPictures, c.main);
    }
}

// The fixture alone yields a ScriptPage address (see kStructures). Appending a drawn desc-root
// with one picture must clear that address and switch the kind to InPage. The drawn picture is
// normalised the same way as the main ones, "//img..." becoming Tb("d1").
TEST(ItemPageStructure, readPage_prefersADescriptionDrawnInThePageToItsAddress)
{
    // A description drawn in the page wins over its address; it then counts as in the page.
    const std::string markup =
        Fixture("taobao_2025.html") + R"(<div class="desc-root"><img src="//img.alicdn.com/imgextra/d1.jpg"></div>)";
    const ItemContents contents = ReadItemPage(markup);
    EXPECT_EQ(contents.descriptionPictures, Strings{Tb("d1")});
    EXPECT_EQ(contents.descriptionAddress, "");
    EXPECT_EQ(contents.descriptionKind, DescriptionKind::InPage);
}

// Reads a separate description page in document order. The three expected slices share one picture
// and differ only in their crop suffix, and each is kept as its own entry rather than merged as a
// repeat. The png follows them.
TEST(ItemPageStructure, readDescription_readsTheDrawnDescriptionPageInPageOrder)
{
    // The common prefix of the three slices, up to the first crop value. Each expected entry
    // appends the rest of its own suffix.
    const std::string slice = "https://img.alicdn.com/imgextra/i1/8/O1CN01long_!!8.jpg~crop,";
    EXPECT_EQ(ReadItemDescription(Fixture("taobao_2025_desc_page.html")).descriptionPictures,
              (Strings{slice + "0,0,790,1000~.jpg", slice + "0,1000,790,1000~.jpg", slice + "0,2000,790,800~.jpg",
                       "https://img.alicdn.com/imgextra/i2/8/O1CN01size_!!8.png"}));
}

} // namespace
} // namespace pixtrawl
