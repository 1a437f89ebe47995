// The window in front of a marketplace that walls its item page (on 127.0.0.1), on the
// real browser engine and the persistent profile in a folder of the test's own: the
// login page handed to the person and the parse going on once the login is done in the
// pane, the stop and the limit of that wait, saved pages opened and dropped, and the
// 文件 menu's login entries. All cases run in one process on one profile, in order.
#include "WindowTest.h"

#include "window/MainMenus.h"
#include "flows/ParseController.h"
#include "widgets/StatusPanels.h"
#include "TempFolder.h"
#include "WalledServer.h"
#include "capture/BrowserProfile.h"
#include "capture/WebEnginePane.h"

#include <QAction>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <fstream>

#include <unistd.h>

namespace pixtrawl::test {
namespace {

using pixtrawl::testing::TempFolder;
using pixtrawl::testing::WalledServer;

// Shown both in the wall notice and at the start of the status message while the parse waits for a
// login.
const QString LoginPrompt = QString::fromUtf8("请在右侧页面登录，登录后自动继续");

// Each case gets a new window, server and file folder, while the browser profile and its folder
// live for the whole suite. A login made in one case is therefore still there in the next.
class LoginWindowTest : public WindowTest {
protected:
    static void SetUpTestSuite()
    {
        // The engine's sandbox refuses to run as root; the tests run as root on CI.
        if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // One folder for the suite; the profile keeps its data in the browser subfolder inside it.
        s_folder = new TempFolder;
        s_profile = new BrowserProfile(QString::fromStdString(s_folder->path().string() + "/browser"));
    }
    static void TearDownTestSuite()
    {
        // The profile, whose data lies inside the folder, is deleted before the folder.
        delete s_profile;
        delete s_folder;
    }

    void SetUp() override
    {
        WindowTest::SetUp();
        // The pane runs on the shared profile's engine profile and is handed to the window through
        // createOn.
        m_enginePane = new WebEnginePane(nullptr, s_profile->engineProfile());
        WindowEnvironment environment = testEnvironment();
        environment.captureLimits.pageLimit = std::chrono::seconds(20);
        environment.captureLimits.descriptionLimit = std::chrono::milliseconds(0);
        // Polling the wall every 50 ms keeps the waits in these cases short, while a page may take
        // up to 20 s.
        environment.captureLimits.wallPoll = std::chrono::milliseconds(50);
        createOn(m_enginePane, environment);
        // The profile is set as the window's login store before start.
        m_window->setLoginStore(s_profile);
        start();
        // Item-page mode makes the address box the parse's input.
        click("itemPageModeButton");
    }

    // Enter in the address box; returns once the parse waits at the wall (or has ended).
    void openItem(const std::string& address)
    {
        auto* box = find<QLineEdit>("itemAddressBox");
        box->setText(QString::fromStdString(address));
        // Return in the box starts the parse.
        QTest::keyClick(box, Qt::Key_Return);
    }

    // The first QWebEngineView found under the pane.
    QWebEnginePage* page() const { return m_enginePane->findChild<QWebEngineView*>()->page(); }
    QString statusMessage() const { return m_window->statusBar()->currentMessage(); }
    QString loginState() const { return find<QLabel>("loginState")->text(); }

