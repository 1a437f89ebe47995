/*
 * Unit tests of ThumbnailModel with no window. The fixture fills four rows, and small helpers read
 * a row's state, tick and dimming through its data roles. Each row carries a source line number
 * and a picture key, and lines that show the same picture share a key. As a result setFetching,
 * setDone and setFailed, which take a key, move every row with that key at once. Ticks change
 * through toggle, invertTicks, setAllTicked and setData, and the tests count the ticksChanged
 * signal. setMinimumSize dims and unticks pictures below a size and gives them back when relaxed,
 * and setLines replaces the rows while carrying over what was known per key.
 */
#include "grid/ThumbnailModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace pixtrawl {
namespace {

using State = ThumbnailModel::State;

class ThumbnailModelTest : public ::testing::Test {
protected:
    // Lines 0, 2, 3 and 5 show the pictures a, b, a and c.
    ThumbnailModelTest()
    {
        // Each entry is a line number, an address and a key. Rows 0 and 2 share key "a", so both
        // show one picture.
        m_model.setLines({{0, QStringLiteral("http://x/a.jpg"), "a"},
                          {2, QStringLiteral("http://x/b.jpg"), "b"},
                          {3, QStringLiteral("http://x/a.jpg"), "a"},
                          {5, QStringLiteral("http://x/c.png"), "c"}});
    }
    QVariant at(int row, int role) const { return m_model.data(m_model.index(row), role); }
    // The state is stored as an int under StateRole and is cast back here.
    State state(int row) const { return static_cast<State>(at(row, ThumbnailModel::StateRole).toInt()); }
    bool ticked(int row) const { return at(row, Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked; }
    bool dimmed(int row) const { return at(row, ThumbnailModel::DimmedRole).toBool(); }
    // A blank 16 by 12 image stands for any fetched picture. The size the model reports is the one
    // passed to setDone, not this image's size.
    static QImage Picture() { return QImage(16, 12, QImage::Format_RGB32); }

    ThumbnailModel m_model;
};

TEST_F(ThumbnailModelTest, eachEntryGoesFromWaitingToDoneOrFailedWithEveryLineOfItsPicture)
{
    ASSERT_EQ(m_model.rowCount(), 4);
    EXPECT_EQ(at(1, ThumbnailModel::LineNumberRole).toLongLong(), 2);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(state(row), State::Waiting);
        EXPECT_TRUE(ticked(row));
    }
    // The caption is the line number, two spaces and the waiting text.
    EXPECT_EQ(at(0, Qt::DisplayRole).toString(), QStringLiteral("0  等待中"));

    // Marking key "a" as fetching moves both of its rows, while row 1 (key "b") keeps waiting.
    m_model.setFetching("a");
    EXPECT_EQ(state(0), State::Fetching);
    EXPECT_EQ(state(2), State::Fetching);
    EXPECT_EQ(state(1), State::Waiting);

