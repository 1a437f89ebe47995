// pixtrawl-cli capture and package against a marketplace that walls its item page, on
// 127.0.0.1: login and slider pages named as such, cookies.txt imports kept in the
// browser profile across runs and between processes, the pace between pages, and
// saved pages.
#include "CaptureCli.h"
#include "TempFolder.h"
#include "TestHttpServer.h"
#include "WalledServer.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <vector>

using pixtrawl::test::ProcessResult;
using pixtrawl::testing::CannedResponse;
using pixtrawl::testing::TempFolder;
using pixtrawl::testing::TestHttpServer;
using pixtrawl::testing::WalledServer;
using namespace std::chrono_literals;

namespace {

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Waits until the file holds the text; false after the timeout.
// Waits until the file holds the text, woken by the folder's changes (the file is
// replaced whole, by a rename): false when the time is up first.
bool WaitForFileText(const std::filesystem::path& path, const std::string& text, std::chrono::milliseconds timeout)
{
    const auto fileHolds = [&] {
        std::ifstream file(path, std::ios::binary);
        return Holds(std::string(std::istreambuf_iterator<char>(file), {}), text);
    };
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool held = false;
    if (::inotify_add_watch(watch, path.parent_path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) >= 0) {
        while (!(held = fileHolds())) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd changes{watch, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&changes, 1, static_cast<int>(left.count())) <= 0)
                break;
            char events[4096];
            while (::read(watch, events, sizeof events) > 0) {}
        }
    }
    ::close(watch);
    return held || fileHolds();
}

class CliLoginTest : public ::testing::Test {
protected:
    ProcessResult cli(const std::vector<std::string>& args) { return cliIn(args, m_dataHome); }
    static ProcessResult cliIn(const std::vector<std::string>& args, const TempFolder& dataHome)
    {
        return pixtrawl::test::RunCaptureCli(args, dataHome.path().string());
    }

