// The browser pane on the real engine, against pages served from 127.0.0.1: loads and
// their ends, the markup, and pages that try to hold or turn the program.
#include "EnginePaneTest.h"
#include "capture/CaptureTexts.h"
#include "capture/WebEnginePane.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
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

// Both for loads and for reads; a read's own wait is twice this.
constexpr int LoadTimeoutMs = 30000;

CannedResponse Page(const std::string& body)
{
    CannedResponse response = CannedResponse::withBody("<html><head></head><body>" + body + "</body></html>");
    response.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
    return response;
}

class WebEnginePaneTest : public EnginePaneTest {
protected:
    QString url(const std::string& path) const { return QString::fromStdString(m_server.url(path)); }

    // Requires the pane to turn busy at once on navigate, then waits for the busy time to end. An
    // ASSERT failing here returns only from this helper, so the calling test goes on.
    void load(const QString& address)
    {
        m_pane.navigate(address);
        ASSERT_TRUE(m_pane.busy());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_pane.busy(); }, LoadTimeoutMs));
    }

    // Reads the root markup with the given limit. If no answer comes, the result carries the
    // failure "no answer" and no markup.
    DocumentReading read(std::chrono::milliseconds limit = std::chrono::milliseconds(LoadTimeoutMs))
    {
        QObject receiver;
        std::optional<DocumentReading> reading;
        m_pane.readRootMarkup(limit, &receiver, [&reading](const DocumentReading& answer) { reading = answer; });
        EXPECT_TRUE(QTest::qWaitFor([&reading] { return reading.has_value(); }, 2 * LoadTimeoutMs));
        return reading.value_or(DocumentReading{std::nullopt, QStringLiteral("no answer")});
    }

    // Expects a reading with no failure and with markup; on failure it returns an empty string, so
    // later checks fail too.
    QString readMarkup()
    {
        const DocumentReading reading = read();
        EXPECT_TRUE(reading.failure.isEmpty()) << reading.failure.toStdString();
        EXPECT_TRUE(reading.markup.has_value());
        return reading.markup.value_or(QString());
    }

    // No message box of any kind stands open.
    static bool noBoxOpen()
    {
        // Message boxes are dialogs, so any visible top-level dialog counts as a box left open.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && qobject_cast<QDialog*>(widget))
                return false;
        return true;
    }
};

TEST_F(WebEnginePaneTest, loadedPage_givesItsWholeMarkupFromTheRoot)
{
    m_server.serve("/p.htm", Page("<p id=\"x\">hello 你好</p>"));
    load(url("/p.htm"));

    const QString markup = readMarkup();

    EXPECT_TRUE(m_pane.loadFailure().isEmpty());
    // The markup starts at the root element, so no doctype comes before <html>.
    EXPECT_TRUE(markup.startsWith(QStringLiteral("<html>"))) << markup.toStdString();
    EXPECT_TRUE(markup.contains(QStringLiteral("<p id=\"x\">hello 你好</p>"))) << markup.toStdString();
    EXPECT_TRUE(markup.endsWith(QStringLiteral("</html>"))) << markup.toStdString();
}

struct LiveObjectsCase {
    const char* name;
    std::string script;
    std::vector<std::pair<std::string, std::string>> objects; // name, JSON, in the names' order
};

