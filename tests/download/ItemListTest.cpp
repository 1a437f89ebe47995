// 宝贝清单.csv: what a spreadsheet program reads from it, field by field.
#include "download/ItemList.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pixtrawl {
namespace {

using testing::TempFolder;

// The header starts with the UTF-8 byte order mark, then eleven column names, then CR LF.
constexpr std::string_view Header =
    "\xEF\xBB\xBF标题,宝贝ID,地址,文件夹,状态,主图,颜色分类,详情,视频,失败的文件,时间\r\n";

ItemListRow PlainRow()
{
    ItemListRow row;
    row.title = "连衣裙";
    row.itemId = "123";
    row.address = "https://item.taobao.com/item.htm?id=123";
    row.folder = "连衣裙";
    row.state = "完成";
    // The four saved counts become four fields of the line; an empty failures list gives one empty
    // field.
    row.saved = {5, 3, 12, 1};
    row.time = "2026-12-15 21:40";
    return row;
}

struct ListCase {
    const char* name;
    // Edits the plain row before it is written; the captureless lambdas below convert to this
    // function pointer.
    void (*change)(ItemListRow& row);
    // The row's line as written, without its CR LF.
    std::string_view line;
};

class ItemListLineTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ItemListLineTest, eachItemIsOneLineThatASpreadsheetSplitsIntoItsFields)
{
    ItemListRow row = PlainRow();
    GetParam().change(row);
    // The header, then one line per row, each ended by CR LF.
    EXPECT_EQ(ItemListText({row}), std::string(Header) + std::string(GetParam().line) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ItemListLineTest,
    ::testing::Values(
        ListCase{"plain", [](ItemListRow&) {},
                 "连衣裙,123,https://item.taobao.com/item.htm?id=123,连衣裙,完成,5,3,12,1,,2026-12-15 21:40"},
        ListCase{
            "commaAndQuotes", [](ItemListRow& row) { row.title = "A,\"B\" 裙"; },
            "\"A,\"\"B\"\" 裙\",123,https://item.taobao.com/item.htm?id=123,连衣裙,完成,5,3,12,1,,2026-12-15 21:40"},
        ListCase{"lineBreaksAndTabsBecomeBlanks", [](ItemListRow& row) { row.title = "上衣\r\n新款\t"; },
                 "\"上衣  新款 \",123,https://item.taobao.com/item.htm?id=123,连衣裙,完成,5,3,12,1,,2026-12-15 21:40"},
        ListCase{"deleteAndC1Controls",
                 [](ItemListRow& row) {
                     // DEL and the two-byte C1 control each become one blank, giving "a b c".
                     row.title = "a\x7F"
                                 "b\xC2\x85"
                                 "c";
                 },
                 "a b c,123,https://item.taobao.com/item.htm?id=123,连衣裙,完成,5,3,12,1,,2026-12-15 21:40"},
        ListCase{"formulaStaysText", [](ItemListRow& row) { row.title = "=HYPERLINK(1)"; },
                 "'=HYPERLINK(1),123,https://item.taobao.com/item.htm?id=123,连衣裙,完成,5,3,12,1,,2026-12-15 21:40"},
        ListCase{"failuresWithReasons",
                 [](ItemListRow& row) {
                     row.state = "失败：页面打不开";
                     // Failures are joined as "path：reason" with "；" between them. The field is
                     // quoted because one reason contains a comma.
                     row.failures = {{"详情/3.jpg", "https://a/3.jpg", "HTTP 404"},
                                     {"视频/1.mp4", "https://a/1.mp4", "超时, 30 秒"}};
                 },
                 "连衣裙,123,https://item.taobao.com/item.htm?id=123,连衣裙,失败：页面打不开,5,3,12,1,"
                 "\"详情/3.jpg：HTTP 404；视频/1.mp4：超时, 30 秒\",2026-12-15 21:40"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(ItemList, anEmptyQueueIsTheHeaderAlone) { EXPECT_EQ(ItemListText({}), Header); }

TEST(ItemList, writingReplacesTheListWholeAndLeavesNoPartFile)
{
    const TempFolder folder;
    ASSERT_EQ(WriteItemList(folder.path().string(), {PlainRow(), PlainRow()}), std::nullopt);
    // A second write with one row replaces the two-row list whole.
    ASSERT_EQ(WriteItemList(folder.path().string(), {PlainRow()}), std::nullopt);

    EXPECT_EQ(testing::ReadFile(folder.path() / "宝贝清单.csv"), ItemListText({PlainRow()}));
    // Only the list remains; no part file is left behind.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"宝贝清单.csv"});
}

TEST(ItemList, aFolderThatIsNotThereIsReportedByItsPath)
{
    const TempFolder folder;
    const auto error = WriteItemList((folder.path() / "gone").string(), {PlainRow()});
    ASSERT_TRUE(error.has_value());
    // The error names the full path of the list file inside the missing folder.
    EXPECT_NE(error->find((folder.path() / "gone" / "宝贝清单.csv").string()), std::string::npos);
}

} // namespace
} // namespace pixtrawl
