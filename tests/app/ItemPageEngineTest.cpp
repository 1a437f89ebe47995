// The parse command in the item-page mode on the real browser engine, against item
// pages served from 127.0.0.1. All cases run in one process, so the engine starts once.
#include "WindowTest.h"

#include "widgets/PictureListView.h"
#include "flows/ParseController.h"
#include "widgets/ProgressBar.h"
#include "TestHttpServer.h"
#include "capture/CaptureTexts.h"
#include "capture/WebEnginePane.h"
#include "tests/support/ProcessRunner.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>

#include <csignal>
#include <unistd.h>

namespace pixtrawl::test {
namespace {

using pixtrawl::testing::CannedResponse;
using pixtrawl::testing::TestHttpServer;

// Short enough that a test that waits one of them out stays quick, long enough for a
// page of 127.0.0.1 on a busy machine.
const CaptureSettings TestLimits{std::chrono::seconds(8), std::chrono::milliseconds(400),
                                 std::chrono::milliseconds(20)};

// Builds a canned answer from the given markup and adds a Content-Type header to it. The header
// defaults to UTF-8 HTML; the SVG case and the description scripts pass their own type so the
// engine reads them as that kind of document.
CannedResponse Served(std::string markup, const char* type = "text/html; charset=utf-8")
{
    CannedResponse response = CannedResponse::withBody(std::move(markup));
    response.headers.emplace_back("Content-Type", type);
    return response;
}

// A page whose markup the engine gives back exactly as served.
CannedResponse ItemPage(const std::string& body)
{
    // The empty head and the bare body wrapper mean the expected code-area texts in the cases
    // below can be cut straight from the body that each case passes in.
    return Served("<html><head></head><body>" + body + "</body></html>");
}

// Turns UTF-8 text into its GBK bytes. The cases compare against it because the code area holds
// text in the code page that SetUpTestSuite sets, not in UTF-8.
const std::string Gbk(std::string_view utf8) { return CodePage::forName("GBK").fromUtf8(utf8); }

// Each test gets a window built on a real WebEnginePane, with TestLimits, started and switched to
// item-page mode. Pages come from m_server, and helpers here drive a parse through the address box
// and read back the boxes and the progress bar.
class ItemPageEngineTest : public WindowTest {
protected:
    // Runs once, before the first SetUp of the suite, so both variables are in place before the
    // engine or the window reads them. The sandbox variable is only set when it is empty, so a
    // value given from outside is kept.
    static void SetUpTestSuite()
    {
        // The engine's sandbox refuses to run as root; the tests run as root on CI.
        if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // A double-byte code page, as on the systems the program is made for.
        qputenv("PIXTRAWL_CODEPAGE", "GBK");
    }

    // The steps keep their order. The pane exists before createOn builds the window on it, and the
    // item-page mode is chosen only after start().
    void SetUp() override
    {
        WindowTest::SetUp();
        m_enginePane = new WebEnginePane;
        WindowEnvironment environment = testEnvironment();
        // Every test begins with TestLimits; setLimits later replaces only the page and
        // description limits.
        environment.captureLimits = TestLimits;
        createOn(m_enginePane, environment);
        start();
        // All tests start in item-page mode; the ones that need the custom mode switch to it
        // themselves.
        click("itemPageModeButton");
    }

    // Copies TestLimits, so every other setting keeps its test value, and hands the new page and
    // description limits to the running window.
    void setLimits(std::chrono::milliseconds page, std::chrono::milliseconds description)
    {
        CaptureSettings limits = TestLimits;
        limits.pageLimit = page;
        limits.descriptionLimit = description;
        setCaptureLimits(limits);
    }

    // The code area gets a known text first, so the progress bar's maximum is known.
    void parse(const std::string& path, std::string_view codeArea = "12345")
    {
        parseAddress(QString::fromStdString(m_server.url(path)), codeArea);
    }

    // With Enter in the address box, which parses also while another parse waits; the
    // parse has ended when this returns.
    void parseAddress(const QString& address, std::string_view codeArea = "12345")
    {
        // Setting the code area first gives failures a known text to leave behind: the tests check
        // for "12345" after an error box to show the parse changed nothing.
        setCodeArea(codeArea);
        auto* box = find<QLineEdit>("itemAddressBox");
        box->setText(address);
        QTest::keyClick(box, Qt::Key_Return);
        // Blocks in an event loop until the parse ends. Work queued by onceRequested runs inside
        // this loop, which is how a second parse can start while the first still waits.
        waitForParse();
    }

    // The URL the pane's view shows right now. The jump and crash-address tests compare against
    // it.
    QUrl paneAddress() const { return m_enginePane->findChild<QWebEngineView*>()->url(); }

