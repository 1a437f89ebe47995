// The item read of a queue on the recording pane: the fresh page the pane gets every
// so many items, so that its renderer's memory does not grow over a long queue, and the
// item opened again after a login page only once the pause between page loads is over.
#include "CapturePages.h"
#include "RecordingPane.h"
#include "capture/ItemPageRead.h"
#include "extract/CodePage.h"

#include <QTest>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace pixtrawl::test {
namespace {

struct RenewalCase {
    const char* name;
    int itemsPerPage;
    // Per item of a queue of five: whether the pane got a fresh page before it.
    std::vector<bool> renewedBefore;
};

class ItemPageReadRenewalTest : public ::testing::TestWithParam<RenewalCase> {};

TEST_P(ItemPageReadRenewalTest, thePaneGetsAFreshPageBeforeTheItemThatPassesTheSetting)
{
    RecordingPane pane;
    pane.setPage(QStringLiteral("<html><head><title>Item</title></head><body>"
                                "<h3 class=\"tb-main-title\" data-title=\"Item\">Item</h3></body></html>"));
    const CodePage gbk = CodePage::forName("GBK");
    CaptureSettings limits = ShortLimits;
    limits.descriptionLimit = std::chrono::milliseconds(0);
    limits.itemsPerPage = GetParam().itemsPerPage;
    ItemPageRead read(pane, gbk, limits);

    std::vector<bool> renewedBefore;
    for (int item = 1; item <= 5; ++item) {
        pane.forgetCalls();
        bool done = false;
        read.start(QUrl(QStringLiteral("http://127.0.0.1/item.htm?id=%1").arg(item)), {},
                   [&done](auto&&...) { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 20'000)) << "item " << item;
        const std::vector<RecordingPane::Call>& calls = pane.calls();
        ASSERT_FALSE(calls.empty());
        renewedBefore.push_back(calls.front() == RecordingPane::renew());
        // Never a fresh page in the middle of an item.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), RecordingPane::renew()), renewedBefore.back() ? 1 : 0);
    }

    EXPECT_EQ(renewedBefore, GetParam().renewedBefore);
}

INSTANTIATE_TEST_SUITE_P(Settings, ItemPageReadRenewalTest,
                         ::testing::Values(RenewalCase{"everyItem", 1, {false, true, true, true, true}},
                                           RenewalCase{"everySecondItem", 2, {false, false, true, false, true}},
                                           RenewalCase{"never", 0, {false, false, false, false, false}}),
                         [](const ::testing::TestParamInfo<RenewalCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ItemPageReadWallTest, afterTheLoginPageGoes_theItemOpensAgainOnlyOnceThePauseHasPassed)
{
    const QUrl address(QStringLiteral("http://127.0.0.1/item.htm?id=1"));
    const RecordingPane::Call opening = RecordingPane::navigateTo(address.toString());
    for (const std::chrono::milliseconds pause : {std::chrono::milliseconds(3'600'000), std::chrono::milliseconds(1)}) {
        RecordingPane pane;
        pane.setPage(QStringLiteral("<html><head><title>Item</title></head><body><h3 class=\"tb-main-title\" "
                                    "data-title=\"Item\">Item</h3><ul id=\"J_UlThumb\"><li><img "
                                    "src=\"http://127.0.0.1/m1.jpg\"></li></ul></body></html>"));
        pane.setWallSigns({"http://127.0.0.1/member/login.jhtml", "", {"#fm-login-id"}, {}});
        const CodePage gbk = CodePage::forName("GBK");
        CaptureSettings limits = ShortLimits;
        limits.descriptionLimit = std::chrono::milliseconds(0);
        limits.wallPoll = std::chrono::milliseconds(5);
        limits.pagePause = pause;
        ItemPageRead read(pane, gbk, limits);
        std::vector<PageWall> walls;
        read.waitAtWalls([&walls](PageWall wall) { walls.push_back(wall); });
        bool done = false;
        read.start(address, {}, [&done](auto&&...) { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&walls] { return !walls.empty(); }, 20'000));

        // The person has logged in: the item's page, loaded just now, is in the pane.
        pane.setWallSigns({address.toString().toStdString(), "", {}, {}});
        ASSERT_TRUE(QTest::qWaitFor([&walls] { return walls.size() == 2; }, 20'000));
        EXPECT_EQ(walls.back(), PageWall::None);
        const std::vector<RecordingPane::Call>& calls = pane.calls();
        if (pause > std::chrono::minutes(1)) {
            EXPECT_EQ(std::count(calls.begin(), calls.end(), opening), 1) << "opened again within the pause";
            EXPECT_FALSE(done);
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 20'000));
            EXPECT_EQ(std::count(calls.begin(), calls.end(), opening), 2);
        }
    }
}

} // namespace
} // namespace pixtrawl::test
