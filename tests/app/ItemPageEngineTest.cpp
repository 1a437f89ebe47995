// The parse command in the item-page mode on the real browser engine, against item
// pages served from 127.0.0.1. All cases run in one process, so the engine starts once.
#include "WindowTest.h"

#include "ProgressBar.h"
#include "TestHttpServer.h"
#include "capture/WebEnginePane.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

#include <unistd.h>

namespace pixtrawl::test {
namespace {

using pixtrawl::testing::CannedResponse;
using pixtrawl::testing::TestHttpServer;

constexpr int PageTimeoutMs = 30000;

CannedResponse Served(std::string markup, const char* type = "text/html; charset=utf-8")
{
    CannedResponse response = CannedResponse::Body(std::move(markup));
    response.headers.emplace_back("Content-Type", type);
    return response;
}

// A page whose markup the engine gives back exactly as served.
CannedResponse ItemPage(const std::string& body) { return Served("<html><head></head><body>" + body + "</body></html>"); }

const std::string Gbk(std::string_view utf8) { return CodePage::ForName("GBK").FromUtf8(utf8); }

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
        CreateOn(new WebEnginePane);
        Start();
        Click("rb3");
    }

    // The code area gets a known text first, so the progress bar's maximum is known.
    void Parse(const std::string& path, std::string_view codeArea = "12345")
    {
        SetCodeArea(codeArea);
        Find<QLineEdit>("edt1")->setText(QString::fromStdString(m_server.Url(path)));
        Click("btn2");
    }

    ProgressBar* Progress() const { return Find<ProgressBar>("pb1"); }

    // Runs the work once the page has been asked for, that is, inside the wait of the
    // parse that opens it.
    void OnceRequested(const std::string& path, std::function<void()> work)
    {
        m_watch.setInterval(5);
        QObject::connect(&m_watch, &QTimer::timeout, &m_watch, [this, path, work = std::move(work)] {
            if (m_server.RequestCount(path) == 0)
                return;
            m_watch.stop();
            work();
        });
        m_watch.start();
    }

    TestHttpServer m_server;
    QTimer m_watch;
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
         ItemPage("<div id=\"J_DivItemDesc\"><div id=\"reviews\"></div></div>"), "", {}},
        {"two description blocks",
         ItemPage("<div id=\"J_DivItemDesc\">one</div><div id=\"J_DivItemDesc\">two</div><div id=\"reviews\"></div>"),
         "one</div><div id=\"J_DivItemDesc\">two</div>", {}},
        {"start without end", ItemPage("<div id=\"J_DivItemDesc\">x</div>"), "", {}},
        // Bytes 19 to b - 1 of "<html><head></head><body>ABC<div id=...".
        {"end without start", ItemPage("ABC<div id=\"reviews\"></div>"), "><body>ABC", {}},
        {"end before start",
         ItemPage("<div id=\"reviews\"></div><div id=\"J_DivItemDesc\">x</div><div id=\"reviews\"></div>"), "", {}},
        // The script's own text must not hold the markers, so it puts them together.
        {"description put in by script after load",
         ItemPage("<script>addEventListener('load', function () { document.body.insertAdjacentHTML('beforeend', "
                  "'<div id=\"J_Div' + 'ItemDesc\"><img src=\"//img.alicdn.com/c/3.gif\"></div><' + "
                  "'div id=\"reviews\"></div>'); });</script>"),
         "<img src=\"//img.alicdn.com/c/3.gif\"></div>", {"http://img.alicdn.com/c/3.gif"}},
        {"characters outside the code page",
         ItemPage("<div id=\"J_DivItemDesc\">中文กข</div><div id=\"reviews\"></div>"), Gbk("中文") + "?\?</div>", {}},
        {"document without a body",
         Served("<svg xmlns=\"http://www.w3.org/2000/svg\"><text>J_DivItemDesc</text></svg>", "image/svg+xml"),
         "12345", {}, true},
    };
    int page = 0;
    for (const PageCase& item : cases) {
        SCOPED_TRACE(item.name);
        const std::string path = "/item" + std::to_string(page++) + ".htm";
        m_server.Serve(path, item.page);
        m_boxes.ForgetAnswered();

        Parse(path);

        EXPECT_EQ(CodeArea(), item.codeArea);
        EXPECT_EQ(ImageEntries(), item.pictures);
        if (item.errorBox) {
            ASSERT_EQ(ShownBoxes().size(), 1u);
            EXPECT_EQ(ShownBoxes()[0].icon, QMessageBox::Critical);
            continue;
        }
        EXPECT_EQ(SourceList(), SourceListOf(item.pictures));
        EXPECT_EQ(Progress()->maximum(), 5);
        EXPECT_EQ(Progress()->value(), 5);
        if (item.codeArea.empty()) {
            ASSERT_EQ(ShownBoxes().size(), 1u);
            EXPECT_EQ(ShownBoxes()[0].text, QString::fromUtf8(EndMessage));
        } else {
            EXPECT_TRUE(ShownBoxes().empty());
        }
    }
}

TEST_F(ItemPageEngineTest, parseAgainWhileASlowPageLoads_bothEndWithThePageOfTheSecond)
{
    m_server.Serve("/slow.htm", ItemPage("<div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/s/1.jpg\">"
                                         "<div id=\"reviews\"></div>"));
    m_server.Hold("/slow.htm");
    m_server.Serve("/quick.htm", ItemPage("<div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/q/2.jpg\">"
                                          "<div id=\"reviews\"></div>"));
    const std::string quickDescription = "<img src=\"//img.alicdn.com/q/2.jpg\">";

    // The second parse runs inside the first one's wait, to its end, before the slow
    // page is let go.
    std::optional<std::string> codeAreaOfTheSecond;
    OnceRequested("/slow.htm", [&] {
        Parse("/quick.htm", "");
        codeAreaOfTheSecond = CodeArea();
        m_server.Release("/slow.htm");
    });

    Parse("/slow.htm", "123");

    ASSERT_TRUE(codeAreaOfTheSecond.has_value());
    EXPECT_EQ(*codeAreaOfTheSecond, quickDescription);
    EXPECT_EQ(CodeArea(), quickDescription);
    EXPECT_EQ(ImageEntries(), std::vector<std::string>{"http://img.alicdn.com/q/2.jpg"});
    // The first parse measured the code area as the second left it.
    EXPECT_EQ(Progress()->maximum(), static_cast<int>(quickDescription.size()));
    EXPECT_EQ(Progress()->value(), Progress()->maximum());
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(ItemPageEngineTest, scriptAddressParsedWhileAPageLoads_endsBothParsesWithoutWaitingForThatPage)
{
    m_server.Serve("/never.htm", ItemPage("never"));
    m_server.Hold("/never.htm");

    bool secondEnded = false;
    OnceRequested("/never.htm", [&] {
        Find<QLineEdit>("edt1")->setText(QStringLiteral("javascript:void(0)"));
        Click("btn2");
        secondEnded = true;
    });

    // The page is never let go: the first parse ends only if the second one's
    // Navigate ends its wait.
    Parse("/never.htm");

    EXPECT_TRUE(secondEnded);
    for (const MessageBoxSeam::Box& box : ShownBoxes())
        EXPECT_NE(box.icon, QMessageBox::Critical) << box.text.toStdString();
}

} // namespace
} // namespace pixtrawl::test