TEST_F(WebEnginePaneTest, liveObjects_areTheRunningPagesDataObjectsAsJson_howeverTheyWereAssigned)
{
    // The first case assigns through an alias, as a function's return, and by index on a global
    // var. The expected order is the names' own order, not the order of assignment.
    const LiveObjectsCase cases[] = {
        {"through a variable, a function's argument, a global var and an object built by code",
         "var b = {k: 1}; window.__ICE_APP_CONTEXT__ = b;"
         "window.context = (function (b, d) { return d; })(window.contextPath, {result: {n: '中'}});"
         "var _DATA_Detail = {}; _DATA_Detail['x'] = [1, 2];",
         {{"window.context", "{\"result\":{\"n\":\"中\"}}"},
          {"window.__ICE_APP_CONTEXT__", "{\"k\":1}"},
          {"_DATA_Detail", "{\"x\":[1,2]}"}}},
        {"a cycle and a throwing getter are left out, the rest is taken",
         "var c = {}; c.self = c; window.__INIT_DATA = c;"
         "window.context = {get boom() { throw new Error('no'); }};"
         "window.__ICE_APP_CONTEXT__ = 'text';",
         {{"window.__ICE_APP_CONTEXT__", "\"text\""}}},
        {"a page without any", "var other = {a: 1};", {}},
        {"too big for the bound", "window.__INIT_DATA = 'x'.repeat(16 * 1024 * 1024 + 1);", {}},
    };
    // Each case gets its own path, so no case's script is served for another.
    int page = 0;
    for (const LiveObjectsCase& item : cases) {
        SCOPED_TRACE(item.name);
        const std::string path = "/live" + std::to_string(page++) + ".htm";
        m_server.serve(path, Page("<script>" + item.script + "</script>"));
        load(url(path));
        QObject receiver;
        std::optional<DocumentReading> reading;
        m_pane.readLiveObjects(std::chrono::milliseconds(LoadTimeoutMs), &receiver,
                               [&reading](const DocumentReading& answer) { reading = answer; });
        ASSERT_TRUE(QTest::qWaitFor([&reading] { return reading.has_value(); }, 2 * LoadTimeoutMs));

        // A dropped object or an oversized value gives no failure: the reading just leaves that
        // object out.
        EXPECT_TRUE(reading->failure.isEmpty()) << reading->failure.toStdString();
        std::vector<std::pair<std::string, std::string>> objects;
        for (const LiveDataObject& object : reading->liveObjects)
            objects.emplace_back(object.name, object.json);
        EXPECT_EQ(objects, item.objects);
    }
}

TEST_F(WebEnginePaneTest, navigateRightAfterARefresh_staysBusyUntilTheNewPageHasLoaded)
{
    m_server.serve("/first.htm", Page("first"));
    m_server.serve("/second.htm", Page("second"));
    load(url("/first.htm"));

    // The refresh is still under way when the next address is given; load() then requires the busy
    // time to last until the second page is in.
    m_pane.refresh();
    load(url("/second.htm"));

    EXPECT_TRUE(readMarkup().contains(QStringLiteral("second")));
}

TEST_F(WebEnginePaneTest, failedLoads_endTheBusyTimeWithTheirReason)
{
    // Answers with status 404 and no body.
    m_server.serve("/missing.htm", CannedResponse::withStatus(404));
    // Nothing listens on port 1 of this machine, so the load fails at once.
    for (const QString& address : {QStringLiteral("http://127.0.0.1:1/"), url("/missing.htm")}) {
        SCOPED_TRACE(address.toStdString());
        load(address);
        EXPECT_FALSE(m_pane.loadFailure().isEmpty());
    }
    // The 404 page was loaded last, so the failure that is left names its status.
    EXPECT_TRUE(m_pane.loadFailure().contains(QStringLiteral("404"))) << m_pane.loadFailure().toStdString();
}

TEST_F(WebEnginePaneTest, jumpInsideThePageShown_endsTheBusyTime)
{
    // The long body puts #end far down the page, so the jump below stays inside the same document.
    m_server.serve("/long.htm", Page("<p style=\"height: 3000px\">top</p><p id=\"end\">end</p>"));
    load(url("/long.htm"));

    // load() requires busy then not busy, so a jump inside the same page must still end the busy
    // time.
    load(url("/long.htm#end"));

    EXPECT_TRUE(m_pane.loadFailure().isEmpty());
    EXPECT_EQ(m_pane.findChild<QWebEngineView*>()->url(), QUrl(url("/long.htm#end")));
}