    std::string writeFile(const std::string& name, const std::string& text) const
    {
        // Written in binary mode so the text lands byte for byte; the full path is returned for
        // the open action or the drop.
        const std::string path = m_files / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    static TempFolder* s_folder;
    static BrowserProfile* s_profile;
    // A new server for each case, so its login and item counts start from zero each time.
    WalledServer m_server;
    TempFolder m_files;
    WebEnginePane* m_enginePane = nullptr;
};

TempFolder* LoginWindowTest::s_folder = nullptr;
BrowserProfile* LoginWindowTest::s_profile = nullptr;

TEST_F(LoginWindowTest, a_stopDuringTheWaitAtTheLoginPage_endsItAndKeepsWhatTheWindowHeld)
{
    // Puts known text in the code area to show that the stop leaves it as it was.
    setCodeArea("kept");
    openItem(m_server.itemUrl());
    ASSERT_TRUE(waitForParseState(ParseController::State::WaitingAtWall));
    EXPECT_TRUE(find<QLabel>("wallNotice")->isVisible());

    // During the wait the parse button stops it; its caption at that point is checked in case c.
    click("parseButton");

    // Checked right after the click, with no event loop run in between, so the stop must take
    // effect at once.
    EXPECT_EQ(parser().state(), ParseController::State::Idle);
    EXPECT_FALSE(find<QLabel>("wallNotice")->isVisible());
    EXPECT_EQ(codeArea(), "kept");
    EXPECT_FALSE(parser().item().has_value());
}

TEST_F(LoginWindowTest, b_waitAtTheLoginPage_endsAtItsLimitWithAClearMessage)
{
    CaptureSettings limits = parser().captureSettings();
    // A 300 ms wall limit makes the timeout come quickly.
    limits.wallLimit = std::chrono::milliseconds(300);
    setCaptureLimits(limits);

    openItem(m_server.itemUrl());
    ASSERT_TRUE(waitForParseState(ParseController::State::WaitingAtWall));
    // The parse ends on its own once the limit passes.
    waitForParse();

    ASSERT_EQ(shownBoxes().size(), 1u);
    // The single message box must name the timeout and the item's address.
    EXPECT_TRUE(shownBoxes()[0].text.contains(QString::fromUtf8("等待登录超时")) &&
                shownBoxes()[0].text.contains(QString::fromStdString(m_server.itemUrl())))
        << shownBoxes()[0].text.toStdString();
    EXPECT_FALSE(parser().item().has_value());
}

TEST_F(LoginWindowTest, c_itemBehindTheLoginWall_showsTheLoginPageAndThePrompt_andGoesOnOnceLoggedInThere)
{
    openItem(m_server.itemUrl());
    ASSERT_TRUE(waitForParseState(ParseController::State::WaitingAtWall));

    // While the parse waits, the pane shows the server's login page.
    EXPECT_EQ(page()->url().path(), QStringLiteral("/member/login.jhtml"));
    EXPECT_TRUE(find<QLabel>("wallNotice")->isVisible());
    EXPECT_EQ(find<QLabel>("wallNotice")->text(), LoginPrompt);
    EXPECT_TRUE(statusMessage().startsWith(LoginPrompt)) << statusMessage().toStdString();
    EXPECT_EQ(find<QPushButton>("parseButton")->text(), QString::fromUtf8("停止等待"));

    // The person fills the form in the pane and sends it.
    page()->runJavaScript(QStringLiteral("document.getElementById('fm-login-id').value = 'seller';"
                                         "document.getElementById('fm-login-password').value = 'secret';"
                                         "document.getElementById('login-submit').click();"));
    // Submitting the form in the page lets the parse go on by itself, and waitForParse returns
    // once it has ended.
    waitForParse();

    // Exactly one login reached the server.
    EXPECT_EQ(m_server.loginCount(), 1);
    EXPECT_FALSE(find<QLabel>("wallNotice")->isVisible());
    ASSERT_TRUE(parser().item().has_value());
    EXPECT_EQ(parser().item()->mainPictures,
              (std::vector<std::string>{m_server.url("/m1.jpg"), m_server.url("/m2.jpg")}));
    EXPECT_EQ(parser().item()->descriptionPictures, std::vector<std::string>{m_server.url("/d1.jpg")});
    // A box may be shown, but none with the Critical icon.
    EXPECT_TRUE(shownBoxes().empty() || shownBoxes()[0].icon != QMessageBox::Critical);
}

TEST_F(LoginWindowTest, d_theLoginStaysForTheNextParse)
{
    // Counted before the parse, so that any new login it needed would show as a change.
    const int logins = m_server.loginCount();
    openItem(m_server.itemUrl());
    waitForParse();

    ASSERT_TRUE(parser().item().has_value());
    EXPECT_EQ(parser().item()->descriptionPictures, std::vector<std::string>{m_server.url("/d1.jpg")});
    // No new login: the cookie kept in the suite's profile still passes the wall.
    EXPECT_EQ(m_server.loginCount(), logins);
}

TEST_F(LoginWindowTest, e_savedPage_openedFromTheMenuOrDropped_givesTheWholeItem)
{
    // The leading saved-from comment carries the page's address, which must end up in the address
    // box.
    const std::string path = writeFile(
        "item.html", "<!-- saved from url=(0040)https://item.taobao.com/item.htm?id=777 -->\n" + m_server.itemMarkup());
    // Runs the menu path first, then the drop, on the same file.
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped" : "menu");
        // Switching to custom mode first shows that opening the page itself switches to item-page
        // mode.
        click("customModeButton");
        if (dropped) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
            // Onto the code area, where most drops land.
            QWidget* target = find<QPlainTextEdit>("codeArea")->viewport();
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            // The drop is only sent after the enter was accepted, as a real drag would require.
            EXPECT_TRUE(enter.isAccepted());
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
        } else {
            // The next file asked for by the open action is this path.
            m_desktop.setNextFile(QString::fromStdString(path));
            find<QAction>("openSavedPage")->trigger();
        }
        waitForParse();

