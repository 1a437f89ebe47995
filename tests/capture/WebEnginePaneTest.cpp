// The browser pane on the real engine, against pages served from 127.0.0.1: loads and
// their ends, the markup, and pages that try to hold or turn the program.
#include "TestHttpServer.h"
#include "capture/CaptureTexts.h"
#include "capture/WebEnginePane.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace pixtrawl::test {
namespace {

using pixtrawl::testing::CannedResponse;
using pixtrawl::testing::TestHttpServer;

constexpr int LoadTimeoutMs = 30000;

CannedResponse Page(const std::string& body)
{
    CannedResponse response = CannedResponse::Body("<html><head></head><body>" + body + "</body></html>");
    response.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
    return response;
}

class WebEnginePaneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The engine's sandbox refuses to run as root; the tests run as root on CI.
        if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }

    void SetUp() override
    {
        m_pane.resize(400, 300);
        m_pane.show();
    }

    QString Url(const std::string& path) const { return QString::fromStdString(m_server.Url(path)); }

    void Load(const QString& address)
    {
        m_pane.Navigate(address);
        ASSERT_TRUE(m_pane.Busy());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_pane.Busy(); }, LoadTimeoutMs));
    }

    DocumentReading Read(std::chrono::milliseconds limit = std::chrono::milliseconds(LoadTimeoutMs))
    {
        QObject receiver;
        std::optional<DocumentReading> reading;
        m_pane.ReadRootMarkup(limit, &receiver, [&reading](const DocumentReading& answer) { reading = answer; });
        EXPECT_TRUE(QTest::qWaitFor([&reading] { return reading.has_value(); }, 2 * LoadTimeoutMs));
        return reading.value_or(DocumentReading{std::nullopt, QStringLiteral("no answer")});
    }

    QString Markup()
    {
        const DocumentReading reading = Read();
        EXPECT_TRUE(reading.failure.isEmpty()) << reading.failure.toStdString();
        EXPECT_TRUE(reading.markup.has_value());
        return reading.markup.value_or(QString());
    }

    // No message box of any kind stands open.
    static bool NoBoxOpen()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && qobject_cast<QDialog*>(widget))
                return false;
        return true;
    }

    TestHttpServer m_server;
    WebEnginePane m_pane;
};

TEST_F(WebEnginePaneTest, loadedPage_givesItsWholeMarkupFromTheRoot)
{
    m_server.Serve("/p.htm", Page("<p id=\"x\">hello 你好</p>"));
    Load(Url("/p.htm"));

    const QString markup = Markup();

    EXPECT_TRUE(m_pane.LoadFailure().isEmpty());
    EXPECT_TRUE(markup.startsWith(QStringLiteral("<html>"))) << markup.toStdString();
    EXPECT_TRUE(markup.contains(QStringLiteral("<p id=\"x\">hello 你好</p>"))) << markup.toStdString();
    EXPECT_TRUE(markup.endsWith(QStringLiteral("</html>"))) << markup.toStdString();
}

TEST_F(WebEnginePaneTest, navigateRightAfterARefresh_staysBusyUntilTheNewPageHasLoaded)
{
    m_server.Serve("/first.htm", Page("first"));
    m_server.Serve("/second.htm", Page("second"));
    Load(Url("/first.htm"));

    m_pane.Refresh();
    Load(Url("/second.htm"));

    EXPECT_TRUE(Markup().contains(QStringLiteral("second")));
}

TEST_F(WebEnginePaneTest, failedLoads_endTheBusyTimeWithTheirReason)
{
    m_server.Serve("/missing.htm", CannedResponse::Status(404));
    // Nothing listens on port 1 of this machine, so the load fails at once.
    for (const QString& address : {QStringLiteral("http://127.0.0.1:1/"), Url("/missing.htm")}) {
        SCOPED_TRACE(address.toStdString());
        Load(address);
        EXPECT_FALSE(m_pane.LoadFailure().isEmpty());
    }
    EXPECT_TRUE(m_pane.LoadFailure().contains(QStringLiteral("404"))) << m_pane.LoadFailure().toStdString();
}

TEST_F(WebEnginePaneTest, jumpInsideThePageShown_endsTheBusyTime)
{
    m_server.Serve("/long.htm", Page("<p style=\"height: 3000px\">top</p><p id=\"end\">end</p>"));
    Load(Url("/long.htm"));

    Load(Url("/long.htm#end"));

    EXPECT_TRUE(m_pane.LoadFailure().isEmpty());
    EXPECT_EQ(m_pane.findChild<QWebEngineView*>()->url(), QUrl(Url("/long.htm#end")));
}

