/*
 * Checks PictureList's entry operations and its listener. replaceEntry overwrites an entry inside
 * the list and appends when the index equals the count. At any other index it throws
 * std::out_of_range and leaves the list alone. entryAt throws likewise outside the list. A
 * recording listener shows the order of notifications and that an exception from beforeAppend
 * leaves the entries as they were.
 */
#include "extract/PictureList.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace pixtrawl::test {
namespace {

using Entries = std::vector<std::string>;

TEST(PictureListTest, replaceEntry_replacesInsideAppendsAtTheEndAndRefusesAnyOtherIndex)
{
    struct Case {
        std::ptrdiff_t index;
        Entries after; // empty: refused
    };
    const Case cases[] = {
        {0, {"new", "b"}}, {1, {"a", "new"}}, {2, {"a", "b", "new"}}, {3, {}}, {-1, {}},
    };
    for (const Case& c : cases) {
        PictureList list;
        list.appendEntries({"a", "b"});
        if (c.after.empty()) {
            EXPECT_THROW(list.replaceEntry(c.index, "new"), std::out_of_range) << c.index;
            EXPECT_EQ(list.entries(), (Entries{"a", "b"})) << c.index;
        } else {
            list.replaceEntry(c.index, "new");
            EXPECT_EQ(list.entries(), c.after) << c.index;
        }
    }
}

// Writes down what it is told, and refuses appends past a size like a view that
// counts its rows in a small type.
class RecordingListener final : public PictureList::Listener {
public:
    void beforeClear() override { calls.push_back("before clear"); }
    void afterClear() override { calls.push_back("after clear"); }
    void beforeAppend(std::size_t first, std::size_t count) override
    {
        // Throws before recording, so a refused append leaves no "before append" entry in the call
        // log.
        if (first + count > limit)
            throw std::length_error("too many");
        calls.push_back("before append " + std::to_string(first) + "+" + std::to_string(count));
    }
    void afterAppend() override { calls.push_back("after append"); }
    void replaced(std::size_t index) override { calls.push_back("replaced " + std::to_string(index)); }

    std::size_t limit = 3;
    std::vector<std::string> calls;
};

TEST(PictureListTest, listener_hearsEachChangeAroundIt_andARefusedAppendLeavesTheListAsItWas)
{
    RecordingListener listener;
    PictureList list(listener);

    // Trace: "a","b" gives "before append 0+2". Index 0 replaces. Index 2 equals the count, so it
    // arrives as "before append 2+1" and not as "replaced". The empty append sends nothing. "e" at
    // 3+1 exceeds the limit of 3 and throws.
    list.appendEntries({"a", "b"});
    list.replaceEntry(0, "c");
    list.replaceEntry(2, "d");
    list.appendEntries({});
    EXPECT_THROW(list.appendEntries({"e"}), std::length_error);
    EXPECT_EQ(list.entries(), (Entries{"c", "b", "d"}));
    list.clearEntries();

    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"before append 0+2", "after append", "replaced 0", "before append 2+1",
                                        "after append", "before clear", "after clear"}));
    // The count is zero after clear, so clearEntries really emptied the list and did more than
    // notify.
    EXPECT_EQ(list.entryCount(), 0);
}

TEST(PictureListTest, entryAt_outsideTheList_throws)
{
    PictureList list;
    list.appendEntries({"a"});
    EXPECT_EQ(list.entryAt(0), "a");
    EXPECT_THROW(list.entryAt(1), std::out_of_range);
    EXPECT_THROW(list.entryAt(-1), std::out_of_range);
}

} // namespace
} // namespace pixtrawl::test