TEST_F(WebEnginePaneTest, thePageTakesTheFocusOnlyFromAClick_andTabLeavesIt)
{
    // The pane between two buttons, as the window holds it among its controls; the page
    // has links and a field of its own that would keep Tab.
    QWidget window;
    // The layout takes ownership of every widget, and the window owns them all.
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("before"), &window);
    auto* pane = new WebEnginePane(&window);
    auto* after = new QPushButton(QStringLiteral("after"), &window);
    for (QWidget* widget : std::initializer_list<QWidget*>{before, pane, after})
        layout->addWidget(widget);
    window.resize(400, 400);
    window.show();
    // Keyboard focus and key events work only in an active window, hence the wait.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    m_server.serve("/f.htm", Page("<a href=\"#1\">one</a><input id=\"field\"><a href=\"#2\">two</a>"));
    pane->navigate(url("/f.htm"));
    ASSERT_TRUE(QTest::qWaitFor([pane] { return !pane->busy(); }, LoadTimeoutMs));
    auto insidePane = [pane] {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == pane || pane->isAncestorOf(focus));
    };

    // Tab from the button before goes straight to the button after, so the page is no Tab stop.
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after) << "Tab goes past the page";

    // The view's focus proxy is the widget that actually gets mouse and key input.
    QWidget* page = pane->findChild<QWebEngineView*>()->focusProxy();
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(200, 150));
    ASSERT_TRUE(QTest::qWaitFor(insidePane)) << "a click puts the focus into the page";
    // For both Tab and Shift+Tab, a click first puts the focus back into the page; its links and
    // its field must not keep the focus.
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(200, 150));
        ASSERT_TRUE(QTest::qWaitFor(insidePane));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        EXPECT_FALSE(insidePane()) << "Tab leaves the page, shift " << (modifiers != Qt::NoModifier);
    }
}

TEST_F(WebEnginePaneTest, addressesOtherThanWebPages_areRefusedWithoutALoad)
{
    m_server.serve("/p.htm", Page("kept"));
    load(url("/p.htm"));
    // Each address is refused before any load: the pane never turns busy and a failure is set,
    // while the page that was shown stays.
    for (const char* address :
         {"JavaScript:document.body.innerHTML='script ran'", "chrome://gpucrash", "chrome://inducebrowsercrashforrealz",
          "file:///etc/passwd", "view-source:file:///etc/passwd", "data:text/html,<script>x=1</script>",
          "devtools://devtools/bundled/inspector.html", "chrome://net-internals"}) {
        SCOPED_TRACE(address);
        m_pane.navigate(QString::fromLatin1(address));
        EXPECT_FALSE(m_pane.busy());
        EXPECT_FALSE(m_pane.loadFailure().isEmpty());
    }
    EXPECT_TRUE(readMarkup().contains(QStringLiteral("kept")));
    EXPECT_EQ(m_pane.findChild<QWebEngineView*>()->url(), QUrl(url("/p.htm")));
}

TEST_F(WebEnginePaneTest, pageThatNavigatesItselfAwayFromTheWeb_staysWhereItIs)
{
    // After the load, the script tries two addresses off the web, then sets the title 50 ms later.
    // Waiting for that title shows that the attempts have run.
    m_server.serve("/away.htm", Page("<script>"
                                     "addEventListener('load', function () {"
                                     "  location.href = 'file:///etc/passwd';"
                                     "  setTimeout(function () { location.href = 'chrome://gpucrash'; }, 0);"
                                     "  setTimeout(function () { document.title = 'done'; }, 50);"
                                     "});</script>"));
    load(url("/away.htm"));

    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return m_pane.findChild<QWebEngineView*>()->title() == QStringLiteral("done"); }, LoadTimeoutMs));
    EXPECT_EQ(m_pane.findChild<QWebEngineView*>()->url(), QUrl(url("/away.htm")));
}

TEST_F(WebEnginePaneTest, dialogsOfThePage_showNothingAndAnswerNo)
{
    // A page that asks and alerts without end; its answers end up in its markup.
    m_server.serve("/ask.htm", Page("<script>"
                                    "var answers = 'confirm=' + confirm('sure?') + ' prompt=' + prompt('name?', 'x');"
                                    "for (var i = 0; i < 20; ++i) alert(i);"
                                    "setInterval(function () { alert('again'); }, 5);"
                                    "document.write('<p id=\"answers\">' + answers + '</p>');"
                                    "</script>"));
    load(url("/ask.htm"));

    // Confirm answers false and prompt answers null, and the load still ended despite the endless
    // alerts.
    EXPECT_TRUE(readMarkup().contains(QStringLiteral("confirm=false prompt=null")));
    EXPECT_TRUE(noBoxOpen());
}

