// The item-page capture on the recording pane: its steps, the progress it writes, the
// cases without a document or a body, slow pages, failures, and the stop and the drop.
#include "CapturePages.h"
#include "RecordingPane.h"
#include "capture/BrowserError.h"
#include "capture/CaptureTarget.h"
#include "capture/CaptureTexts.h"
#include "capture/ItemSession.h"
#include "extract/CodePage.h"

#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace pixtrawl::test {
namespace {

// Records what the capture does to the window, in order.
class RecordingTarget final : public CaptureTarget {
public:
    // The target starts out with the given code-area bytes, so tests can check that a capture that
    // ends early leaves them as they were.
    explicit RecordingTarget(std::string codeArea = {}) : m_codeArea(std::move(codeArea)) {}

    // The length is a count of the stored bytes; the capture's progress maximum follows it, as the
    // GBK case below shows.
    std::size_t codeAreaLength() const override { return m_codeArea.size(); }
    void setCodeArea(std::string_view text) override
    {
        // Each write is also recorded as a step, so tests can compare the whole order of progress
        // writes and code-area writes.
        m_codeArea = text;
        m_steps.push_back("code area");
    }
    void setProgressMaximum(int maximum) override { m_steps.push_back("maximum " + std::to_string(maximum)); }
    void setProgressPosition(int position) override { m_steps.push_back("position " + std::to_string(position)); }

    const std::string& codeArea() const { return m_codeArea; }
    const std::vector<std::string>& steps() const { return m_steps; }

private:
    std::string m_codeArea;
    std::vector<std::string> m_steps;
};

// Its description area holds a line break, text and a line break before the reviews div; the first
// test expects them back as CRLF line ends.
const QString DescribedPage =
    QStringLiteral("<html><body><div id=\"J_DivItemDesc\">\n//A\n<div id=\"reviews\"></div></body></html>");

// The address that the slow-page, failure and wall messages are checked against.
const QUrl ItemAddress(QStringLiteral("http://127.0.0.1/item.htm"));

// How a capture ended.
struct Ending {
    ItemPageCapture::Outcome outcome;
    QString failure;
};

class ItemPageCaptureUnitTest : public ::testing::Test {
protected:
    // Runs a capture of the address to its end; the work, if any, runs during its wait.
    Ending capture(CaptureTarget& target, CaptureSettings limits = {}, const QUrl& address = ItemAddress,
                   const std::function<void(ItemSession&)>& duringTheWait = {})
    {
        return captureOn(m_pane, target, limits, address, duringTheWait);
    }

    Ending captureOn(BrowserPane& pane, CaptureTarget& target, CaptureSettings limits, const QUrl& address,
                     const std::function<void(ItemSession&)>& duringTheWait = {})
    {
        // The session lives only for this call; the finished handler stores the first ending and
        // records any second one as a test failure.
        ItemSession capture(pane, target, m_gbk, limits);
        std::optional<Ending> ending;
        QObject::connect(&capture, &ItemSession::finished,
                         [&ending](ItemPageCapture::Outcome outcome, const QString& failure) {
                             EXPECT_FALSE(ending.has_value()) << "ended twice";
                             ending = Ending{outcome, failure};
                         });
        capture.start(address);
        // Runs after start and before the wait, so it can schedule work such as a stop or a drop
        // that the wait's event loop then carries out.
        if (duringTheWait)
            duringTheWait(capture);
        EXPECT_TRUE(QTest::qWaitFor([&ending] { return ending.has_value(); }, 60000));
        // After 60 s without an ending, Abandoned with "never ended" is returned, so the callers'
        // outcome checks fail instead of the test throwing.
        return ending.value_or(Ending{ItemPageCapture::Outcome::Abandoned, QStringLiteral("never ended")});
    }