TEST_F(WebEnginePaneTest, addressesOtherThanWebPages_areRefusedWithoutALoad)
{
    m_server.Serve("/p.htm", Page("kept"));
    Load(Url("/p.htm"));
    for (const char* address :
         {"JavaScript:document.body.innerHTML='script ran'", "chrome://gpucrash", "chrome://inducebrowsercrashforrealz",
          "file:///etc/passwd", "view-source:file:///etc/passwd", "data:text/html,<script>x=1</script>",
          "devtools://devtools/bundled/inspector.html", "chrome://net-internals"}) {
        SCOPED_TRACE(address);
        m_pane.Navigate(QString::fromLatin1(address));
        EXPECT_FALSE(m_pane.Busy());
        EXPECT_FALSE(m_pane.LoadFailure().isEmpty());
    }
    EXPECT_TRUE(Markup().contains(QStringLiteral("kept")));
    EXPECT_EQ(m_pane.findChild<QWebEngineView*>()->url(), QUrl(Url("/p.htm")));
}

TEST_F(WebEnginePaneTest, pageThatNavigatesItselfAwayFromTheWeb_staysWhereItIs)
{
    m_server.Serve("/away.htm", Page("<script>"
                                     "addEventListener('load', function () {"
                                     "  location.href = 'file:///etc/passwd';"
                                     "  setTimeout(function () { location.href = 'chrome://gpucrash'; }, 0);"
                                     "  setTimeout(function () { document.title = 'done'; }, 50);"
                                     "});</script>"));
    Load(Url("/away.htm"));

    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return m_pane.findChild<QWebEngineView*>()->title() == QStringLiteral("done"); }, LoadTimeoutMs));
    EXPECT_EQ(m_pane.findChild<QWebEngineView*>()->url(), QUrl(Url("/away.htm")));
}

TEST_F(WebEnginePaneTest, dialogsOfThePage_showNothingAndAnswerNo)
{
    // A page that asks and alerts without end; its answers end up in its markup.
    m_server.Serve("/ask.htm", Page("<script>"
                                    "var answers = 'confirm=' + confirm('sure?') + ' prompt=' + prompt('name?', 'x');"
                                    "for (var i = 0; i < 20; ++i) alert(i);"
                                    "setInterval(function () { alert('again'); }, 5);"
                                    "document.write('<p id=\"answers\">' + answers + '</p>');"
                                    "</script>"));
    Load(Url("/ask.htm"));

    EXPECT_TRUE(Markup().contains(QStringLiteral("confirm=false prompt=null")));
    EXPECT_TRUE(NoBoxOpen());
}

TEST_F(WebEnginePaneTest, rendererKilledDuringALoad_endsTheBusyTime_andTheNextLoadWorks)
{
    m_server.Serve("/stuck.htm", Page("<img src=\"/never.jpg\">"));
    m_server.Hold("/never.jpg");
    m_server.Serve("/after.htm", Page("after"));
    m_pane.Navigate(Url("/stuck.htm"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_server.RequestCount("/never.jpg") > 0; }, LoadTimeoutMs));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_pane.findChild<QWebEngineView*>()->page()->renderProcessPid() > 0; },
                                LoadTimeoutMs));

    ::kill(static_cast<pid_t>(m_pane.findChild<QWebEngineView*>()->page()->renderProcessPid()), SIGKILL);

    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_pane.Busy(); }, LoadTimeoutMs));
    EXPECT_FALSE(m_pane.LoadFailure().isEmpty());
    EXPECT_FALSE(Read().failure.isEmpty());
    m_server.Release("/never.jpg");
    Load(Url("/after.htm"));
    EXPECT_TRUE(Markup().contains(QStringLiteral("after")));
}

TEST_F(WebEnginePaneTest, pageWhoseScriptHangs_failsTheReadAtItsLimit_andTheNextAddressLoadsInAFreshPage)
{
    // The script starts once the page has loaded, so the load itself ends.
    m_server.Serve("/hung.htm", Page("<script>addEventListener('load', function () {"
                                     " setTimeout(function () { for (;;) {} }, 0); });</script>hung"));
    m_server.Serve("/after.htm", Page("after"));
    Load(Url("/hung.htm"));

    const DocumentReading hung = Read(std::chrono::milliseconds(500));

    EXPECT_FALSE(hung.markup.has_value());
    EXPECT_EQ(hung.failure, QString::fromUtf8(PageNotAnsweringUtf8.data()));
    Load(Url("/after.htm"));
    EXPECT_TRUE(m_pane.LoadFailure().isEmpty()) << m_pane.LoadFailure().toStdString();
    EXPECT_TRUE(Markup().contains(QStringLiteral("after")));
}

} // namespace
} // namespace pixtrawl::test
