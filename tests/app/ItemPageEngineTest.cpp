// The parse command in the item-page mode on the real browser engine, against item
// pages served from 127.0.0.1. All cases run in one process, so the engine starts once.
#include "WindowTest.h"

#include "PictureListView.h"
#include "ParseController.h"
#include "ProgressBar.h"
#include "TestHttpServer.h"
#include "capture/CaptureTexts.h"
#include "capture/WebEnginePane.h"

#include <QLineEdit>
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

CannedResponse Served(std::string markup, const char* type = "text/html; charset=utf-8")
{
    CannedResponse response = CannedResponse::withBody(std::move(markup));
    response.headers.emplace_back("Content-Type", type);
    return response;
}

// A page whose markup the engine gives back exactly as served.
CannedResponse ItemPage(const std::string& body)
{
    return Served("<html><head></head><body>" + body + "</body></html>");
}

const std::string Gbk(std::string_view utf8) { return CodePage::forName("GBK").fromUtf8(utf8); }

class ItemPageEngineTest : public WindowTest {
protected:
    static void SetUpTestSuite()
    {
        // The engine's sandbox refuses to run as root; the tests run as root on CI.
        if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // A double-byte code page, as on the systems the program is made for.
        qputenv("PIXTRAWL_CODEPAGE", "GBK");
    }