    // The code page that the capture turns page text into bytes with.
    CodePage m_gbk = CodePage::forName("GBK");
    RecordingPane m_pane;
};

TEST_F(ItemPageCaptureUnitTest, addressIsNavigatedTo_andTheWaitAsksUntilNotBusy)
{
    RecordingTarget target;
    m_pane.setPage(DescribedPage);
    // The pane answers busy three times and then not busy, so the capture's wait has to ask again
    // until the load ends.
    m_pane.setBusyQuestions(3);

    EXPECT_EQ(capture(target, {}, QUrl(QStringLiteral("http://127.0.0.1/宝贝.htm"))).outcome,
              ItemPageCapture::Outcome::Captured);

    EXPECT_EQ(m_pane.calls(),
              std::vector<RecordingPane::Call>{RecordingPane::navigateTo(QStringLiteral("http://127.0.0.1/宝贝.htm"))});
    // Three busy answers plus the one that ended the wait make four questions.
    EXPECT_EQ(m_pane.busyQuestions(), 4);
    // Only the description area's contents are kept, and its LF line ends become CRLF.
    EXPECT_EQ(target.codeArea(), "\r\n//A\r\n");
}

struct ProgressCase {
    const char* name;
    std::string codeAreaBefore;
    std::vector<std::string> steps;
};

class ItemPageCaptureProgressTest
    : public ItemPageCaptureUnitTest
    , public ::testing::WithParamInterface<ProgressCase> {};

// The maximum is the code area's old length in bytes; positions then run one by one from 0 up to
// it, and only then is the code area written. For example, "x" gives maximum 1, positions 0 and 1,
// then the write.
TEST_P(ItemPageCaptureProgressTest, maximumIsTheOldLength_positionsRunFromZeroToIt_thenTheCodeAreaChanges)
{
    RecordingTarget target(GetParam().codeAreaBefore);
    m_pane.setPage(DescribedPage);

    capture(target);

    EXPECT_EQ(target.steps(), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(
    CodeAreaLengths, ItemPageCaptureProgressTest,
    ::testing::Values(ProgressCase{"empty", "", {"maximum 0", "position 0", "code area"}},
                      ProgressCase{"oneByte", "x", {"maximum 1", "position 0", "position 1", "code area"}},
                      // Bytes, not characters: two Chinese characters are four bytes in GBK.
                      ProgressCase{"twoChineseCharacters",
                                   "\xD6\xD0\xCE\xC4",
                                   {"maximum 4", "position 0", "position 1", "position 2", "position 3", "position 4",
                                    "code area"}}),
    [](const ::testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

TEST_F(ItemPageCaptureUnitTest, charactersTheCodePageLacks_becomeQuestionMarks)
{
    RecordingTarget target;
    m_pane.setPage(
        QStringLiteral("<html><body><div id=\"J_DivItemDesc\">中文กข<div id=\"reviews\"></div></body></html>"));

    // Taken as it stands at its load: the description holds no picture to wait for.
    CaptureSettings limits = ShortLimits;
    // With a zero description limit, the capture takes the description right after the load and
    // does no further reads.
    limits.descriptionLimit = std::chrono::milliseconds::zero();

    capture(target, limits);

    // The first two characters convert into their GBK bytes; each of the two after them, which GBK
    // cannot encode, becomes one question mark.
    EXPECT_EQ(target.codeArea(), m_gbk.fromUtf8("中文") + "??");
}

TEST_F(ItemPageCaptureUnitTest, noDocument_endsTheCaptureWithoutTouchingTheWindow)
{
    RecordingTarget target("kept");
    // With no document the outcome is NoDocument rather than Failed, and no step reaches the
    // target.
    m_pane.setPage(std::nullopt);

    EXPECT_EQ(capture(target).outcome, ItemPageCapture::Outcome::NoDocument);

    EXPECT_TRUE(target.steps().empty());
    EXPECT_EQ(target.codeArea(), "kept");
}

TEST_F(ItemPageCaptureUnitTest, documentWithoutBody_failsWithoutTouchingTheWindow)
{
    RecordingTarget target("kept");
    m_pane.setPage(DescribedPage);
    // A document is present but has no body; the capture fails with a fixed message before writing
    // any progress.
    m_pane.setBodyMissing(true);

    const Ending ending = capture(target);

    EXPECT_EQ(ending.outcome, ItemPageCapture::Outcome::Failed);
    EXPECT_EQ(ending.failure, QStringLiteral("The document has no body"));

    EXPECT_TRUE(target.steps().empty());
    EXPECT_EQ(target.codeArea(), "kept");
}

const QString FilledPage = QStringLiteral("<html><body><div id=\"J_DivItemDesc\"><img "
                                          "src=\"//img.alicdn.com/f/1.jpg\"><div id=\"reviews\"></div></body></html>");

TEST_F(ItemPageCaptureUnitTest, descriptionFilledAfterTheLoad_isWaitedFor_withItsAreaScrolledIntoView)
{
    RecordingTarget target;
    m_pane.setPage(PlaceholderPage);
    // The placeholder page is set to be replaced later by the filled one. The capture scrolls the
    // description area into view, keeps reading until it is filled, and takes only its contents.
    m_pane.setLaterPage(FilledPage, 3);
    CaptureSettings limits = ShortLimits;
    limits.descriptionLimit = std::chrono::seconds(20);

    EXPECT_EQ(capture(target, limits).outcome, ItemPageCapture::Outcome::Captured);

    EXPECT_EQ(target.codeArea(), "<img src=\"//img.alicdn.com/f/1.jpg\">");
    EXPECT_EQ(m_pane.calls(),
              (std::vector<RecordingPane::Call>{RecordingPane::navigateTo(ItemAddress.toString()),
                                                RecordingPane::reveal(QStringLiteral("J_DivItemDesc"))}));
}

TEST_F(ItemPageCaptureUnitTest, pageThatGoesToAnotherDocumentDuringTheDescriptionWait_isFollowedToThatDocument)
{
    RecordingTarget target;
    m_pane.setPage(PlaceholderPage);
    // The first read during the wait finds no document: the page is between two.
    m_pane.setLaterPage(std::nullopt, 1);
    // The pane first reports no document and then the filled page; the capture keeps waiting
    // through the gap instead of ending as NoDocument.
    m_pane.setLaterPage(FilledPage, 1);
    CaptureSettings limits = ShortLimits;
    limits.descriptionLimit = std::chrono::seconds(20);

    EXPECT_EQ(capture(target, limits).outcome, ItemPageCapture::Outcome::Captured);

    EXPECT_EQ(target.codeArea(), "<img src=\"//img.alicdn.com/f/1.jpg\">");
}

TEST_F(ItemPageCaptureUnitTest, descriptionThatNeverFills_failsOnceItsTimeIsUp_namingTheAddress)
{
    RecordingTarget target("kept");
    m_pane.setPage(PlaceholderPage);

    // ShortLimits lets the description time run out; the failure is the not-filled text followed
    // by the address, and more than one markup read shows that the capture polled.
    const Ending ending = capture(target, ShortLimits);

    EXPECT_EQ(ending.outcome, ItemPageCapture::Outcome::Failed);
    EXPECT_EQ(ending.failure, QString::fromUtf8(DescriptionNotFilledUtf8.data()) + ItemAddress.toString());
    EXPECT_EQ(target.codeArea(), "kept");
    EXPECT_TRUE(target.steps().empty());
    EXPECT_GT(m_pane.markupReads(), 1);
}

TEST_F(ItemPageCaptureUnitTest, pageWithoutDescriptionArea_isCutAtOnce)
{
    RecordingTarget target;
    m_pane.setPage(QStringLiteral("<html><body>no area<div id=\"reviews\"></div></body></html>"));
    CaptureSettings limits = ShortLimits;
    limits.descriptionLimit = std::chrono::seconds(20);

    capture(target, limits);

    // With no description area there is nothing to wait for even under a 20 s limit: there is one
    // markup read and the only pane call is the navigation, with no reveal.
    EXPECT_EQ(m_pane.markupReads(), 1);
    EXPECT_EQ(m_pane.calls().size(), 1u);
}

struct SlowPageCase {
    const char* name;
    QString page;
    // Set to the expected code-area bytes when the capture succeeds.
    std::optional<std::string> codeArea; // none: the capture fails
};

class ItemPageCaptureSlowPageTest
    : public ItemPageCaptureUnitTest
    , public ::testing::WithParamInterface<SlowPageCase> {};

TEST_P(ItemPageCaptureSlowPageTest, pageStillLoadingAtTheLimit_isStoppedAndCapturedAsItStands)
{
    RecordingTarget target("kept");
    m_pane.setPage(GetParam().page);
    // The pane never stops being busy, so ShortLimits' page limit runs out. The capture then halts
    // the load, which the pane records as its last call, and works with the page as it stands. A
    // page with a description is captured, while the other two cases fail with the too-slow text
    // and the address.
    m_pane.setBusyQuestions(std::numeric_limits<int>::max());
    const Ending ending = capture(target, ShortLimits);

    if (GetParam().codeArea) {
        EXPECT_EQ(ending.outcome, ItemPageCapture::Outcome::Captured);
    } else {
        EXPECT_EQ(ending.outcome, ItemPageCapture::Outcome::Failed);
        const std::string message = ending.failure.toStdString();
        EXPECT_NE(message.find(PageTooSlowUtf8), std::string::npos) << message;
        EXPECT_NE(message.find(ItemAddress.toString().toStdString()), std::string::npos) << message;
    }

    EXPECT_EQ(target.codeArea(), GetParam().codeArea.value_or("kept"));
    EXPECT_EQ(m_pane.calls().back(), RecordingPane::halt());
}

INSTANTIATE_TEST_SUITE_P(Pages, ItemPageCaptureSlowPageTest,
                         ::testing::Values(SlowPageCase{"withDescription", DescribedPage, "\r\n//A\r\n"},
                                           SlowPageCase{"withoutDescription",
                                                        QStringLiteral("<html><body>half</body></html>"), std::nullopt},
                                           SlowPageCase{"withoutDocument", QString(), std::nullopt}),
                         [](const ::testing::TestParamInfo<SlowPageCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ItemPageCaptureUnitTest, failedLoad_failsNamingTheAddressAndTheReason_withoutTouchingTheWindow)
{
    RecordingTarget target("kept");
    m_pane.setPage(DescribedPage);
    // A failed load ends the capture before any markup is written; the message carries both the
    // address and the engine's reason.
    m_pane.setLoadFailure(QStringLiteral("net::ERR_CONNECTION_REFUSED"));

    const Ending ending = capture(target, ShortLimits);

    EXPECT_EQ(ending.outcome, ItemPageCapture::Outcome::Failed);
    const std::string message = ending.failure.toStdString();
    EXPECT_NE(message.find("http://127.0.0.1/item.htm"), std::string::npos) << message;
    EXPECT_NE(message.find("net::ERR_CONNECTION_REFUSED"), std::string::npos) << message;
    EXPECT_TRUE(target.steps().empty());
}

// The signs the pane reports after the load, an optional load failure that goes with them, and the
// kind of wall the case stands for.
struct WallCase {
    const char* name;
    PageWallSigns signs;
    QString loadFailure;
    PageWall wall;
};

class ItemPageCaptureWallTest
    : public ItemPageCaptureUnitTest
    , public ::testing::WithParamInterface<WallCase> {};

TEST_P(ItemPageCaptureWallTest, loginOrSliderPageInTheItemsPlace_endsWalled_withoutReadingItAsTheItem)
{
    RecordingTarget target("kept");
    m_pane.setPage(DescribedPage);
    m_pane.setWallSigns(GetParam().signs);
    m_pane.setLoadFailure(GetParam().loadFailure);

    const Ending ending = capture(target, ShortLimits);

    // A wall ends as Walled, with the reported address as its text; the markup is never read, so
    // the wall page cannot be taken for the item.
    EXPECT_EQ(ending.outcome, ItemPageCapture::Outcome::Walled);
    EXPECT_EQ(ending.failure.toStdString(), GetParam().signs.address);
    EXPECT_EQ(m_pane.markupReads(), 0);
    EXPECT_EQ(target.codeArea(), "kept");
    EXPECT_TRUE(target.steps().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Walls, ItemPageCaptureWallTest,
    ::testing::Values(WallCase{"loginAfterARedirect",
                               {"https://login.taobao.com/member/login.jhtml?redirectURL=x", "", {}, {}},
                               {},
                               PageWall::Login},
                      WallCase{"sliderOverTheItemAddress",
                               {"http://127.0.0.1/item.htm", "", {"#nc_1_wrapper"}, {}},
                               {},
                               PageWall::Verification},
                      WallCase{"sliderWithAnErrorStatus",
                               {"https://bixi.alicdn.com/punish/x.html?action=deny", "", {}, {}},
                               QStringLiteral("HTTP 403"),
                               PageWall::Verification}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemPageCaptureUnitTest, wallKind_isTheOneThePageShowed)
{
    // Each pass builds a fresh session on the shared pane and reads wall() after it ends. A login
    // field selector gives Login, text in the signs' second field gives Verification, and no signs
    // give None.
    for (const auto& [signs, wall] : std::vector<std::pair<PageWallSigns, PageWall>>{
             {{"http://127.0.0.1/login", "", {"#fm-login-id"}, {}}, PageWall::Login},
             {{"http://127.0.0.1/item.htm", "验证码拦截", {}, {}}, PageWall::Verification},
             {{"http://127.0.0.1/item.htm", "", {}, {}}, PageWall::None}}) {
        RecordingTarget target;
        m_pane.setPage(DescribedPage);
        m_pane.setWallSigns(signs);
        ItemSession session(m_pane, target, m_gbk, ShortLimits);
        bool ended = false;
        QObject::connect(&session, &ItemSession::finished, [&ended] { ended = true; });
        session.start(ItemAddress);
        ASSERT_TRUE(QTest::qWaitFor([&ended] { return ended; }, 60000));
        EXPECT_EQ(session.wall(), wall) << signs.address;
    }
}

TEST_F(ItemPageCaptureUnitTest, stopOrDropDuringTheWait_endsItWithoutTouchingTheWindow)
{
    // One pass with a stop and one with a drop, each on its own pane so the call lists stay apart.
    // The pane stays busy and the page limit is 20 s, so only the stop or the drop can end the
    // run.
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stop" : "drop");
        RecordingPane pane;
        RecordingTarget target("kept");
        pane.setPage(DescribedPage);
        pane.setBusyQuestions(std::numeric_limits<int>::max());
        CaptureSettings limits = ShortLimits;
        limits.pageLimit = std::chrono::seconds(20);

        const Ending ending = captureOn(pane, target, limits, ItemAddress, [stop](ItemSession& capture) {
            // A zero-delay single shot only runs once qWaitFor spins the event loop, so the stop
            // or drop lands during the page wait and not inside start.
            QTimer::singleShot(0, &capture, [&capture, stop] { stop ? capture.stop() : capture.drop(); });
        });

        EXPECT_EQ(ending.outcome, stop ? ItemPageCapture::Outcome::Stopped : ItemPageCapture::Outcome::Dropped);

        EXPECT_TRUE(target.steps().empty());
        // A stop ends the load as well; a dropped parse leaves the pane to what came after.
        EXPECT_EQ(pane.calls().back() == RecordingPane::halt(), stop);
    }
}

} // namespace
} // namespace pixtrawl::test