TEST_F(WebEnginePaneTest, rendererKilledDuringALoad_endsTheBusyTime_andTheNextLoadWorks)
{
    // The image is held, so the load of /stuck.htm cannot end on its own.
    m_server.serve("/stuck.htm", Page("<img src=\"/never.jpg\">"));
    m_server.hold("/never.jpg");
    m_server.serve("/after.htm", Page("after"));
    m_pane.navigate(url("/stuck.htm"));
    // The kill must come once the load is really under way and the renderer's process id is known.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_server.requestCount("/never.jpg") > 0; }, LoadTimeoutMs));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_pane.findChild<QWebEngineView*>()->page()->renderProcessPid() > 0; },
                                LoadTimeoutMs));

    ::kill(static_cast<pid_t>(m_pane.findChild<QWebEngineView*>()->page()->renderProcessPid()), SIGKILL);

    // A dead renderer must end the busy time with a failure, and a read then fails rather than
    // waiting.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_pane.busy(); }, LoadTimeoutMs));
    EXPECT_FALSE(m_pane.loadFailure().isEmpty());
    EXPECT_FALSE(read().failure.isEmpty());
    // Released before the next load, so the held request no longer blocks the server.
    m_server.release("/never.jpg");
    load(url("/after.htm"));
    EXPECT_TRUE(readMarkup().contains(QStringLiteral("after")));
}

TEST_F(WebEnginePaneTest, pageWhoseScriptHangs_failsTheReadAtItsLimit_andTheNextAddressLoadsInAFreshPage)
{
    // The script starts once the page has loaded, so the load itself ends.
    m_server.serve("/hung.htm", Page("<script>addEventListener('load', function () {"
                                     " setTimeout(function () { for (;;) {} }, 0); });</script>hung"));
    // The loop starts only after the load event, so the load itself completes before the script
    // hangs.
    m_server.serve("/after.htm", Page("after"));
    load(url("/hung.htm"));

    // A 500 ms limit is far below the wait in read(), so the failure comes from the pane's own
    // limit.
    const DocumentReading hung = read(std::chrono::milliseconds(500));

    EXPECT_FALSE(hung.markup.has_value());
    EXPECT_EQ(hung.failure, QString::fromUtf8(PageNotAnsweringUtf8.data()));
    // The renderer is still spinning, yet the next address must load and give its markup.
    load(url("/after.htm"));
    EXPECT_TRUE(m_pane.loadFailure().isEmpty()) << m_pane.loadFailure().toStdString();
    EXPECT_TRUE(readMarkup().contains(QStringLiteral("after")));
}

TEST_F(WebEnginePaneTest, renewedPage_runsInAFreshRendererAndTheOldOneEnds_andKeepsTheProfilesCookies)
{
    // The cookie is set by the first page, in the profile that the pane's pages share.
    CannedResponse login = Page("logged in");
    login.headers.emplace_back("Set-Cookie", "session=kept; Path=/");
    m_server.serve("/login.htm", login);
    m_server.serve("/after.htm", Page("<script>document.write('cookie:' + document.cookie)</script>"));
    load(url("/login.htm"));
    auto* view = m_pane.findChild<QWebEngineView*>();
    const QWebEnginePage* const before = view->page();
    const qint64 oldRenderer = before->renderProcessPid();
    ASSERT_GT(oldRenderer, 0);

    // Replaces the view's page outright, with no load, so the pane must not turn busy.
    m_pane.renewPage();

    EXPECT_NE(view->page(), before);
    EXPECT_FALSE(m_pane.busy());
    // The renderer's process ends, and its memory with it (the engine reaps it).
    EXPECT_TRUE(
        QTest::qWaitFor([oldRenderer] { return ::kill(static_cast<pid_t>(oldRenderer), 0) != 0; }, LoadTimeoutMs));
    // Sending signal 0 fails once the old renderer's process is gone, which the wait above checks
    // for; the next load then has to run in a new process.
    load(url("/after.htm"));
    EXPECT_TRUE(m_pane.loadFailure().isEmpty()) << m_pane.loadFailure().toStdString();
    EXPECT_NE(view->page()->renderProcessPid(), oldRenderer);
    // The cookie from before the renewal is still sent, so the renewed page keeps the same
    // profile.
    EXPECT_TRUE(readMarkup().contains(QStringLiteral("cookie:session=kept")));
}

} // namespace
} // namespace pixtrawl::test