        EXPECT_TRUE(shownBoxes().empty());
        EXPECT_EQ(m_window->mode(), ExtractionMode::ItemPage);
        EXPECT_EQ(find<QLineEdit>("itemAddressBox")->text(), QStringLiteral("https://item.taobao.com/item.htm?id=777"));
        ASSERT_TRUE(parser().item().has_value());
        EXPECT_EQ(parser().item()->colourPictures.size(), 1u);
        EXPECT_EQ(parser().item()->descriptionPictures, std::vector<std::string>{m_server.url("/d1.jpg")});
        // The server never served the item page, so everything came from the file.
        EXPECT_EQ(m_server.itemCount(), 0);
    }
}

TEST_F(LoginWindowTest, f_importedLoginShowsInTheStatusBar_andIsClearedOnlyOnceTheUserAgrees)
{
    // Starts logged out.
    EXPECT_EQ(loginState(), QString::fromUtf8("未登录"));
    // The file holds cookies for two sites, one of them with the Netscape format's HttpOnly
    // prefix, plus the server's own login line.
    m_desktop.setNextFile(QString::fromStdString(
        writeFile("cookies.txt", "# Netscape HTTP Cookie File\n.taobao.com\tTRUE\t/\tFALSE\t0\ttracknick\tseller\n"
                                 "#HttpOnly_.1688.com\tTRUE\t/\tFALSE\t0\t__cn_logon__\ttrue\n" +
                                     m_server.cookiesTxtLine())));
    find<QAction>("importCookies")->trigger();
    // The state text changes only after the cookie store takes the import, so it is polled for up
    // to 20 s.
    ASSERT_TRUE(QTest::qWaitFor([this] { return loginState() == QString::fromUtf8("已登录：淘宝、1688"); }, 20000))
        << loginState().toStdString();

    // Refusing the question must leave the logins in place.
    m_boxes.setNextAnswer(QMessageBox::No);
    find<QAction>("clearLogins")->trigger();
    EXPECT_EQ(loginState(), QString::fromUtf8("已登录：淘宝、1688"));
    ASSERT_FALSE(shownBoxes().empty());
    // The question offered Yes and No.
    EXPECT_EQ(shownBoxes().back().buttons, QMessageBox::Yes | QMessageBox::No);

    bool loginGone = false;
    // Watches the cookie store for removal of the server's login cookie; with the window as
    // context, the connection ends when the window does.
    QObject::connect(s_profile->engineProfile()->cookieStore(), &QWebEngineCookieStore::cookieRemoved, m_window.get(),
                     [&loginGone](const QNetworkCookie& cookie) {
                         loginGone = loginGone || cookie.name() == WalledServer::LoginCookie;
                     });
    m_boxes.setNextAnswer(QMessageBox::Yes);
    find<QAction>("clearLogins")->trigger();
    // The state text changes at once, while the cookie removal arrives later and is waited for
    // below.
    EXPECT_EQ(loginState(), QString::fromUtf8("未登录"));
    ASSERT_TRUE(QTest::qWaitFor([&loginGone] { return loginGone; }, 20000));
    // The item's login went with them.
    const int items = m_server.itemCount();
    openItem(m_server.itemUrl());
    // Without the cookie the parse stops at the wall again; on failure the state and the item
    // requests since then are printed.
    EXPECT_TRUE(waitForParseState(ParseController::State::WaitingAtWall))
        << static_cast<int>(parser().state()) << " " << m_server.itemCount() - items;
}

} // namespace
} // namespace pixtrawl::test
