// The item session on the recording pane: the wait for what the page's structure names,
// the description behind its address with no wait for a container, the code area that
// takes the description from where it is kept, and the session's own ends.
#include "CapturePages.h"
#include "RecordingPane.h"
#include "TestHttpServer.h"
#include "capture/CaptureTarget.h"
#include "capture/CaptureTexts.h"
#include "capture/ItemSession.h"
#include "extract/CodePage.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace pixtrawl::test {
namespace {

using pixtrawl::testing::CannedResponse;
using pixtrawl::testing::TestHttpServer;

// A capture target that keeps only the code area's text and counts how often it is written;
// progress calls are ignored.
class CodeAreaTarget final : public CaptureTarget {
public:
    std::size_t codeAreaLength() const override { return m_codeArea.size(); }
    void setCodeArea(std::string_view text) override
    {
        m_codeArea = text;
        // The count lets a test prove that no write happened, even when a write would leave the
        // text as it was.
        ++m_writes;
    }
    void setProgressMaximum(int) override {}
    void setProgressPosition(int) override {}

    // Starts non-empty, so a test can tell an untouched code area from one that was cleared.
    std::string m_codeArea = "kept";
    int m_writes = 0;
};

// The outcome and the failure text that the session's finished signal carried.
struct Ending {
    ItemSession::Outcome outcome;
    QString failure;
};

QString Page(const QString& body) { return QStringLiteral("<html><body>%1</body></html>").arg(body); }

class ItemSessionTest : public ::testing::Test {
protected:
    // Runs a session to its end; the work, if any, runs once it reads the item.
    Ending run(const std::function<void(ItemSession&)>& whileReading = {})
    {
        ItemSession session(m_pane, m_target, m_gbk, m_limits);
        std::optional<Ending> ending;
        QObject::connect(&session, &ItemSession::finished,
                         [&ending](ItemSession::Outcome outcome, const QString& failure) {
                             // The finished signal must come exactly once per session.
                             EXPECT_FALSE(ending.has_value()) << "ended twice";
                             ending = Ending{outcome, failure};
                         });
        QObject::connect(&session, &ItemSession::waitingForDescription, [this] { m_waited = true; });
        // The work is wired to readingItem only when one is given, so a plain run adds no handler.
        if (whileReading)
            QObject::connect(&session, &ItemSession::readingItem, [&] { whileReading(session); });
        session.start(QUrl(QStringLiteral("http://127.0.0.1/item.htm")));
        EXPECT_TRUE(QTest::qWaitFor([&ending] { return ending.has_value(); }, 30000));
        m_item = session.item();
        m_note = session.note();
        return ending.value_or(Ending{ItemSession::Outcome::Abandoned, QStringLiteral("never ended")});
    }

    std::string url(const std::string& path) const { return m_server.url(path); }