    std::string writeFile(const std::string& name, const std::string& text)
    {
        const std::string path = m_files / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // An exporter's file: its header, a comment, an HTTP-only cookie of another site,
    // an expired one, and the login.
    std::string loginCookies()
    {
        return writeFile("cookies.txt", "# Netscape HTTP Cookie File\n# exported\n\n"
                                        "#HttpOnly_.example.com\tTRUE\t/\tFALSE\t0\tsid\tx\n"
                                        "127.0.0.1\tFALSE\t/\tFALSE\t1000\told\t1\n" +
                                            m_server.cookiesTxtLine());
    }
    std::string mainLine() const { return "主图\t" + m_server.url("/m1.jpg") + "\n"; }
    std::string needsLogin() const
    {
        return "需要登录：" + m_server.itemUrl() + "（在窗口中登录一次，或用 --cookies 导入）";
    }

    WalledServer m_server;
    TempFolder m_dataHome;
    TempFolder m_files;
};

TEST_F(CliLoginTest, walledItem_namesTheLogin_exitsOne_andTheLoginPageIsNeverReadAsTheItem)
{
    for (const char* command : {"capture", "package"}) {
        const ProcessResult result = cli({command, "--list", m_server.itemUrl()});

        EXPECT_EQ(result.exitCode, 1) << command << result.err;
        EXPECT_TRUE(Holds(result.err, needsLogin())) << result.err;
        EXPECT_EQ(result.out, "") << command;
    }
}

TEST_F(CliLoginTest, cookiesFile_givesTheWholeItem_andLaterRunsWithTheSameProfileNeedNone)
{
    const ProcessResult imported = cli({"package", "--list", "--cookies", loginCookies(), m_server.itemUrl()});
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_TRUE(Holds(imported.out, mainLine())) << imported.out;
    EXPECT_TRUE(Holds(imported.out, "详情\t" + m_server.url("/d1.jpg"))) << imported.out;
    EXPECT_TRUE(Holds(imported.err, "跳过了 1 个已过期的 Cookie")) << imported.err;

    const ProcessResult later = cli({"package", "--list", m_server.itemUrl()});
    EXPECT_EQ(later.exitCode, 0) << later.err;
    EXPECT_TRUE(Holds(later.out, mainLine())) << later.out;

    // Another profile knows nothing of it.
    const TempFolder otherHome;
    const ProcessResult elsewhere = cliIn({"package", "--list", m_server.itemUrl()}, otherHome);
    EXPECT_EQ(elsewhere.exitCode, 1);
    EXPECT_TRUE(Holds(elsewhere.err, needsLogin())) << elsewhere.err;
}

TEST_F(CliLoginTest, loginThroughTheFormIsKeptForTheNextRun)
{
    // What the login form sends: its answer sets the cookie for a month and leads back
    // to the item, which this run already gets.
    const ProcessResult login = cli({"capture", "--list", m_server.url("/login/submit?id=seller&pw=secret")});
    ASSERT_EQ(m_server.loginCount(), 1);
    EXPECT_EQ(login.exitCode, 0) << login.err;

    const ProcessResult next = cli({"capture", m_server.itemUrl()});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_TRUE(Holds(next.out, m_server.url("/d1.jpg"))) << next.out;
    EXPECT_EQ(m_server.loginCount(), 1);

    // The logins stay the user's own, whatever the umask: the profile folder is closed
    // to others and the cookie snapshot was never readable by them.
    namespace fs = std::filesystem;
    const fs::path profile = m_dataHome.path() / "pixtrawl" / "browser";
    EXPECT_EQ(fs::status(profile).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(profile / "pixtrawl-cookies.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(CliLoginTest, sliderOverTheItemAddress_needsVerification_butAScriptThatOnlyNamesOneDoesNot)
{
    const ProcessResult slider = cli({"package", "--list", m_server.sliderUrl()});
    EXPECT_EQ(slider.exitCode, 1);
    EXPECT_TRUE(Holds(slider.err, "需要验证：" + m_server.sliderUrl() + "（在窗口中打开它完成验证）")) << slider.err;

    const ProcessResult decoy = cli({"package", "--list", m_server.decoyUrl()});
    EXPECT_EQ(decoy.exitCode, 0) << decoy.err;
    EXPECT_TRUE(Holds(decoy.out, mainLine())) << decoy.out;
}

TEST_F(CliLoginTest, badCookiesLine_isNamedByItsNumber_beforeAnyPageOpens)
{
    const std::string file = writeFile("bad.txt", "# Netscape HTTP Cookie File\n" + m_server.cookiesTxtLine() +
                                                      "127.0.0.1 FALSE / FALSE 0 a b\n");

    const ProcessResult result = cli({"capture", "--cookies", file, m_server.itemUrl()});

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(Holds(result.err, "第 3 行")) << result.err;
    EXPECT_EQ(m_server.http().totalRequestCount(), 0);
}

TEST_F(CliLoginTest, twoProcessesAtOnce_theSecondGetsTheFirstsLogins_andItsOwnAreKept)
{
    TestHttpServer& http = m_server.http();
    http.serve("/held.htm", CannedResponse::withBody("<html><body>held</body></html>"));
    const auto whileAnotherHoldsTheProfile = [&](const std::function<void()>& run) {
        http.hold("/held.htm");
        auto holder = std::async(std::launch::async, [&] { return cli({"capture", m_server.url("/held.htm")}); });
        ASSERT_TRUE(http.waitForRequest("/held.htm", 60s));
        run();
        http.release("/held.htm");
        holder.get();
    };

    // The second process imports the login while the first holds the profile.
    whileAnotherHoldsTheProfile([&] {
        const ProcessResult second = cli({"package", "--list", "--cookies", loginCookies(), m_server.itemUrl()});
        EXPECT_EQ(second.exitCode, 0) << second.err;
        EXPECT_TRUE(Holds(second.out, mainLine())) << second.out;
    });
    // The login was not lost with the second process.
    const ProcessResult alone = cli({"package", "--list", m_server.itemUrl()});
    EXPECT_EQ(alone.exitCode, 0) << alone.err;
    // And a process beside the holder reads the holder's logins.
    whileAnotherHoldsTheProfile([&] {
        const ProcessResult beside = cli({"package", "--list", m_server.itemUrl()});
        EXPECT_EQ(beside.exitCode, 0) << beside.err;
        EXPECT_TRUE(Holds(beside.out, mainLine())) << beside.out;
    });
}

TEST_F(CliLoginTest, loginMadeByTheHolderDuringAnotherRun_reachesThatRunsNextPage_andIsNotUndoneByIt)
{
    TestHttpServer& http = m_server.http();
    for (const char* path : {"/held.htm", "/held-again.htm", "/gate.htm"}) {
        http.serve(path, CannedResponse::withBody("<html><body>held</body></html>"));
        http.hold(path);
    }
    // The holder logs in between two pages it is held on, as a window would.
    auto holder = std::async(std::launch::async, [&] {
        return cli({"capture", m_server.url("/held.htm"), m_server.url("/login/submit?id=seller&pw=secret"),
                    m_server.url("/held-again.htm")});
    });
    ASSERT_TRUE(http.waitForRequest("/held.htm", 60s));
    // The other run meets the wall and the login page's visitor cookie, then waits.
    auto beside = std::async(std::launch::async, [&] {
        return cli({"package", "--list", m_server.itemUrl(), m_server.url("/gate.htm"), m_server.itemUrl()});
    });
    ASSERT_TRUE(http.waitForRequest("/gate.htm", 60s));
    http.release("/held.htm");
    const std::filesystem::path snapshot = m_dataHome.path() / "pixtrawl/browser/pixtrawl-cookies.txt";
    ASSERT_TRUE(WaitForFileText(snapshot, std::string(WalledServer::LoginCookie) + "\tok", 60s))
        << "the holder's snapshot: "
        << std::string(std::istreambuf_iterator<char>(std::ifstream(snapshot, std::ios::binary).rdbuf()), {});
    http.release("/gate.htm");
    const ProcessResult besideResult = beside.get();
    http.release("/held-again.htm");
    holder.get();

    EXPECT_TRUE(Holds(besideResult.err, needsLogin())) << besideResult.err;
    EXPECT_TRUE(Holds(besideResult.out, mainLine())) << besideResult.out << besideResult.err;
    // The visitor cookie it was given before the login did not replace the login.
    const ProcessResult alone = cli({"package", "--list", m_server.itemUrl()});
    EXPECT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_EQ(m_server.loginCount(), 1);
}

TEST_F(CliLoginTest, aValueLeftForTheHolderBeforeItsLogin_neverReplacesTheLogin_butANewCookieIsTaken)
{
    ASSERT_EQ(cli({"package", "--list", "--cookies", loginCookies(), m_server.itemUrl()}).exitCode, 0);
    // What a run beside the holder left before it saw the login: the login page's visitor
    // value, where the holder's snapshot had no login yet, and a cookie of its own.
    const std::filesystem::path box = m_dataHome.path() / "pixtrawl/browser/pixtrawl-imports";
    std::string visitor = m_server.cookiesTxtLine();
    visitor.replace(visitor.find("\tok"), 3, std::string("\t") + WalledServer::VisitorValue);
    std::ofstream(box / "99999-1.txt", std::ios::binary) << "# Netscape HTTP Cookie File\n"
                                                         << visitor << "127.0.0.1\tFALSE\t/\tFALSE\t0\tbeside\t1\n";
    std::ofstream(box / "99999-1.was", std::ios::binary) << "# Netscape HTTP Cookie File\n";

    const ProcessResult next = cli({"package", "--list", m_server.itemUrl()});

    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_TRUE(Holds(next.out, mainLine())) << next.out;
    std::ifstream snapshot(m_dataHome.path() / "pixtrawl/browser/pixtrawl-cookies.txt", std::ios::binary);
    const std::string kept(std::istreambuf_iterator<char>(snapshot), {});
    EXPECT_TRUE(Holds(kept, "\tbeside\t1")) << kept;
    EXPECT_FALSE(std::filesystem::exists(box / "99999-1.txt"));
    EXPECT_FALSE(std::filesystem::exists(box / "99999-1.was"));
}

TEST_F(CliLoginTest, pause_keepsThePageLoadsOfOneRunApart)
{
    TestHttpServer http;
    std::mutex guard;
    std::vector<std::chrono::steady_clock::time_point> loads;
    http.serveRequests([&](std::string_view path, std::string_view) -> std::optional<CannedResponse> {
        if (!path.starts_with("/p"))
            return std::nullopt;
        const std::lock_guard lock(guard);
        loads.push_back(std::chrono::steady_clock::now());
        return CannedResponse::withBody("<html><body>page</body></html>");
    });

    cli({"capture", "--pause", "1.5", http.url("/p1.htm"), http.url("/p2.htm"), http.url("/p3.htm")});

    ASSERT_EQ(loads.size(), 3u);
    EXPECT_GE(loads[1] - loads[0], 1500ms);
    EXPECT_GE(loads[2] - loads[1], 1500ms);
}

TEST_F(CliLoginTest, savedPage_givesTheWholeItem_withTheDescriptionBehindItsAddressFetched)
{
    TestHttpServer& http = m_server.http();
    CannedResponse description =
        CannedResponse::withBody("var desc='<p><img src=\"" + m_server.url("/d2.jpg") + "\"></p>';");
    description.headers.emplace_back("Content-Type", "application/javascript");
    http.serve("/desc.js", description);
    std::string markup = m_server.itemMarkup();
    markup.replace(markup.find("<div id=\"J_DivItemDesc\">"), std::string::npos,
                   "<script>var g_config = {api: {descUrl: \"" + m_server.url("/desc.js") +
                       "\"}};</script>"
                       "</body></html>");
    const std::string page =
        writeFile("item.html", "<!-- saved from url=(0040)https://item.taobao.com/item.htm?id=777 -->\n" + markup);

    const ProcessResult result = cli({"package", "--list", "--file", page});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(Holds(result.out, mainLine())) << result.out;
    EXPECT_TRUE(Holds(result.out, "颜色分类\t" + m_server.url("/red.jpg") + "\t红色")) << result.out;
    EXPECT_TRUE(Holds(result.out, "详情\t" + m_server.url("/d2.jpg"))) << result.out;
    // Nothing of the item was opened in the browser.
    EXPECT_EQ(m_server.itemCount(), 0);
}

} // namespace