    m_model.setDone("a", Picture(), QSize(800, 600), 150 * 1024 + 1);
    m_model.setFailed("b", QStringLiteral("HTTP 404"));
    EXPECT_EQ(state(2), State::Done);
    EXPECT_EQ(at(2, Qt::DisplayRole).toString(), QStringLiteral("3  800×600  151 KB"));
    EXPECT_FALSE(at(2, Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_EQ(at(1, Qt::DisplayRole).toString(), QStringLiteral("2  失败：HTTP 404"));
    EXPECT_EQ(at(1, ThumbnailModel::ReasonRole).toString(), QStringLiteral("HTTP 404"));
    // Only "c" is neither done nor failed. Key "a" would be listed once even though it has two
    // rows.
    EXPECT_EQ(m_model.unfinishedKeys(), std::vector<std::string>{"c"});
}

TEST_F(ThumbnailModelTest, ticksFollowTheButtonsAndToggles)
{
    QSignalSpy changes(&m_model, &ThumbnailModel::ticksChanged);
    m_model.toggle({1});
    EXPECT_EQ(m_model.untickedLines(), std::vector<std::ptrdiff_t>{2});
    // A range takes the new state of its first entry.
    m_model.toggle({0, 1, 2});
    EXPECT_EQ(m_model.untickedLines(), (std::vector<std::ptrdiff_t>{0, 2, 3}));
    m_model.invertTicks();
    EXPECT_EQ(m_model.untickedLines(), std::vector<std::ptrdiff_t>{5});
    m_model.setAllTicked(false);
    EXPECT_EQ(m_model.tickedCount(), 0);
    m_model.setAllTicked(true);
    EXPECT_EQ(m_model.tickedCount(), 4);
    EXPECT_TRUE(m_model.setData(m_model.index(3), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(m_model.untickedLines(), std::vector<std::ptrdiff_t>{5});
    // Six calls change ticks (two toggles, the invert, both setAllTicked calls and setData), and
    // each of them signals exactly once.
    EXPECT_EQ(changes.count(), 6);
}

TEST_F(ThumbnailModelTest, newLinesKeepWhatWasKnownOfTheirPictureAndTheirTick)
{
    // Key "b" is done with a size of 30 by 40, and its row (row 1) is unticked before the lines
    // are replaced.
    m_model.setDone("b", Picture(), QSize(30, 40), 2048);
    m_model.toggle({1});

    // b moved to line 0, a was removed, d is new.
    m_model.setLines({{0, QStringLiteral("http://x/b.jpg"), "b"}, {1, QStringLiteral("http://x/d.jpg"), "d"}});

    ASSERT_EQ(m_model.rowCount(), 2);
    EXPECT_EQ(state(0), State::Done);
    EXPECT_EQ(at(0, ThumbnailModel::SizeRole).toSize(), QSize(30, 40));
    EXPECT_FALSE(ticked(0));
    EXPECT_EQ(state(1), State::Waiting);
    EXPECT_TRUE(ticked(1));
    EXPECT_EQ(m_model.untickedLines(), std::vector<std::ptrdiff_t>{0});
}

TEST_F(ThumbnailModelTest, aLineWhosePictureChangesKeepsTheUsersTickButNotTheFilters)
{
    // The filter is set before "b" arrives at 50 by 50, so "b" is dimmed and unticked by the
    // filter, not by the user.
    m_model.setMinimumSize({100, 100});
    m_model.setDone("b", Picture(), QSize(50, 50), 1); // dimmed by the filter
    m_model.toggle({3});                               // the user's untick of c

    // 下载原图 toggled: every line shows another picture.
    m_model.setLines({{0, QStringLiteral("http://x/a.jpg"), "a'"},
                      {2, QStringLiteral("http://x/b.jpg"), "b'"},
                      {5, QStringLiteral("http://x/c.png"), "c'"}});

    EXPECT_EQ(m_model.untickedLines(), std::vector<std::ptrdiff_t>{5});
    EXPECT_FALSE(dimmed(1));
    EXPECT_EQ(state(1), State::Waiting);
}

TEST_F(ThumbnailModelTest, theFilterUnticksAndDimsSmallerPicturesAndGivesThemBackWhenRelaxed)
{
    // "a" is 299 wide, which misses the 300 by 300 minimum by one in width although it is tall.
    // "b" is exactly 300 by 300 and passes, so the minimum includes its own size.
    m_model.setDone("a", Picture(), QSize(299, 1000), 1);
    m_model.setDone("b", Picture(), QSize(300, 300), 1);
    m_model.toggle({1}); // the user's own untick of b

    m_model.setMinimumSize({300, 300});

    // Both rows of "a" are dimmed. "b" passes the filter. "c" is still waiting and has no size to
    // judge, so it is not dimmed.
    EXPECT_TRUE(dimmed(0));
    EXPECT_TRUE(dimmed(2));
    EXPECT_FALSE(dimmed(1));
    EXPECT_FALSE(dimmed(3));
    EXPECT_EQ(m_model.untickedLines(), (std::vector<std::ptrdiff_t>{0, 2, 3}));

    // A picture that arrives under the filter is judged as it arrives; one that failed is not.
    m_model.setDone("c", Picture(), QSize(20, 20), 1);
    // "c" arrives at 20 by 20 while the filter is on, so it is dimmed and unticked at once.
    EXPECT_TRUE(dimmed(3));
    EXPECT_FALSE(ticked(3));

    // A minimum of width 0 and height 1000 passes "a" (1000 tall), which gets its tick back. "b",
    // 300 tall, and "c" are dimmed.
    m_model.setMinimumSize({0, 1000});
    EXPECT_FALSE(dimmed(0));
    EXPECT_TRUE(ticked(0));
    EXPECT_TRUE(dimmed(1));
    EXPECT_TRUE(dimmed(3));

    // An empty size turns the filter off: no row is dimmed, and all four rows count as ticked
    // again, including "b", whose untick came from the user before the filter took it.
    m_model.setMinimumSize({});
    for (int row = 0; row < 4; ++row)
        EXPECT_FALSE(dimmed(row)) << row;
    EXPECT_EQ(m_model.tickedCount(), 4);
}

} // namespace
} // namespace pixtrawl