    void SetUp() override
    {
        WindowTest::SetUp();
        m_enginePane = new WebEnginePane;
        WindowEnvironment environment = testEnvironment();
        environment.captureLimits = TestLimits;
        createOn(m_enginePane, environment);
        start();
        click("itemPageModeButton");
    }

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
        setCodeArea(codeArea);
        auto* box = find<QLineEdit>("itemAddressBox");
        box->setText(address);
        QTest::keyClick(box, Qt::Key_Return);
        waitForParse();
    }

    QUrl paneAddress() const { return m_enginePane->findChild<QWebEngineView*>()->url(); }

    void expectOneErrorBoxWith(const QString& text)
    {
        ASSERT_EQ(shownBoxes().size(), 1u);
        EXPECT_EQ(shownBoxes()[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(shownBoxes()[0].text.contains(text)) << shownBoxes()[0].text.toStdString();
    }

    ProgressBar* progress() const { return find<ProgressBar>("progressBar"); }

    // Runs the work once the page has been asked for, that is, inside the wait of the
    // parse that opens it.
    void onceRequested(const std::string& path, std::function<void()> work)
    {
        m_watch.setInterval(5);
        QObject::connect(&m_watch, &QTimer::timeout, &m_watch, [this, path, work = std::move(work)] {
            if (m_server.requestCount(path) == 0)
                return;
            m_watch.stop();
            work();
        });
        m_watch.start();
    }

    TestHttpServer m_server;
    QTimer m_watch;
    WebEnginePane* m_enginePane = nullptr;
};

const char* const EndMessage = "如左侧解析不到地址，再次点击解析即可！";

struct PageCase {
    const char* name;
    CannedResponse page;
    std::string codeArea;
    std::vector<std::string> pictures;
    bool errorBox = false;
};

std::string SourceListOf(const std::vector<std::string>& pictures)
{
    std::string text;
    for (const std::string& picture : pictures)
        text += picture + "\r\n";
    return text;
}

TEST_F(ItemPageEngineTest, servedItemPages_giveTheirDescriptionAndItsPictures)
{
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
        // Bytes 19 to b - 1 of "<html><head></head><body>ABC<div id=...".
        {"end without start", ItemPage("ABC<div id=\"reviews\"></div>"), "><body>ABC", {}},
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
    int page = 0;
    for (const PageCase& item : cases) {
        SCOPED_TRACE(item.name);
        const std::string path = "/item" + std::to_string(page++) + ".htm";
        m_server.serve(path, item.page);
        m_boxes.forgetAnswered();

        parse(path);

        EXPECT_EQ(codeArea(), item.codeArea);
        EXPECT_EQ(pictureEntries(), item.pictures);
        if (item.errorBox) {
            ASSERT_EQ(shownBoxes().size(), 1u);
            EXPECT_EQ(shownBoxes()[0].icon, QMessageBox::Critical);
            continue;
        }
        EXPECT_EQ(sourceList(), SourceListOf(item.pictures));
        EXPECT_EQ(progress()->maximum(), 5);
        EXPECT_EQ(progress()->value(), 5);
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
    m_server.hold("/slow.htm");
    m_server.serve("/quick.htm", ItemPage("<div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/q/2.jpg\">"
                                          "<div id=\"reviews\"></div>"));
    const std::string quickDescription = "<img src=\"//img.alicdn.com/q/2.jpg\">";

    // The second parse runs inside the first one's wait, to its end, before the slow
    // page is let go; the first parse is left behind and changes nothing.
    std::optional<std::string> codeAreaOfTheSecond;
    onceRequested("/slow.htm", [&] {
        parse("/quick.htm", "");
        codeAreaOfTheSecond = codeArea();
        m_server.release("/slow.htm");
    });

    parse("/slow.htm", "123");

    ASSERT_TRUE(codeAreaOfTheSecond.has_value());
    EXPECT_EQ(*codeAreaOfTheSecond, quickDescription);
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
    onceRequested("/slow.htm", [&] {
        click("customModeButton");
        setCodeArea(customCode);
        click("parseButton");
        m_server.release("/slow.htm");
    });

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
    setLimits(std::chrono::milliseconds(1500), TestLimits.descriptionLimit);
    m_server.serve("/never.htm", ItemPage("never"));
    m_server.hold("/never.htm");

    bool secondEnded = false;
    onceRequested("/never.htm", [&] {
        auto* box = find<QLineEdit>("itemAddressBox");
        box->setText(QStringLiteral("javascript:void(0)"));
        QTest::keyClick(box, Qt::Key_Return);
        secondEnded = true;
    });

    // The page is never let go: the first parse ends at its limit.
    parse("/never.htm");

    EXPECT_TRUE(secondEnded);
    ASSERT_EQ(shownBoxes().size(), 2u);
    EXPECT_TRUE(shownBoxes()[0].text.startsWith(QString::fromUtf8(RefusedAddressUtf8.data())));
    EXPECT_TRUE(shownBoxes()[1].text.startsWith(QString::fromUtf8(PageTooSlowUtf8.data())));
    EXPECT_EQ(codeArea(), "12345");
    m_server.release("/never.htm");
}

TEST_F(ItemPageEngineTest, descriptionFilledLate_byScriptOrOnlyOnceSeen_comesWithOnePress)
{
    setLimits(TestLimits.pageLimit, std::chrono::seconds(8));
    const std::string area = "<div id=\"J_DivItemDesc\">描述加载中</div><div id=\"reviews\"></div>";
    // The script's own text must not hold a picture address, so it puts one together.
    const std::string fill = "document.getElementById('J_DivItemDesc').innerHTML = '<img src=\"/' + "
                             "'/img.alicdn.com/l/1.jpg\">';";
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

        parse(path);

        EXPECT_EQ(codeArea(), "<img src=\"//img.alicdn.com/l/1.jpg\"></div>");
        EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/l/1.jpg"});
    }
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(ItemPageEngineTest, closeWhileThePageScriptHangs_closesAtOnceWithoutABox)
{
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
    ASSERT_TRUE(waitForParseState(ParseController::State::WaitingForDescription));
    const ParseController& parse = parser();

    EXPECT_TRUE(m_window->close());

    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(parse.state(), ParseController::State::Idle);
    EXPECT_EQ(codeArea(), "12345");
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(ItemPageEngineTest, pageThatNeverFinishesLoading_isCapturedAsItStandsAtTheLimit)
{
    setLimits(std::chrono::milliseconds(1500), TestLimits.descriptionLimit);
    m_server.hold("/never.jpg");
    m_server.serve("/described.htm", ItemPage("<div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/n/1.jpg\">"
                                              "<img src=\"/never.jpg\"></div><div id=\"reviews\"></div>"));
    m_server.serve("/bare.htm", ItemPage("<img src=\"/never.jpg\">"));

    parse("/described.htm");

    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/n/1.jpg"});
    EXPECT_TRUE(shownBoxes().empty());

    parse("/bare.htm");

    expectOneErrorBoxWith(QString::fromUtf8(PageTooSlowUtf8.data()) +
                          QString::fromStdString(m_server.url("/bare.htm")));
    EXPECT_EQ(codeArea(), "12345");
    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/n/1.jpg"});
    m_server.release("/never.jpg");
}

TEST_F(ItemPageEngineTest, pageThatAlertsWithoutEnd_showsNoBoxAndIsCaptured)
{
    m_server.serve("/alerts.htm", ItemPage("<script>for (var i = 0; i < 50; ++i) alert(i); confirm('?'); prompt('?');"
                                           "setInterval(function () { alert('again'); }, 5);</script>"
                                           "<div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/a/1.jpg\"></div>"
                                           "<div id=\"reviews\"></div>"));

    parse("/alerts.htm");

    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/a/1.jpg"});
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(ItemPageEngineTest, pageThatOpensWindowsWithoutEnd_isCaptured)
{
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
    m_server.serve("/plain.htm", ItemPage("<p style=\"height: 3000px\">top</p><p id=\"end\">end</p>"));
    parse("/plain.htm");

    // Once as a jump, once more to the very address the pane shows.
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        m_boxes.forgetAnswered();

        parse("/plain.htm#end");

        EXPECT_EQ(paneAddress(), QUrl(QString::fromStdString(m_server.url("/plain.htm#end"))));
        ASSERT_EQ(shownBoxes().size(), 1u);
        EXPECT_EQ(shownBoxes()[0].text, QString::fromUtf8(EndMessage));
    }
}

TEST_F(ItemPageEngineTest, addressWithoutScheme_opensAsHttp)
{
    m_server.serve("/item.htm", ItemPage("<div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/h/1.jpg\"></div>"
                                         "<div id=\"reviews\"></div>"));

    parseAddress(QStringLiteral("  127.0.0.1:%1/item.htm ").arg(m_server.port()));

    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/h/1.jpg"});
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(ItemPageEngineTest, refusedConnectionAndMissingPage_giveAnErrorBoxNamingTheAddress)
{
    m_server.serve("/missing.htm", CannedResponse::withStatus(404));
    for (const QString& address :
         {QStringLiteral("http://127.0.0.1:1/item.htm"), QString::fromStdString(m_server.url("/missing.htm"))}) {
        SCOPED_TRACE(address.toStdString());
        m_boxes.forgetAnswered();

        parseAddress(address);

        expectOneErrorBoxWith(address);
        EXPECT_EQ(codeArea(), "12345");
    }
}

TEST_F(ItemPageEngineTest, engineCrashAddresses_asItemAddressOrListEntry_openNothing_andTheProgramLivesOn)
{
    m_server.serve("/item.htm", ItemPage("<div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/g/1.jpg\"></div>"
                                         "<div id=\"reviews\"></div>"));
    parse("/item.htm");
    const QUrl shown = paneAddress();
    setSourceList("chrome://gpucrash\r\nchrome://inducebrowsercrashforrealz\r\n");
    click("confirmChangesButton");
    auto* list = find<PictureListView>("pictureList");
    for (int row = 0; row < 2; ++row) {
        list->setCurrentIndex(list->model()->index(row, 0));
        m_window->previewEntry();
    }

    for (const char* address : {"chrome://gpucrash", "chrome://inducebrowsercrashforrealz"}) {
        m_boxes.forgetAnswered();
        parseAddress(QString::fromLatin1(address));
        expectOneErrorBoxWith(QString::fromUtf8(RefusedAddressUtf8.data()));
    }

    EXPECT_EQ(paneAddress(), shown);
    m_boxes.forgetAnswered();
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
    onceRequested("/never.jpg", [&] {
        ::kill(static_cast<pid_t>(m_enginePane->findChild<QWebEngineView*>()->page()->renderProcessPid()), SIGKILL);
    });

    parse("/stuck.htm");

    expectOneErrorBoxWith(QString::fromUtf8(RendererEndedUtf8.data()));
    EXPECT_EQ(codeArea(), "12345");
    m_server.release("/never.jpg");
    m_boxes.forgetAnswered();
    parse("/item.htm");
    EXPECT_EQ(pictureEntries(), std::vector<std::string>{"http://img.alicdn.com/r/1.jpg"});
    EXPECT_TRUE(shownBoxes().empty());
}

} // namespace
} // namespace pixtrawl::test
