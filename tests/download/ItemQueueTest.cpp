// The queue of item addresses without its widgets: what is queued from pasted text,
// how items move through their states, stop and retry, and the rows of the list.
#include "download/ItemQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pixtrawl {
namespace {

using Addresses = std::vector<std::string>;

// One parameter set. name becomes the instance's test name.
struct PasteCase {
    const char* name;
    std::string_view text;
    Addresses addresses;
};

class PastedAddressesTest : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PastedAddressesTest, theTextIsSplitIntoAddresses)
{
    // AddressesInText returns the words in the order they appear, with comments and blanks
    // removed.
    EXPECT_EQ(AddressesInText(GetParam().text), GetParam().addresses);
}

// Covers CRLF, LF and CR line ends, blank runs including tabs and U+3000, and "#" after a blank
// starting a comment to the end of its line. A "#" inside a word stays part of the address.
INSTANTIATE_TEST_SUITE_P(
    Texts, PastedAddressesTest,
    ::testing::Values(PasteCase{"one", "https://a/item.htm?id=1", {"https://a/item.htm?id=1"}},
                      PasteCase{"linesOfEveryKind", "a\r\nb\nc\rd\r\n\r\n", {"a", "b", "c", "d"}},
                      PasteCase{"blanksAndTabs", "  a \t b\u3000c  ", {"a", "b", "c"}},
                      PasteCase{"commentToTheEndOfItsLine", "a # b c\nd\n#e\n  # f\ng", {"a", "d", "g"}},
                      PasteCase{
                          "aFragmentIsNoComment", "https://a/item.htm?id=1#detail", {"https://a/item.htm?id=1#detail"}},
                      PasteCase{"nothing", " \r\n\t", {}}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

// The taobao and tmall addresses share id 11. Both 1688 offer addresses give 22. The shop page
// repeats with no id, so it is matched by its whole address. That gives 3 added and 3 duplicates,
// then 1 added and 1 duplicate.
TEST(ItemQueue, anItemIsQueuedOnceByItsId_orByItsAddressWhenItNamesNone)
{
    ItemQueue queue;
    const QueueAddition first = queue.add("https://item.taobao.com/item.htm?id=11\n"
                                          "https://detail.tmall.com/item.htm?spm=x&id=11\n"
                                          "https://detail.1688.com/offer/22.html\n"
                                          "https://m.1688.com/offer/22.html?x=1\n"
                                          "https://shop.example/page https://shop.example/page\n");
    const QueueAddition second =
        queue.add("https://item.taobao.com/item.htm?id=33 https://item.taobao.com/item.htm?id=11");

    EXPECT_EQ(first.added, 3u);
    EXPECT_EQ(first.duplicates, 3u);
    EXPECT_EQ(second.added, 1u);
    EXPECT_EQ(second.duplicates, 1u);
    ASSERT_EQ(queue.items().size(), 4u);
    EXPECT_EQ(queue.at(0).itemId, "11");
    // A later duplicate does not replace the address first given for the id.
    EXPECT_EQ(queue.at(0).address, "https://item.taobao.com/item.htm?id=11"); // the first one given stays
    EXPECT_EQ(queue.at(1).itemId, "22");
    // An address naming no id keeps an empty item id.
    EXPECT_EQ(queue.at(2).itemId, "");
    EXPECT_EQ(queue.at(3).itemId, "33");
}

// Queues 1003 ids, and only the first 1000 go in. A later add is refused for 5000 because the
// queue is full, while 7 counts only as a duplicate.
TEST(ItemQueue, beyondAThousandItemsTheRestIsRefusedWithAMessage)
{
    std::string text;
    for (int i = 1; i <= 1003; ++i)
        text += "https://item.taobao.com/item.htm?id=" + std::to_string(i) + "\n";
    ItemQueue queue;
    const QueueAddition addition = queue.add(text);
    const QueueAddition more =
        queue.add("https://item.taobao.com/item.htm?id=5000 https://item.taobao.com/item.htm?id=7");

    EXPECT_EQ(addition.added, 1000u);
    EXPECT_EQ(addition.refused, 3u);
    EXPECT_EQ(more.refused, 1u);
    EXPECT_EQ(more.duplicates, 1u); // a duplicate is no refusal
    EXPECT_EQ(queue.items().size(), 1000u);
    EXPECT_EQ(queue.items().back().itemId, "1000");
    EXPECT_EQ(QueueNoticeText(addition), "宝贝队列最多 1000 个宝贝，多出的 3 个没有加入。");
    // Nothing refused means no notice text.
    EXPECT_EQ(QueueNoticeText(QueueAddition{.added = 2, .duplicates = 1}), "");
}

// Nine words are not addresses: the two Chinese titles, note., .com, x/y.z, the bracketed title,
// V1.0, 2.5米 and a..com. The five addresses include forms with no scheme, with a bare //, and with
// an uppercase scheme.
TEST(ItemQueue, wordsThatNameNoSite_areNotQueued_butSaidToBeLeftOut)
{
    // A column of titles and links copied from a spreadsheet, and addresses in their
    // usual forms, with or without their scheme.
    ItemQueue queue;
    // Titles hold dots too: prices, versions, sizes.
    const QueueAddition addition = queue.add("夏装连衣裙 https://item.taobao.com/item.htm?id=1\n"
                                             "红色 item.taobao.com/item.htm?id=2 //detail.1688.com/offer/3.html\n"
                                             "HTTP://127.0.0.1:8080/item.htm?id=4 note. .com x/y.z\n"
                                             "【9.9包邮】夏装 V1.0 2.5米 a..com 127.0.0.1:8080/item.htm?id=5\n");

    EXPECT_EQ(addition.added, 5u);
    EXPECT_EQ(addition.notAddresses, 9u);
    ASSERT_EQ(queue.items().size(), 5u);
    // A scheme-less address is queued exactly as written.
    EXPECT_EQ(queue.at(1).address, "item.taobao.com/item.htm?id=2");
    EXPECT_EQ(queue.at(4).address, "127.0.0.1:8080/item.htm?id=5");
    EXPECT_EQ(QueueNoticeText(addition), "有 9 个词不是宝贝地址，没有加入。");
}

struct StateCase {
    QueueItemState state;
    std::string_view text;
};

// Fixed states map to fixed texts. The downloading and failed texts are built from the progress or
// the reason.
TEST(ItemQueue, eachStateReadsAsTheRowShowsIt)
{
    const std::vector<StateCase> cases{
        {QueueItemState::Waiting, "等待"},        {QueueItemState::Opening, "正在打开"},
        {QueueItemState::NeedsLogin, "需要登录"}, {QueueItemState::NeedsCheck, "需要验证"},
        {QueueItemState::Reading, "正在读取"},    {QueueItemState::Done, "完成"},
        {QueueItemState::Stopped, "已停止"}};
    for (const StateCase& c : cases) {
        QueueItem item;
        item.state = c.state;
        EXPECT_EQ(QueueStateText(item), c.text);
    }
    ItemQueue queue;
    queue.add("a.test");
    // setProgress puts the item into downloading, with the done and total counts shown as "3/10".
    queue.setProgress(0, 3, 10);
    EXPECT_EQ(QueueStateText(queue.at(0)), "正在下载 3/10");
    queue.setState(0, QueueItemState::Failed, "页面打不开");
    EXPECT_EQ(QueueStateText(queue.at(0)), "失败：页面打不开");
}

// Item 0 is done and item 1 has progress, which makes it the running item. next skips it and hands
// out item 2.
TEST(ItemQueue, stopEndsTheItemUnderWayAndLeavesTheRestWaiting_andItRunsFirstWhenStartedAgain)
{
    ItemQueue queue;
    queue.add("a.test b.test c.test");
    queue.end(0, {}, std::nullopt);
    queue.setProgress(1, 2, 9);
    EXPECT_TRUE(queue.running());
    EXPECT_EQ(queue.next(), 2u); // the running one is not handed out again

    // Only the running item becomes Stopped. Waiting items stay waiting.
    queue.stopRunning();

    EXPECT_FALSE(queue.running());
    EXPECT_EQ(queue.at(0).state, QueueItemState::Done);
    EXPECT_EQ(queue.at(1).state, QueueItemState::Stopped);
    EXPECT_EQ(queue.at(2).state, QueueItemState::Waiting);
    // A stopped item is handed out before the later waiting one.
    EXPECT_EQ(queue.next(), 1u);
}

// folderFor numbers a repeated title, "(2)" for the second item. end with a reason marks an item
// failed, and retryFailed brings failed items back to waiting.
TEST(ItemQueue, retryTakesTheFailedItemsAgainIntoTheFoldersTheyHad)
{
    ItemQueue queue;
    queue.add("a.test b.test c.test");
    EXPECT_EQ(queue.folderFor(0, "裙子"), "裙子");
    EXPECT_EQ(queue.folderFor(1, "裙子"), "裙子 (2)"); // another item of the same title
    EXPECT_EQ(queue.folderFor(2, "上衣"), "上衣");
    queue.end(0, {}, std::nullopt);
    queue.end(1, {}, "2 个文件没有下载");
    queue.end(2, {}, "页面打不开");
    EXPECT_TRUE(queue.anyFailed());
    // No item is waiting once each one is done or failed.
    EXPECT_EQ(queue.next(), std::nullopt);

    EXPECT_EQ(queue.retryFailed(), 2u);

    EXPECT_EQ(queue.next(), 1u);
    EXPECT_EQ(queue.at(0).state, QueueItemState::Done);
    EXPECT_EQ(queue.at(1).state, QueueItemState::Waiting);
    // Retrying clears the failure reason.
    EXPECT_EQ(queue.at(2).reason, "");
    // Once an item has a folder, later calls return that folder whatever title they pass.
    EXPECT_EQ(queue.folderFor(1, "裙子 新"), "裙子 (2)"); // a new title read does not move it
    EXPECT_FALSE(queue.anyFailed());
}

// Rows come only for items that ended, here 2 of 3. Item id, address and folder come from the
// queue, while title, saved counts and time come from the row given to end.
TEST(ItemQueue, theListHasARowForEachItemThatRan_withItsAddressFolderAndState)
{
    ItemQueue queue;
    queue.add("https://item.taobao.com/item.htm?id=5 https://item.taobao.com/item.htm?id=6 c.test");
    queue.folderFor(0, "裙子");
    ItemListRow row;
    row.title = "裙子";
    row.saved = {1, 2, 3, 0};
    row.time = "2026-12-15 21:40";
    queue.end(0, row, std::nullopt);
    queue.end(1, {}, "页面打不开");

    const std::vector<ItemListRow> rows = queue.listRows();

    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].title, "裙子");
    EXPECT_EQ(rows[0].itemId, "5");
    EXPECT_EQ(rows[0].address, "https://item.taobao.com/item.htm?id=5");
    EXPECT_EQ(rows[0].folder, "裙子");
    EXPECT_EQ(rows[0].state, "完成");
    EXPECT_EQ(rows[0].saved, (std::array<std::size_t, 4>{1, 2, 3, 0}));
    EXPECT_EQ(rows[1].itemId, "6");
    // Item 1 never asked for a folder, so its row has an empty folder.
    EXPECT_EQ(rows[1].folder, "");
    EXPECT_EQ(rows[1].state, "失败：页面打不开");
}

} // namespace
} // namespace pixtrawl