    // The ASSERT on the count returns only from this helper, not from the calling test, so later
    // checks in the test still run after it.
    void expectOneErrorBoxWith(const QString& text)
    {
        ASSERT_EQ(shownBoxes().size(), 1u);
        EXPECT_EQ(shownBoxes()[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(shownBoxes()[0].text.contains(text)) << shownBoxes()[0].text.toStdString();
    }

    // The bar the window fills while it turns the code area into pictures.
    ProgressBar* progress() const { return find<ProgressBar>("progressBar"); }

    // Runs the work once the page has been asked for, that is, inside the wait of the
    // parse that opens it.
    void onceRequested(const std::string& path, std::function<void()> work)
    {
        // Polls the server every 5 ms. The timer fires inside the event loop of the parse's wait,
        // so the work runs nested in that parse.
        m_watch.setInterval(5);
        // The lambda holds its own copies of path and work, so they outlive the caller's
        // arguments. Using m_watch as the context ties the connection's life to the fixture.
        QObject::connect(&m_watch, &QTimer::timeout, &m_watch, [this, path, work = std::move(work)] {
            // Nothing happens until the server has seen at least one request for the path, meaning
            // the engine is now loading it.
            if (m_server.requestCount(path) == 0)
                return;
            // Stopped before the work runs. The work starts nested parses with their own event
            // loops, and a timer still running would fire again inside them and repeat the work.
            m_watch.stop();
            work();
        });
        m_watch.start();
    }

    // Answers the canned pages. hold() keeps a path's answer back until release(), and
    // requestCount() tells how often a path was asked for.
    TestHttpServer m_server;
    // The polling timer behind onceRequested.
    QTimer m_watch;
    // Set in SetUp; the tests read the pane's view and busy state through it.
    WebEnginePane* m_enginePane = nullptr;
};

// The notice a parse ends with when the page gave no description. The cases expect it whenever
// their expected code area is empty.
const char* const EndMessage = "如左侧解析不到地址，再次点击解析即可！";

// One served page, with the code area and picture entries expected after parsing it. errorBox
// marks a page whose parse must end with one critical box instead.
struct PageCase {
    const char* name;
    CannedResponse page;
    std::string codeArea;
    std::vector<std::string> pictures;
    bool errorBox = false;
};

// Puts "\r\n" after each address, the form the source list text takes. For example, {"a", "b"}
// gives "a\r\nb\r\n", and an empty list gives an empty string.
std::string SourceListOf(const std::vector<std::string>& pictures)
{
    std::string text;
    for (const std::string& picture : pictures)
        text += picture + "\r\n";
    return text;
}

// Each page is cut between the end of the description element's start tag and the reviews
// element's start tag. In the first case the text starts with the newline after the start tag's
// '>' and stops before '<div id="reviews"', and every '\n' comes back as "\r\n".
TEST_F(ItemPageEngineTest, servedItemPages_giveTheirDescriptionAndItsPictures)
{
    // When either marker is missing, or the end comes first, the expected code area is empty.
    // Characters GBK cannot hold are expected as '?'. A document with no body leaves "12345" in
    // place and shows an error box.
    const PageCase cases[] = {
        {"markers with a text between",
         ItemPage("<div class=\"content\" id=\"J_DivItemDesc\">\n<p><img src=\"//img.alicdn.com/a/1.jpg\"></p>\n"
                  "<p><img src=\"//img.alicdn.com/b/2.png\"></p>\n</div><div id=\"reviews\"></div>"),
         "\r\n<p><img src=\"//img.alicdn.com/a/1.jpg\"></p>\r\n<p><img src=\"//img.alicdn.com/b/2.png\"></p>\r\n</div>",
         {"http://img.alicdn.com/a/1.jpg", "http://img.alicdn.com/b/2.png"}},
        {"end marker right behind the start marker",
         ItemPage("<div id=\"J_DivItemDesc\"><div id=\"reviews\"></div></div>"),
         "",
         {}},
        {"two description blocks",
         ItemPage("<div id=\"J_DivItemDesc\">one</div><div id=\"J_DivItemDesc\">two</div><div id=\"reviews\"></div>"),
         "one</div><div id=\"J_DivItemDesc\">two</div>",
         {}},
        {"start without end", ItemPage("<div id=\"J_DivItemDesc\">x</div>"), "", {}},
        // No description element: no description, not the page's start up to its reviews.
        {"end without start", ItemPage("ABC<div id=\"reviews\"></div>"), "", {}},
        {"the element's id before its other attributes",
         ItemPage("<div id=\"J_DivItemDesc\" class=\"content\"><img src=\"//img.alicdn.com/d/4.jpg\"></div>"
                  "<div id=\"reviews\"></div>"),
         "<img src=\"//img.alicdn.com/d/4.jpg\"></div>",
         {"http://img.alicdn.com/d/4.jpg"}},
        {"end before start",
         ItemPage("<div id=\"reviews\"></div><div id=\"J_DivItemDesc\">x</div><div id=\"reviews\"></div>"),
         "",
         {}},
        // The script's own text must not hold the markers, so it puts them together.
        {"description put in by script after load",
         ItemPage("<script>addEventListener('load', function () { document.body.insertAdjacentHTML('beforeend', "
                  "'<div id=\"J_Div' + 'ItemDesc\"><img src=\"//img.alicdn.com/c/3.gif\"></div><' + "
                  "'div id=\"reviews\"></div>'); });</script>"),
         "<img src=\"//img.alicdn.com/c/3.gif\"></div>",
         {"http://img.alicdn.com/c/3.gif"}},
        {"characters outside the code page",
         ItemPage("<div id=\"J_DivItemDesc\">中文กข</div><div id=\"reviews\"></div>"),
         Gbk("中文") + "?\?</div>",
         {}},
        {"document without a body",
         Served("<svg xmlns=\"http://www.w3.org/2000/svg\"><text>J_DivItemDesc</text></svg>", "image/svg+xml"),
         "12345",
         {},
         true},
    };
    // The cut as it stands at the load: no page here waits for its description.
    setLimits(TestLimits.pageLimit, std::chrono::milliseconds::zero());
    // A fresh path per case, /item0.htm, /item1.htm and so on, so each case loads its own page
    // instead of one already shown.
    int page = 0;
    for (const PageCase& item : cases) {
        SCOPED_TRACE(item.name);
        const std::string path = "/item" + std::to_string(page++) + ".htm";
        m_server.serve(path, item.page);
        // Drops the boxes of earlier cases, so shownBoxes() below holds only this case's boxes.
        m_boxes.forgetAnswered();

        parse(path);

        // codeArea() gives the code page's bytes, which is why the non-ASCII case expects Gbk(...)
        // followed by one '?' for each of the two characters outside GBK.
        EXPECT_EQ(codeArea(), item.codeArea);
        EXPECT_EQ(pictureEntries(), item.pictures);
        // For the page without a body, only the box is checked; the picture list stays empty and
        // the code area keeps "12345".
        if (item.errorBox) {
            ASSERT_EQ(shownBoxes().size(), 1u);
            EXPECT_EQ(shownBoxes()[0].icon, QMessageBox::Critical);
            continue;
        }
        EXPECT_EQ(sourceList(), SourceListOf(item.pictures));
        // parse() puts the five characters "12345" into the code area beforehand, which gives the
        // maximum of 5; a value equal to it shows the bar ran full.
        EXPECT_EQ(progress()->maximum(), 5);
        EXPECT_EQ(progress()->value(), 5);
        // An empty description must end with exactly the end message; a non-empty one ends
        // silently.
        if (item.codeArea.empty()) {
            ASSERT_EQ(shownBoxes().size(), 1u);
            EXPECT_EQ(shownBoxes()[0].text, QString::fromUtf8(EndMessage));
        } else {
            EXPECT_TRUE(shownBoxes().empty());
        }
    }
}

TEST_F(ItemPageEngineTest, parseAgainWhileASlowPageLoads_bothEndWithThePageOfTheSecond)
{
    m_server.serve("/slow.htm", ItemPage("<div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/s/1.jpg\">"
                                         "<div id=\"reviews\"></div>"));
    // The slow page's answer is kept back until the nested work below lets it go.
    m_server.hold("/slow.htm");
    m_server.serve("/quick.htm", ItemPage("<div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/q/2.jpg\">"
                                          "<div id=\"reviews\"></div>"));
    // The quick page has no closing tag before the reviews marker, so the expected cut is just the
    // img tag.
    const std::string quickDescription = "<img src=\"//img.alicdn.com/q/2.jpg\">";

    // The second parse runs inside the first one's wait, to its end, before the slow
    // page is let go; the first parse is left behind and changes nothing.
    std::optional<std::string> codeAreaOfTheSecond;
    // The nested parse clears the code area first, so its result can only have come from the quick
    // page.
    onceRequested("/slow.htm", [&] {
        parse("/quick.htm", "");
        codeAreaOfTheSecond = codeArea();
        m_server.release("/slow.htm");
    });

    // The outer parse puts "123" in the code area; its wait holds the whole nested parse.
    parse("/slow.htm", "123");

    // A value here shows that the nested work ran at all.
    ASSERT_TRUE(codeAreaOfTheSecond.has_value());
    EXPECT_EQ(*codeAreaOfTheSecond, quickDescription);
    // Still the quick page's text after the outer parse ends: the slow page, released late,
    // overwrote nothing.
    EXPECT_EQ(codeArea(), quickDescription);
    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/q/2.jpg"});
    EXPECT_EQ(sourceList(), "http://img.alicdn.com/q/2.jpg\r\n");
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(ItemPageEngineTest, modeChangeAndACustomParseWhileASlowPageLoads_theLatePageChangesNothing)
{
    m_server.serve("/slow.htm", ItemPage("<div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/s/1.jpg\">"
                                         "<img src=\"//img.alicdn.com/s/2.jpg\"><div id=\"reviews\"></div>"));
    m_server.hold("/slow.htm");
    const std::string customCode = "<img src=\"//img.alicdn.com/c/9.png\">";
    // Inside the wait for the slow page, the window leaves item-page mode and parses hand-written
    // code instead.
    onceRequested("/slow.htm", [&] {
        click("customModeButton");
        setCodeArea(customCode);
        click("parseButton");
        m_server.release("/slow.htm");
    });

    // parse() returns once the custom parse has ended the wait. The extra wait of up to 10 s lets
    // the released page finish loading, so a late page that did change things would show in the
    // checks below.
    parse("/slow.htm");
    // The page arrives after the custom parse.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_enginePane->busy(); }, 10000));

    EXPECT_EQ(codeArea(), customCode);
    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/c/9.png"});
    EXPECT_EQ(sourceList(), "http://img.alicdn.com/c/9.png\r\n");
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(ItemPageEngineTest, refusedAddressParsedWhileAPageLoads_isRefused_andTheFirstParseWaitsOnToItsLimit)
{
    // A page limit of 1.5 s keeps the wait for the never-answered page short.
    setLimits(std::chrono::milliseconds(1500), TestLimits.descriptionLimit);
    m_server.serve("/never.htm", ItemPage("never"));
    m_server.hold("/never.htm");

    bool secondEnded = false;
    // An address that is refused, entered with Enter during the first parse's wait.
    onceRequested("/never.htm", [&] {
        auto* box = find<QLineEdit>("itemAddressBox");
        box->setText(QStringLiteral("javascript:void(0)"));
        QTest::keyClick(box, Qt::Key_Return);
        // Set only after keyClick returns, so a true value shows that the refused parse ended
        // inside the first parse's wait instead of waiting behind it.
        secondEnded = true;
    });

    // The page is never let go: the first parse ends at its limit.
    parse("/never.htm");

    EXPECT_TRUE(secondEnded);
    // The order is part of the rule: the refusal box comes at once, and the too-slow box comes
    // when the first parse reaches its page limit.
    ASSERT_EQ(shownBoxes().size(), 2u);
    EXPECT_TRUE(shownBoxes()[0].text.startsWith(QString::fromUtf8(RefusedAddressUtf8.data())));
    EXPECT_TRUE(shownBoxes()[1].text.startsWith(QString::fromUtf8(PageTooSlowUtf8.data())));
    EXPECT_EQ(codeArea(), "12345");
    // Lets the held request end so the server is not left holding it after the test.
    m_server.release("/never.htm");
}

TEST_F(ItemPageEngineTest, descriptionFilledLate_byScriptOrOnlyOnceSeen_comesWithOnePress)
{
    // A description limit of 8 s leaves the 300 ms timer and the scroll-triggered fill room to
    // happen within one parse.
    setLimits(TestLimits.pageLimit, std::chrono::seconds(8));
    const std::string area = "<div id=\"J_DivItemDesc\">描述加载中</div><div id=\"reviews\"></div>";
    // The script's own text must not hold a picture address, so it puts one together.
    const std::string fill = "document.getElementById('J_DivItemDesc').innerHTML = '<img src=\"/' + "
                             "'/img.alicdn.com/l/1.jpg\">';";
    // In the second page a 5000 px block keeps the description out of view, so its fill runs only
    // once the parse has scrolled it into view.
    const std::pair<const char*, std::string> pages[] = {
        {"filled some time after the load",
         area + "<script>addEventListener('load', function () { setTimeout(function () { " + fill +
             " }, 300); });</script>"},
        {"filled once scrolled into view",
         "<div style=\"height: 5000px\">top</div>" + area +
             "<script>new IntersectionObserver(function (seen) { if (seen[0].isIntersecting) { " + fill +
             " } }).observe(document.getElementById('J_DivItemDesc'));</script>"},
    };
    int page = 0;
    for (const auto& [name, body] : pages) {
        SCOPED_TRACE(name);
        const std::string path = "/late" + std::to_string(page++) + ".htm";
        m_server.serve(path, ItemPage(body));

        // One parse per page, with no second press, must bring the filled description.
        parse(path);

        // The placeholder text is gone; the cut holds the inserted img up to the description's
        // closing tag.
        EXPECT_EQ(codeArea(), "<img src=\"//img.alicdn.com/l/1.jpg\"></div>");
        EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/l/1.jpg"});
    }
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(ItemPageEngineTest, closeWhileThePageScriptHangs_closesAtOnceWithoutABox)
{
    // A 30 s description limit keeps the wait running well past the close, so an ending caused by
    // the limit cannot pass for one caused by closing.
    setLimits(TestLimits.pageLimit, std::chrono::seconds(30));
    // The page's script runs without end once its description area is scrolled into
    // view, that is, once the description wait has begun.
    m_server.serve("/hangs.htm",
                   ItemPage("<div style=\"height: 5000px\">top</div><div id=\"J_DivItemDesc\">描述加载中</div>"
                            "<div id=\"reviews\"></div><script>new IntersectionObserver(function (seen) {"
                            " if (seen[0].isIntersecting) { for (;;) {} } })"
                            ".observe(document.getElementById('J_DivItemDesc'));</script>"));
    setCodeArea("12345");
    auto* box = find<QLineEdit>("itemAddressBox");
    box->setText(QString::fromStdString(m_server.url("/hangs.htm")));
    QTest::keyClick(box, Qt::Key_Return);
    // Closing happens only once the parse is waiting for the description, the moment the page's
    // script starts to spin.
    ASSERT_TRUE(waitForParseState(ParseController::State::WaitingForDescription));
    // A reference kept so the parser's state can still be read after the window has closed.
    const ParseController& parse = parser();

    // The window must accept the close while the page's script spins.
    EXPECT_TRUE(m_window->close());

    EXPECT_FALSE(m_window->isVisible());
    // Idle with "12345" and no box: closing ended the parse without filling the code area or
    // raising a notice.
    EXPECT_EQ(parse.state(), ParseController::State::Idle);
    EXPECT_EQ(codeArea(), "12345");
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(ItemPageEngineTest, pageThatNeverFinishesLoading_isCapturedAsItStandsAtTheLimit)
{
    setLimits(std::chrono::milliseconds(1500), TestLimits.descriptionLimit);
    // The held picture keeps both pages from ever finishing their load.
    m_server.hold("/never.jpg");
    m_server.serve("/described.htm", ItemPage("<div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/n/1.jpg\">"
                                              "<img src=\"/never.jpg\"></div><div id=\"reviews\"></div>"));
    m_server.serve("/bare.htm", ItemPage("<img src=\"/never.jpg\">"));

    // At the page limit the page is taken as it stands, and its description already holds the
    // first picture.
    parse("/described.htm");

    // The held /never.jpg shares the description but is not in the entries; only the
    // img.alicdn.com picture is expected.
    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/n/1.jpg"});
    EXPECT_TRUE(shownBoxes().empty());

    // This page has no description, so reaching the limit ends in an error box.
    parse("/bare.htm");

    // The box text is the too-slow text followed directly by the page's address.
    expectOneErrorBoxWith(QString::fromUtf8(PageTooSlowUtf8.data()) +
                          QString::fromStdString(m_server.url("/bare.htm")));
    EXPECT_EQ(codeArea(), "12345");
    // The failed parse leaves the picture list of the earlier parse in place.
    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/n/1.jpg"});
    m_server.release("/never.jpg");
}

TEST_F(ItemPageEngineTest, pageThatAlertsWithoutEnd_showsNoBoxAndIsCaptured)
{
    // Fifty alerts, a confirm and a prompt before the description, and then an alert every 5 ms
    // for as long as the page lives.
    m_server.serve("/alerts.htm", ItemPage("<script>for (var i = 0; i < 50; ++i) alert(i); confirm('?'); prompt('?');"
                                           "setInterval(function () { alert('again'); }, 5);</script>"
                                           "<div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/a/1.jpg\"></div>"
                                           "<div id=\"reviews\"></div>"));

    parse("/alerts.htm");

    // The parse still ends with the description, and none of the page's dialogs reaches the
    // window's boxes.
    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/a/1.jpg"});
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(ItemPageEngineTest, pageThatOpensWindowsWithoutEnd_isCaptured)
{
    // A new window is asked for every millisecond for as long as the page lives.
    m_server.serve("/windows.htm", ItemPage("<script>setInterval(function () { window.open('x'); }, 1);</script>"
                                            "<div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/w/1.jpg\"></div>"
                                            "<div id=\"reviews\"></div>"));

    parse("/windows.htm");

    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/w/1.jpg"});
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(ItemPageEngineTest, jumpInsideThePageShown_endsTheWaitWithoutItsLimit)
{
    // A wait that missed the jump would run into this limit and, on a page without a
    // description, end with an error box instead of the parse's end message.
    setLimits(std::chrono::seconds(3), TestLimits.descriptionLimit);
    // The 3000 px paragraph puts the #end element far enough down that jumping to it moves the
    // view.
    m_server.serve("/plain.htm", ItemPage("<p style=\"height: 3000px\">top</p><p id=\"end\">end</p>"));
    // Loads the plain page, so the presses below change only the fragment.
    parse("/plain.htm");

    // Once as a jump, once more to the very address the pane shows.
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        // Each press is checked on its own boxes only.
        m_boxes.forgetAnswered();

        // The first press differs from the shown address only in its fragment; the second repeats
        // the address the pane already shows.
        parse("/plain.htm#end");

        // The pane shows the fragment address, so the jump itself happened.
        EXPECT_EQ(paneAddress(), QUrl(QString::fromStdString(m_server.url("/plain.htm#end"))));
        ASSERT_EQ(shownBoxes().size(), 1u);
        EXPECT_EQ(shownBoxes()[0].text, QString::fromUtf8(EndMessage));
    }
}

TEST_F(ItemPageEngineTest, addressWithoutScheme_opensAsHttp)
{
    m_server.serve("/item.htm", ItemPage("<div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/h/1.jpg\"></div>"
                                         "<div id=\"reviews\"></div>"));

    // Spaces around the address and the missing scheme are expected to be dropped and replaced by
    // http, giving the served page.
    parseAddress(QStringLiteral("  127.0.0.1:%1/item.htm ").arg(m_server.port()));

    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/h/1.jpg"});
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(ItemPageEngineTest, refusedConnectionAndMissingPage_giveAnErrorBoxNamingTheAddress)
{
    // A 404 answer with no body.
    m_server.serve("/missing.htm", CannedResponse::withStatus(404));
    for (const QString& address :
         {QStringLiteral("http://127.0.0.1:1/item.htm"), QString::fromStdString(m_server.url("/missing.htm"))}) {
        SCOPED_TRACE(address.toStdString());
        m_boxes.forgetAnswered();

        parseAddress(address);

        // Each box names the address it failed on, and the code area keeps "12345".
        expectOneErrorBoxWith(address);
        EXPECT_EQ(codeArea(), "12345");
    }
}

TEST_F(ItemPageEngineTest, engineCrashAddresses_asItemAddressOrListEntry_openNothing_andTheProgramLivesOn)
{
    m_server.serve("/item.htm", ItemPage("<div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/g/1.jpg\"></div>"
                                         "<div id=\"reviews\"></div>"));
    parse("/item.htm");
    // The address shown before any crash address is tried, which must still be shown at the end.
    const QUrl shown = paneAddress();
    // Confirming the source list puts both crash addresses into the picture list.
    setSourceList("chrome://gpucrash\r\nchrome://inducebrowsercrashforrealz\r\n");
    click("confirmChangesButton");
    auto* list = find<PictureListView>("pictureList");
    // Previewing each of the two entries must not open its address in the pane.
    for (int row = 0; row < 2; ++row) {
        list->setCurrentIndex(list->model()->index(row, 0));
        m_window->previewEntry();
    }

    for (const char* address : {"chrome://gpucrash", "chrome://inducebrowsercrashforrealz"}) {
        m_boxes.forgetAnswered();
        // Entered in the address box, each crash address must be refused with its own box.
        parseAddress(QString::fromLatin1(address));
        expectOneErrorBoxWith(QString::fromUtf8(RefusedAddressUtf8.data()));
    }

    // Neither the previews nor the refused parses moved the pane away from the item page.
    EXPECT_EQ(paneAddress(), shown);
    m_boxes.forgetAnswered();
    // The same page parses normally afterwards, showing the program and its engine still work.
    parse("/item.htm");
    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/g/1.jpg"});
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(ItemPageEngineTest, rendererKilledDuringTheWait_endsTheParseWithAnErrorBox_andTheNextParseWorks)
{
    m_server.serve("/stuck.htm", ItemPage("<img src=\"/never.jpg\">"));
    m_server.hold("/never.jpg");
    m_server.serve("/item.htm", ItemPage("<div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/r/1.jpg\"></div>"
                                         "<div id=\"reviews\"></div>"));
    // The request for /never.jpg means the stuck page's markup has loaded and the parse is now
    // waiting. The render process is killed at that point.
    onceRequested("/never.jpg", [&] {
        ::kill(static_cast<pid_t>(m_enginePane->findChild<QWebEngineView*>()->page()->renderProcessPid()), SIGKILL);
    });

    parse("/stuck.htm");

    // A dead renderer ends the parse with one error box and leaves the code area as it was.
    expectOneErrorBoxWith(QString::fromUtf8(RendererEndedUtf8.data()));
    EXPECT_EQ(codeArea(), "12345");
    m_server.release("/never.jpg");
    m_boxes.forgetAnswered();
    // The next parse must succeed after the renderer has died.
    parse("/item.htm");
    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/r/1.jpg"});
    EXPECT_TRUE(shownBoxes().empty());
}

// The groups of one item, as `package --list` prints them: the group, a tab, the address,
// and for an option a tab and its name.
struct ItemGroups {
    // Each field is one group of addresses; colours pairs each option's name with its picture.
    std::vector<std::string> main;
    std::vector<std::pair<std::string, std::string>> colours; // name, picture
    std::vector<std::string> description;
    std::vector<std::string> videos;

    // Writes the groups in the order main, colours, description, videos, one line per address.
    // Each line is the group's label, a tab and the address, and a colour line adds a tab and the
    // option's name. For example, one colour named "x" with picture "p" gives "颜色分类\tp\tx\n".
    std::string listLines() const
    {
        std::string lines;
        for (const std::string& address : main)
            lines += "主图\t" + address + "\n";
        for (const auto& [name, address] : colours)
            lines += "颜色分类\t" + address + "\t" + name + "\n";
        for (const std::string& address : description)
            lines += "详情\t" + address + "\n";
        for (const std::string& address : videos)
            lines += "视频\t" + address + "\n";
        return lines;
    }
    // The four sizes, in the same order that listLines writes the groups.
    std::vector<int> counts() const
    {
        return {int(main.size()), int(colours.size()), int(description.size()), int(videos.size())};
    }
};

// Converts what the parser found into ItemGroups, flattening each colour option to a name and
// picture pair, so it can be compared line for line with the expected groups.
ItemGroups GroupsOf(const ItemContents& item)
{
    ItemGroups groups{item.mainPictures, {}, item.descriptionPictures, item.videos};
    for (const ItemOption& option : item.colourPictures)
        groups.colours.emplace_back(option.name, option.picture);
    return groups;
}

pixtrawl::test::ProcessResult PackageList(const std::string& address)
{
    std::map<std::string, std::string> environment{
        {"LC_ALL", "C.UTF-8"}, {"NO_PROXY", "127.0.0.1"}, {"no_proxy", "127.0.0.1"}, {"QT_QPA_PLATFORM", ""}};
    if (geteuid() == 0)
        environment.emplace("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return pixtrawl::test::RunProcess(PIXTRAWL_CLI_PATH, {"package", "--list", address}, {}, environment);
}

// The numbers the strip's counts show, in their order.
std::vector<int> NumbersIn(const QString& text)
{
    // Collects every run of digits in the label, in order, as numbers; for example, "3 and 12"
    // gives {3, 12}.
    std::vector<int> numbers;
    QRegularExpressionMatchIterator match = QRegularExpression(QStringLiteral("\\d+")).globalMatch(text);
    while (match.hasNext())
        numbers.push_back(match.next().captured().toInt());
    return numbers;
}

// One page served in SetUp, with the groups expected from it and a piece of text the code area
// must contain afterwards.
struct StructureCase {
    const char* name;
    std::string path;
    ItemGroups groups;
    // What the code area holds once the description has arrived (UTF-8).
    std::string codeAreaHolds;
};

// Adds six item pages of different designs, served fresh in each test's SetUp, along with the
// descriptions they point to.
class ItemStructureEngineTest : public ItemPageEngineTest {
protected:
    void SetUp() override
    {
        ItemPageEngineTest::SetUp();
        // Long enough that a wait for a container that never fills would show.
        setLimits(std::chrono::seconds(8), std::chrono::seconds(8));
        serveTaobao2025();
        serve1688FunctionCall();
        serveLiveObjectOnly();
        serveClassicWithAddress();
        serveMobileDetail();
        serveOlder1688();
    }

    std::string local(const std::string& path) const { return m_server.url(path); }

    // An item page and the script its description address answers.
    void serveItemAndDescription(const std::string& path, const std::string& body, const std::string& descriptionPath,
                                 const std::string& descriptionScript)
    {
        m_server.serve(path, ItemPage(body));
        m_server.serve(descriptionPath, Served(descriptionScript, "application/javascript"));
    }

    // The 2025 PC design: the context through a variable, its description a page that
    // draws its pictures by script, late, into data-src.
    void serveTaobao2025()
    {
        // The description page's path carries a query string. It is served under that whole string
        // and named in full through pcADescUrl.
        const std::string desc = "/desc/index.html?id=7001&descVersion=7.0&type=1&f=desc/icoss0a1b&sellerType=C";
        m_server.serve(
            "/tb2025.htm",
            ItemPage("<script>(function () { var a = {spm: 'x'};"
                     "var b = {\"loaderData\":{\"home\":{\"data\":{\"res\":{"
                     "\"item\":{\"itemId\":\"7001\",\"title\":\"新款宝贝\","
                     "\"images\":[\"//img.alicdn.com/imgextra/t/m1.jpg\",\"//img.alicdn.com/imgextra/t/m2.jpg\"],"
                     "\"pcADescUrl\":\"" +
                     local(desc) +
                     "\"},"
                     "\"componentsVO\":{\"headImageVO\":{\"images\":[\"//img.alicdn.com/imgextra/t/m2.jpg\","
                     "\"//img.alicdn.com/imgextra/t/m3.jpg\"],\"videos\":[]}},"
                     "\"skuBase\":{\"props\":[{\"pid\":\"1627207\",\"name\":\"颜色分类\",\"values\":["
                     "{\"vid\":\"11\",\"name\":\"红色\",\"image\":\"//img.alicdn.com/imgextra/t/red.jpg\"},"
                     "{\"vid\":\"12\",\"name\":\"白色\",\"image\":\"//img.alicdn.com/imgextra/t/white.jpg\"}"
                     "]}]}}}}}};"
                     "for (var k in a) {b[k] = a[k]}window.__ICE_APP_CONTEXT__=b;})();</script>"));
        // The addresses are put together, so that only the drawn document holds them;
        // a script of the page names one whole, as a preload list would.
        m_server.serve(desc, ItemPage("<div id=\"root\"></div><style>#root{}</style>"
                                      "<script>var preload = ['//img.alicdn.com/imgextra/d/1.jpg'];</script><script>"
                                      "function draw(numbers) { numbers.forEach(function (n) {"
                                      " var img = document.createElement('img');"
                                      " img.setAttribute('data-src', '/' + '/img.alicdn.com/imgextra/d/' + n + '.jpg');"
                                      " document.getElementById('root').appendChild(img); }); }"
                                      "setTimeout(function () { draw([1, 2]); }, 150);"
                                      "setTimeout(function () { draw([1, 3]); }, 300);</script>"));
    }

    // 1688: the context as a function's second argument; the description behind
    // detailUrl, answering offer_details.
    void serve1688FunctionCall()
    {
        // The expected main group lists m1 and m2 once each, not the 310x310 form from dataJson.
        // Only the 颜色 options, which carry images, are expected among the colours; the 尺码 option
        // is not.
        const std::string cbu = "https://cbu01.alicdn.com/img/ibank/O1/";
        m_server.serve(
            "/offer/1.html",
            ItemPage("<script>window.context=(function(b,d){return d;})(window.contextPath,{\"result\":{\"data\":{"
                     "\"gallery\":{\"fields\":{\"offerImgList\":[\"" +
                     cbu + "m1.jpg\",\"" + cbu +
                     "m2.jpg\"],\"subject\":\"测试货品\","
                     "\"video\":{\"videoId\":0,\"state\":0,\"videoUrl\":\"\"}}},"
                     "\"Root\":{\"fields\":{\"dataJson\":{\"images\":[{\"fullPathImageURI\":\"" +
                     cbu + "m1.jpg\",\"size310x310ImageURI\":\"" + cbu +
                     "m1.jpg_310x310.jpg\"}],"
                     "\"skuModel\":{\"skuProps\":[{\"prop\":\"颜色\",\"value\":[{\"name\":\"红色\",\"imageUrl\":\"" +
                     cbu + "red.jpg\"},{\"name\":\"蓝色\",\"imageUrl\":\"" + cbu +
                     "blue.jpg\"}]},{\"prop\":\"尺码\",\"value\":[{\"name\":\"XL\"}]}]}}}},"
                     "\"description\":{\"fields\":{\"detailUrl\":\"" +
                     local("/1688offer/icoss1") + "\"}}}}});</script>"));
        // The description script answers with offer_details, whose content holds escaped img tags.
        m_server.serve("/1688offer/icoss1", Served("var offer_details={\"content\":\"<p><img src=\\\"" + cbu +
                                                       "d1.jpg\\\"><img src=\\\"" + cbu + "d2.jpg\\\"></p>\"};",
                                                   "application/javascript"));
    }

    // 1688's components, assigned by code: no script text holds the object.
    void serveLiveObjectOnly()
    {
        // The page builds the object by assignment from pieces, so its components can only be
        // found in the running page. The video address is likewise put together from two strings.
        m_server.serve(
            "/live.html",
            ItemPage("<script>var base = 'https:' + '//cbu01.alicdn.com/img/ibank/L/'; var parts = {};"
                     "parts['1'] = {componentType: '@ali/tdmod-pc-od-main-pic', data: {offerImgList: [base + 'm1.jpg',"
                     " base + 'm2.jpg'], subject: '实时货品', offerId: 42, video: {videoUrl: 'https:' + "
                     "'//cloud.video.taobao.com/play/u/7/p/2/e/6/t/1/4242.mp4'}}};"
                     "parts['2'] = {componentType: '@ali/tdmod-od-pc-offer-description', data: {detailUrl: 'http:' + "
                     "'//127.0.0.1:" +
                     std::to_string(m_server.port()) +
                     "/1688offer/icoss2'}};"
                     "window.__INIT_DATA = {data: parts, globalData: {skuModel: {skuProps: [{prop: '颜色', value:"
                     " [{name: '黑色', imageUrl: base + 'black.jpg'}]}]}}};</script>"));
        m_server.serve(
            "/1688offer/icoss2",
            Served("var offer_details={\"content\":\"<img src=\\\"https://cbu01.alicdn.com/img/ibank/L/d1.jpg\\\">\"};",
                   "application/javascript"));
    }

    // The classic design with its description behind an address and a container that
    // the page never fills.
    void serveClassicWithAddress()
    {
        // The thumbnail carries a size suffix, but the expected main picture is the plain
        // c/m1.jpg. The description comes only from descUrl, because the page's own container
        // never changes from its placeholder.
        serveItemAndDescription("/classic.htm",
                                "<ul id=\"J_UlThumb\"><li><img src=\"//img.alicdn.com/imgextra/c/m1.jpg_60x60q90.jpg\">"
                                "</li></ul><div id=\"J_DivItemDesc\">描述加载中</div><div id=\"reviews\"></div>"
                                "<script>var g_config = {api: {descUrl: \"" +
                                    local("/classic-desc") + "\"}};</script>",
                                "/classic-desc", "var desc='<p><img src=\"//img.alicdn.com/imgextra/c/d1.jpg\"></p>';");
    }

    // Taobao's mobile data object, its description behind api.descUrl.
    void serveMobileDetail()
    {
        // m1.jpg_.webp is expected back as m1.jpg. The colour value without an image is not
        // expected among the colours, and the video's protocol-relative address is expected with
        // https.
        serveItemAndDescription(
            "/mobile.htm",
            "<script>var _DATA_Detail = {\"item\":{\"itemId\":\"7002\",\"title\":\"手机版宝贝\","
            "\"images\":[\"//img.alicdn.com/imgextra/p/m1.jpg_.webp\",\"//img.alicdn.com/imgextra/p/m2.jpg\"],"
            "\"videos\":[{\"url\":\"//cloud.video.taobao.com/play/u/2/p/1/e/6/t/1/70.mp4\"}]},"
            "\"skuBase\":{\"props\":[{\"pid\":\"1\",\"name\":\"颜色\",\"values\":["
            "{\"vid\":\"2\",\"name\":\"蓝/白\",\"image\":\"//img.alicdn.com/imgextra/p/blue.jpg\"},"
            "{\"vid\":\"3\",\"name\":\"无图\"}]}]},\"api\":{\"descUrl\":\"" +
                local("/mobile-desc") + "\"}};</script>",
            "/mobile-desc", "var desc='<p><img src=\"//img.alicdn.com/imgextra/p/d1.jpg\"></p>';");
    }

    // Older 1688 offers: iDetailConfig and iDetailData, the description behind data-tfs-url.
    void serveOlder1688()
    {
        // The main image's .400x400 suffix is expected to be dropped. As on the mobile page, the
        // option with no image is left out of the colours.
        serveItemAndDescription("/offer/2.html",
                                "<script>var iDetailConfig = {'offerid':'88','subject':'旧款 五金',"
                                "'mainImage':'//cbu01.alicdn.com/img/ibank/O2/m1.400x400.jpg'};"
                                "var iDetailData = {sku: {skuProps: [{prop: '颜色', value: [{name: '红', imageUrl:"
                                " '//cbu01.alicdn.com/img/ibank/O2/red.jpg'}, {name: '无图'}]}]}};</script>"
                                "<div class=\"offer-description\" data-tfs-url=\"" +
                                    local("/1688offer/icoss3") + "\"></div>",
                                "/1688offer/icoss3",
                                "var offer_details={\"content\":\"<img src=\\\"https://cbu01.alicdn.com/img/ibank/O2/"
                                "d1.jpg\\\">\"};");
    }

    // In the groups every address is expected with https. The picture-list entries in the other
    // tests start with http instead. In the 2025 case, the main group m1, m2, m3 joins images m1,
    // m2 with the head images m2, m3, keeping first-seen order and no repeats.
    std::vector<StructureCase> cases() const
    {
        const std::string cbu = "https://cbu01.alicdn.com/img/ibank/";
        const std::string tb = "https://img.alicdn.com/imgextra/";
        return {
            {"Taobao 2025, description drawn by script",
             "/tb2025.htm",
             {{tb + "t/m1.jpg", tb + "t/m2.jpg", tb + "t/m3.jpg"},
              {{"红色", tb + "t/red.jpg"}, {"白色", tb + "t/white.jpg"}},
              {tb + "d/1.jpg", tb + "d/2.jpg", tb + "d/3.jpg"},
              {}},
             "data-src=\"//img.alicdn.com/imgextra/d/3.jpg\""},
            {"1688, a function's argument and offer_details",
             "/offer/1.html",
             {{cbu + "O1/m1.jpg", cbu + "O1/m2.jpg"},
              {{"红色", cbu + "O1/red.jpg"}, {"蓝色", cbu + "O1/blue.jpg"}},
              {cbu + "O1/d1.jpg", cbu + "O1/d2.jpg"},
              {}},
             "<img src=\"" + cbu + "O1/d2.jpg\">"},
            {"1688 components assigned by code, read from the running page",
             "/live.html",
             {{cbu + "L/m1.jpg", cbu + "L/m2.jpg"},
              {{"黑色", cbu + "L/black.jpg"}},
              {cbu + "L/d1.jpg"},
              {"https://cloud.video.taobao.com/play/u/7/p/2/e/6/t/1/4242.mp4"}},
             "<img src=\"" + cbu + "L/d1.jpg\">"},
            {"classic, description behind its address",
             "/classic.htm",
             {{tb + "c/m1.jpg"}, {}, {tb + "c/d1.jpg"}, {}},
             "<p><img src=\"//img.alicdn.com/imgextra/c/d1.jpg\"></p>"},
            {"Taobao's mobile data, description behind its address",
             "/mobile.htm",
             {{tb + "p/m1.jpg", tb + "p/m2.jpg"},
              {{"蓝/白", tb + "p/blue.jpg"}},
              {tb + "p/d1.jpg"},
              {"https://cloud.video.taobao.com/play/u/2/p/1/e/6/t/1/70.mp4"}},
             "<p><img src=\"//img.alicdn.com/imgextra/p/d1.jpg\"></p>"},
            {"older 1688 offer, description behind data-tfs-url",
             "/offer/2.html",
             {{cbu + "O2/m1.jpg"}, {{"红", cbu + "O2/red.jpg"}}, {cbu + "O2/d1.jpg"}, {}},
             "<img src=\"" + cbu + "O2/d1.jpg\">"},
        };
    }
};

TEST_F(ItemStructureEngineTest, eachStructure_givesEveryGroupExactly_withoutWaitingForAContainer_andFillsTheCodeArea)
{
    for (const StructureCase& item : cases()) {
        SCOPED_TRACE(item.name);
        m_boxes.forgetAnswered();
        bool waitedForAContainer = false;
        // Records whether the parse ever entered the state of waiting for the description
        // container.
        const QMetaObject::Connection watch = QObject::connect(
            &parser(), &ParseController::stateChanged, [&waitedForAContainer](ParseController::State state) {
                waitedForAContainer |= state == ParseController::State::WaitingForDescription;
            });

        parse(item.path);
        // Disconnected after each parse, because the lambda refers to a bool that lives only for
        // this iteration.
        QObject::disconnect(watch);

        EXPECT_FALSE(waitedForAContainer);
        EXPECT_TRUE(shownBoxes().empty()) << (shownBoxes().empty() ? "" : shownBoxes()[0].text.toStdString());
        ASSERT_TRUE(parser().item().has_value());
        EXPECT_EQ(GroupsOf(*parser().item()).listLines(), item.groups.listLines());
        // The code area is turned from GBK back to UTF-8 first, because the expected text is
        // UTF-8.
        EXPECT_NE(CodePage::forName("GBK").toUtf8(codeArea()).find(item.codeAreaHolds), std::string::npos)
            << codeArea();
        // What the page shows, not its scripts, whose addresses would be listed twice.
        EXPECT_EQ(codeArea().find("<script"), std::string::npos) << codeArea();
    }
}

TEST_F(ItemStructureEngineTest, theWindowsCounts_matchTheCommandLinesList)
{
    for (const StructureCase& item : cases()) {
        SCOPED_TRACE(item.name);
        parse(item.path);
        // The command-line program reads the same served page on its own, so its list can be
        // compared with the window's.
        const pixtrawl::test::ProcessResult listed = PackageList(local(item.path));

        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        EXPECT_EQ(listed.out, item.groups.listLines());
        // The label must show the four group sizes in order. For the 2025 page that means 3, 2, 3,
        // 0.
        EXPECT_EQ(NumbersIn(find<QLabel>("itemCounts")->text()), item.groups.counts());
    }
}

TEST_F(ItemStructureEngineTest, classicPageWhoseDescriptionFillsLate_isStillWaitedFor)
{
    // A classic page with no description address, whose container is filled only after 300 ms.
    m_server.serve("/late-classic.htm",
                   ItemPage("<div id=\"J_DivItemDesc\">描述加载中</div><div id=\"reviews\"></div><script>"
                            "setTimeout(function () { document.getElementById('J_DivItemDesc').innerHTML ="
                            " '<img src=\"/' + '/img.alicdn.com/l/2.jpg\">'; }, 300);</script>"));
    bool waited = false;
    // Records whether the parse entered the description wait, which this page needs.
    QObject::connect(&parser(), &ParseController::stateChanged, [&waited](ParseController::State state) {
        waited |= state == ParseController::State::WaitingForDescription;
    });

    parse("/late-classic.htm");

    // Without a description address, the parse has to wait on the container and take what the
    // script puts there.
    EXPECT_TRUE(waited);
    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/l/2.jpg"});
    EXPECT_TRUE(shownBoxes().empty());
}

struct ParseBoxCase {
    const char* name;
    std::string body;
    std::vector<std::string> pictures; // the picture list after the parse
    std::optional<std::string> box;    // the notice the parse ends with
};

TEST_F(ItemStructureEngineTest, itemModeParse_showsTheDescriptionFromWhereItIsKept_andABoxOnlyWhenItHelps)
{
    // An empty body reuses the classic page from SetUp. /gone-desc is never served, and the notice
    // expected for that case names HTTP 404.
    const ParseBoxCase cases[] = {
        {"description behind its address", "", {"http://img.alicdn.com/imgextra/c/d1.jpg"}, std::nullopt},
        {"description in a shadow root",
         "<v-detail-desc id=\"host\"></v-detail-desc><script>document.getElementById('host').attachShadow("
         "{mode: 'open'}).innerHTML = '<div><img src=\"/' + '/img.alicdn.com/s/1.jpg\"></div>';</script>",
         {"http://img.alicdn.com/s/1.jpg"},
         std::nullopt},
        {"the item without a description",
         "<ul id=\"J_UlThumb\"><li><img src=\"//img.alicdn.com/imgextra/n/m1.jpg\"></li></ul>",
         {},
         std::string(ItemWithoutDescriptionUtf8)},
        {"the item whose description element is empty and whose description address fails",
         "<ul id=\"J_UlThumb\"><li><img src=\"//img.alicdn.com/imgextra/e/m1.jpg\"></li></ul>"
         "<div id=\"J_DivItemDesc\" class=\"content\"></div><div id=\"reviews\"></div>"
         "<script>var g_config = {api: {descUrl: \"" +
             local("/gone-desc") + "\"}};</script>",
         {},
         "宝贝描述取不到（HTTP 404）；主图、颜色分类和视频可用“下载整个宝贝”保存"},
        {"nothing at all", "<p>nothing</p>", {}, std::string(EndMessage)},
    };
    int page = 0;
    for (const ParseBoxCase& item : cases) {
        SCOPED_TRACE(item.name);
        m_boxes.forgetAnswered();
        // An empty body means the classic page served in SetUp; any other body gets a fresh path
        // such as /box0.htm.
        std::string path = "/classic.htm";
        if (!item.body.empty()) {
            path = "/box" + std::to_string(page++) + ".htm";
            m_server.serve(path, ItemPage(item.body));
        }

        parse(path);

        EXPECT_EQ(pictureEntries(), item.pictures);
        EXPECT_EQ(sourceList(), SourceListOf(item.pictures));
        if (item.box) {
            ASSERT_EQ(shownBoxes().size(), 1u);
            EXPECT_EQ(shownBoxes()[0].text, QString::fromStdString(*item.box));
        } else {
            // No notice is expected when a description was found, whether it came from an address
            // or from a shadow root.
            EXPECT_TRUE(shownBoxes().empty()) << shownBoxes()[0].text.toStdString();
        }
    }
}

TEST_F(ItemStructureEngineTest, a1688Item_fillsBothListsWithItsDescription_andItsHostFiltersUntilTheNextParseOrMode)
{
    // Picture-list entries use http, unlike the https of the item's groups.
    const std::string cbu = "http://cbu01.alicdn.com/img/ibank/";
    const std::pair<const char*, std::vector<std::string>> offers[] = {
        {"/offer/1.html", {cbu + "O1/d1.jpg", cbu + "O1/d2.jpg"}},
        {"/live.html", {cbu + "L/d1.jpg"}},
        {"/offer/2.html", {cbu + "O2/d1.jpg"}},
    };
    const std::string taobaoFilter = "/img.alicdn.com";
    for (const auto& [path, description] : offers) {
        SCOPED_TRACE(path);
        m_boxes.forgetAnswered();
        parse(path);

        EXPECT_TRUE(shownBoxes().empty()) << (shownBoxes().empty() ? "" : shownBoxes()[0].text.toStdString());
        EXPECT_EQ(pictureEntries(), description);
        EXPECT_EQ(sourceList(), SourceListOf(description));
        // After a 1688 offer, the filter switches to that offer's picture host.
        EXPECT_EQ(hostFilter(), "/cbu01.alicdn.com");

        // The source list's buttons keep the offer's pictures.
        setSourceList(
            "http://cbu01.alicdn.com/img/ibank/k.jpg\r\nhttp://img.alicdn.com/x.jpg\r\nhttp://cbu01.alicdn.com/"
            "img/ibank/j.png\r\n");
        // The button keeps only addresses on the filter's host, so the img.alicdn.com line goes.
        click("removeNonPicturesButton");
        EXPECT_EQ(sourceList(),
                  "http://cbu01.alicdn.com/img/ibank/k.jpg\r\nhttp://cbu01.alicdn.com/img/ibank/j.png\r\n");

        // A Taobao item takes the mode's filter again.
        parse("/classic.htm");
        EXPECT_EQ(hostFilter(), taobaoFilter);
        EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/imgextra/c/d1.jpg"});
    }

    // So does a change of mode, and a parse whose page gave nothing.
    parse("/offer/1.html");
    // Leaving item-page mode restores the filter that the 1688 offer set.
    click("customModeButton");
    EXPECT_EQ(hostFilter(), taobaoFilter);
    click("itemPageModeButton");
    EXPECT_EQ(hostFilter(), taobaoFilter);
    // Sets the 1688 filter again, so the next check shows that a page giving nothing also puts the
    // mode's filter back.
    parse("/offer/1.html");
    m_server.serve("/nothing.htm", ItemPage("<p>nothing</p>"));
    parse("/nothing.htm");
    EXPECT_EQ(hostFilter(), taobaoFilter);
}

} // namespace
} // namespace pixtrawl::test