    CodePage m_gbk = CodePage::forName("GBK");
    RecordingPane m_pane;
    CodeAreaTarget m_target;
    TestHttpServer m_server;
    // The short limits, but with 20 s for the description, so that containers filled later by the
    // page have time. The last test puts the short limit back.
    CaptureSettings m_limits = [] {
        CaptureSettings limits = ShortLimits;
        limits.descriptionLimit = std::chrono::seconds(20);
        return limits;
    }();
    bool m_waited = false;
    std::optional<ItemContents> m_item;
    QString m_note;
};

struct ContainerCase {
    const char* name;
    QString empty;  // the container as the page shows it at its load
    QString filled; // the same once the page's script has filled it
    // The expected code area: the container's inner markup once it has been filled.
    std::string codeArea;
    // The calls expected on the pane after the first one.
    std::vector<RecordingPane::Call> reveals;
};

TEST_F(ItemSessionTest, eachKnownDescriptionContainer_isWaitedForUntilItHoldsPictures_andFillsTheCodeArea)
{
    const QString picture = QStringLiteral("<img src=\"//img.alicdn.com/f/1.jpg\">");
    const ContainerCase cases[] = {
        {"class desc-root",
         QStringLiteral("<div class=\"desc-root\">加载中</div>"),
         QStringLiteral("<div class=\"desc-root\">%1</div>").arg(picture),
         picture.toStdString(),
         {}},
        {"id imageTextInfo-container, nested divs",
         QStringLiteral("<div id=\"imageTextInfo-container\"><div></div></div>"),
         QStringLiteral("<div id=\"imageTextInfo-container\"><div>%1</div></div>").arg(picture),
         "<div>" + picture.toStdString() + "</div>",
         {RecordingPane::reveal(QStringLiteral("imageTextInfo-container"))}},
        {"class descV8-container among others",
         QStringLiteral("<div class=\"a descV8-container b\"></div>"),
         QStringLiteral("<div class=\"a descV8-container b\"><p>%1</p></div>").arg(picture),
         "<p>" + picture.toStdString() + "</p>",
         {}},
        {"v-detail host with a shadow root",
         QStringLiteral("<v-detail-desc></v-detail-desc>"),
         QStringLiteral("<v-detail-desc><template shadowrootmode=\"open\">%1</template></v-detail-desc>").arg(picture),
         "<template shadowrootmode=\"open\">" + picture.toStdString() + "</template>",
         {}},
    };
    // The cases share one fixture, so the pane's calls and m_waited are reset on each pass.
    for (const ContainerCase& item : cases) {
        SCOPED_TRACE(item.name);
        m_pane.forgetCalls();
        m_pane.setPage(Page(item.empty));
        // The pane later turns into the filled page; until then, the session has to wait for the
        // container.
        m_pane.setLaterPage(Page(item.filled), 2);
        m_waited = false;

        EXPECT_EQ(run().outcome, ItemSession::Outcome::Captured);

        EXPECT_TRUE(m_waited);
        EXPECT_EQ(m_target.m_codeArea, item.codeArea);
        std::vector<RecordingPane::Call> calls = m_pane.calls();
        // The first call, which every case shares, is dropped; only what follows it is compared.
        calls.erase(calls.begin());
        EXPECT_EQ(calls, item.reveals);
        ASSERT_TRUE(m_item.has_value());
        // A picture address without a scheme comes out with https.
        EXPECT_EQ(m_item->descriptionPictures, std::vector<std::string>{"https://img.alicdn.com/f/1.jpg"});
    }
}

TEST_F(ItemSessionTest, descriptionBehindItsAddress_waitsForNoContainer_andItsMarkupFillsTheCodeArea)
{
    // The description is a script assignment behind the address that the page's g_config names.
    m_server.serve("/desc", CannedResponse::withBody("var desc='<p><img src=\"//img.alicdn.com/d/1.jpg\"></p>';"));
    // The container stays a placeholder: the page would never fill it.
    m_pane.setPage(Page(QStringLiteral("<div id=\"J_DivItemDesc\">描述加载中</div><div id=\"reviews\"></div>"
                                       "<script>var g_config = {api: {descUrl: \"%1\"}};</script>")
                            .arg(QString::fromStdString(url("/desc")))));

    EXPECT_EQ(run().outcome, ItemSession::Outcome::Captured);

    // With an address to fetch, the session never waits for the placeholder container.
    EXPECT_FALSE(m_waited);
    // The page markup is read exactly once, with no polling for the container.
    EXPECT_EQ(m_pane.markupReads(), 1);
    EXPECT_EQ(m_target.m_codeArea, "<p><img src=\"//img.alicdn.com/d/1.jpg\"></p>");
    ASSERT_TRUE(m_item.has_value());
    EXPECT_EQ(m_item->descriptionPictures, std::vector<std::string>{"https://img.alicdn.com/d/1.jpg"});
}

TEST_F(ItemSessionTest, cutThatHoldsAddresses_fillsTheCodeArea_beforeAnyContainer)
{
    // The container already holds a picture address when the page loads, so the code area is
    // filled from it with no wait.
    m_pane.setPage(Page(QStringLiteral("<div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/c/1.jpg\"></div>"
                                       "<div id=\"reviews\"></div>")));

    EXPECT_EQ(run().outcome, ItemSession::Outcome::Captured);

    EXPECT_EQ(m_target.m_codeArea, "<img src=\"//img.alicdn.com/c/1.jpg\"></div>");
}

TEST_F(ItemSessionTest, stopWhileTheDescriptionIsFetched_endsStopped_andTheCodeAreaIsKept)
{
    m_server.hold("/slow-desc");
    m_pane.setPage(Page(QStringLiteral("<script>var g_config = {api: {descUrl: \"%1\"}};</script>")
                            .arg(QString::fromStdString(url("/slow-desc")))));

    // The stop is posted through the event loop with the session as its context, so it lands while
    // the held description fetch is still under way.
    const Ending ending =
        run([](ItemSession& session) { QTimer::singleShot(0, &session, [&session] { session.stop(); }); });
    // Released only after the session has ended, so the fetch never completes inside it.
    m_server.release("/slow-desc");

    EXPECT_EQ(ending.outcome, ItemSession::Outcome::Stopped);
    // A stopped session writes nothing, and the earlier code area stays as it was.
    EXPECT_EQ(m_target.m_writes, 0);
    EXPECT_EQ(m_target.m_codeArea, "kept");
}

TEST_F(ItemSessionTest, descriptionThatNeverFills_failsNamingTheAddress_yetGivesTheItemRead)
{
    // Back to the short description limit, so the wait for a container that stays a placeholder
    // ends quickly.
    m_limits.descriptionLimit = ShortLimits.descriptionLimit;
    m_pane.setPage(Page(QStringLiteral("<ul id=\"J_UlThumb\"><li><img src=\"//img.alicdn.com/m/1.jpg\"></li></ul>"
                                       "<div id=\"J_DivItemDesc\">加载中</div>")));

    const Ending ending = run();

    EXPECT_EQ(ending.outcome, ItemSession::Outcome::Failed);
    // The failure text is followed by the item's address, so it names which page lacked its
    // description.
    EXPECT_EQ(ending.failure,
              QString::fromUtf8(DescriptionNotFilledUtf8.data()) + QStringLiteral("http://127.0.0.1/item.htm"));
    EXPECT_EQ(m_target.m_writes, 0);
    // What the item lacks, for the package that saves it.
    EXPECT_EQ(m_note, ending.failure);
    // Even on failure, the item that was read is handed on, here with its main picture.
    ASSERT_TRUE(m_item.has_value());
    EXPECT_EQ(m_item->mainPictures, std::vector<std::string>{"https://img.alicdn.com/m/1.jpg"});
}

} // namespace
} // namespace pixtrawl::test
