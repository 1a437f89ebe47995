// pixtrawl-cli capture and package, run as other tools run them, against item pages
// served from 127.0.0.1; and the commands that must not load the browser engine.
#include "TempFolder.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "WalledServer.h"
#include "CaptureCli.h"
#include "tests/support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

using pixtrawl::test::ProcessResult;
using pixtrawl::testing::CannedResponse;
using pixtrawl::testing::TestHttpServer;

namespace {

// The browser profile of this test's own, never the user's.
std::string DataHome()
{
    // A function-local static, so it is made on the first call and every test in this binary
    // shares one browser profile folder. Running the engine from a fresh profile per test is
    // avoided, and the user's own data home is never touched.
    static const pixtrawl::testing::TempFolder dataHome;
    return dataHome.path().string();
}

// Used where a test calls RunProcess directly, as the queue tests do to feed standard input. That
// path bypasses RunCaptureCli, so those callers must pass their own --pause.
std::map<std::string, std::string> CliEnvironment() { return pixtrawl::test::CaptureCliEnvironment(DataHome()); }

// Goes through RunCaptureCli, which slips "--pause 0.01" in after "capture" or "package" unless
// the arguments already hold "--pause". No standard input is given.
ProcessResult Cli(const std::vector<std::string>& args) { return pixtrawl::test::RunCaptureCli(args, DataHome()); }

// Wraps the markup in a minimal document. The UTF-8 content type lets the Chinese placeholder
// texts and option names in later bodies decode as written.
CannedResponse ItemPage(const std::string& body)
{
    CannedResponse response = CannedResponse::withBody("<html><head></head><body>" + body + "</body></html>");
    response.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
    return response;
}

std::string Described(const std::string& picture)
{
    return "<div id=\"J_DivItemDesc\"><img src=\"//img.alicdn.com/" + picture + "\"></div><div id=\"reviews\"></div>";
}

// Each test gets its own server, so paths served in one test never leak into another.
class CliCaptureTest : public ::testing::Test {
protected:
    // Two described pages, one page with no description container at all, and one address that
    // answers 404.
    void SetUp() override
    {
        m_server.serve("/a.htm", ItemPage(Described("a/1.jpg")));
        m_server.serve("/b.htm", ItemPage(Described("b/2.png")));
        m_server.serve("/bare.htm", ItemPage("no description"));
        m_server.serve("/missing.htm", CannedResponse::withStatus(404));
    }

    std::string url(const std::string& path) const { return m_server.url(path); }

    TestHttpServer m_server;
};

// Capture without --list prints the description markup of each page as one line, in address order.
// Any address that gave none makes the exit code 1 and gets its own stderr line.
TEST_F(CliCaptureTest, printsEachDescriptionInTurn_andNamesTheAddressesThatGaveNone)
{
    // The failing addresses sit between the good ones, which shows capture keeps going past each
    // failure instead of stopping.
    const ProcessResult result = Cli({"capture", url("/a.htm"), url("/missing.htm"), url("/bare.htm"), url("/b.htm")});

    // Exit 1 means some address failed. Bad usage uses 2 instead, as the usage test below checks.
    EXPECT_EQ(result.exitCode, 1) << result.err;
    // Each line is the container's inner img markup followed by its closing div. The missing page
    // and the bare page add nothing to stdout.
    EXPECT_EQ(result.out,
              "<img src=\"//img.alicdn.com/a/1.jpg\"></div>\n<img src=\"//img.alicdn.com/b/2.png\"></div>\n");
    // Failure lines put a full-width colon straight after the address. The 404 page's line also
    // carries the status number, checked next.
    EXPECT_NE(result.err.find(url("/missing.htm") + "："), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("404"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(url("/bare.htm") + "："), std::string::npos) << result.err;
    // A page that was captured is never named on stderr.
    EXPECT_EQ(result.err.find(url("/a.htm")), std::string::npos) << result.err;
}

TEST_F(CliCaptureTest, list_printsThePictureListOfEachPage_addressWithoutSchemeOpensAsHttp)
{
    const ProcessResult result =
        Cli({"capture", "--list", url("/a.htm"), "127.0.0.1:" + std::to_string(m_server.port()) + "/b.htm"});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    // --list prints absolute picture addresses. The protocol-relative src takes the http scheme of
    // the page it came from.
    EXPECT_EQ(result.out, "http://img.alicdn.com/a/1.jpg\nhttp://img.alicdn.com/b/2.png\n");
    // On full success stderr stays empty, not merely free of errors.
    EXPECT_EQ(result.err, "");
}

// A 1688-style offer keeps its description behind detailUrl inside window.context. Of the
// description's pictures, only those on cbu01.alicdn.com are listed; the img.alicdn.com one is
// dropped. The next address, an ordinary item, keeps its img.alicdn.com picture.
TEST_F(CliCaptureTest, list_keepsA1688OffersOwnPictureServer_andTaobaosForTheItemAfterIt)
{
    // The page's script evaluates to the context object. Its detailUrl points back at this test
    // server, so the description is fetched from here too.
    m_server.serve("/offer/3.html",
                   ItemPage("<script>window.context=(function(b,d){return d}(window.contextPath,{\"result\":{\"data\":{"
                            "\"gallery\":{\"fields\":{\"offerImgList\":[\"//cbu01.alicdn.com/img/ibank/m.jpg\"]}},"
                            "\"description\":{\"fields\":{\"detailUrl\":\"" +
                            url("/1688offer/icoss3") + "\"}}}}}));</script>"));
    // In C++, \\\" becomes \" in the served script, so the quotes inside the JavaScript string
    // stay escaped.
    CannedResponse description = CannedResponse::withBody(
        "var offer_details={\"content\":\"<img src=\\\"//cbu01.alicdn.com/img/ibank/d1.jpg\\\">"
        "<img src=\\\"//img.alicdn.com/x/taobao.jpg\\\"><img src=\\\"//cbu01.alicdn.com/img/ibank/d2.png\\\">\"};");
    description.headers.emplace_back("Content-Type", "application/javascript");
    m_server.serve("/1688offer/icoss3", description);

    const ProcessResult result = Cli({"capture", "--list", url("/offer/3.html"), url("/a.htm")});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The gallery's m.jpg is not listed: capture reads only description pictures. The taobao
    // picture inside the offer's description is skipped too, while a.htm's img.alicdn.com picture
    // still follows.
    EXPECT_EQ(result.out, "http://cbu01.alicdn.com/img/ibank/d1.jpg\nhttp://cbu01.alicdn.com/img/ibank/d2.png\n"
                          "http://img.alicdn.com/a/1.jpg\n");
}

TEST_F(CliCaptureTest, pageThatNeverFinishes_isCapturedAsItStandsAtTheTimeout)
{
    // Requests for /never.jpg are held open, so both pages below never finish loading.
    m_server.hold("/never.jpg");
    m_server.serve("/slow-described.htm", ItemPage("<img src=\"/never.jpg\">" + Described("s/1.jpg")));
    m_server.serve("/slow-bare.htm", ItemPage("<img src=\"/never.jpg\">"));

    // With a 1-second timeout, the page is captured as it stands when time runs out. Its
    // description is already in the markup, so the described page still gives its picture.
    const ProcessResult result =
        Cli({"capture", "--timeout", "1", "--list", url("/slow-described.htm"), url("/slow-bare.htm")});

    // Only the bare page fails, because it has no description to capture.
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out, "http://img.alicdn.com/s/1.jpg\n");
    EXPECT_NE(result.err.find(url("/slow-bare.htm") + "："), std::string::npos) << result.err;
    // Frees the held request so the server can shut down. EXPECT failures are non-fatal, so this
    // line always runs.
    m_server.release("/never.jpg");
}

TEST_F(CliCaptureTest, pageWhoseScriptHangs_failsAtItsTimeout_andTheAddressesAfterItAreCaptured)
{
    // An endless script blocks the page's event loop. Its description markup is never read, even
    // though it is already in the page.
    m_server.serve("/hung.htm", ItemPage("<script>for (;;) {}</script>" + Described("h/1.jpg")));

    // A 2-second timeout bounds the hung page. The two addresses after it must still be captured
    // in order.
    const ProcessResult result =
        Cli({"capture", "--list", "--timeout", "2", url("/hung.htm"), url("/a.htm"), url("/b.htm")});

    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out, "http://img.alicdn.com/a/1.jpg\nhttp://img.alicdn.com/b/2.png\n");
    EXPECT_NE(result.err.find(url("/hung.htm") + "："), std::string::npos) << result.err;
    // The good pages that follow the hung one report no error.
    EXPECT_EQ(result.err.find(url("/a.htm")), std::string::npos) << result.err;
}

TEST_F(CliCaptureTest, pageThatOpensWindowsWithoutEnd_isCapturedWithinItsTimeout)
{
    // A window.open every millisecond floods the page with new windows. Both this page and the
    // next must still come out within the 10-second timeout, with exit 0.
    m_server.serve("/windows.htm", ItemPage("<script>setInterval(function () { window.open('x'); }, 1);</script>" +
                                            Described("w/1.jpg")));

    const ProcessResult result = Cli({"capture", "--list", "--timeout", "10", url("/windows.htm"), url("/a.htm")});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "http://img.alicdn.com/w/1.jpg\nhttp://img.alicdn.com/a/1.jpg\n");
}

TEST_F(CliCaptureTest, pageThatGoesToAnotherDuringTheDescriptionWait_givesTheDescriptionOfTheOneShown)
{
    // The page says its description is on the way, then goes to the described page.
    m_server.serve("/moving.htm",
                   ItemPage("<div id=\"J_DivItemDesc\">描述加载中</div><div id=\"reviews\"></div>"
                            "<script>addEventListener('load', function () {"
                            " setTimeout(function () { location.href = '/a.htm'; }, 100); });</script>"));

    // No --timeout here, so the default wait covers the move to /a.htm.
    const ProcessResult result = Cli({"capture", "--list", url("/moving.htm")});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The result is the picture of the page that ends up shown, not of the page first opened.
    EXPECT_EQ(result.out, "http://img.alicdn.com/a/1.jpg\n");
}

TEST_F(CliCaptureTest, descriptionThatNeverFills_isAFailureNamingTheAddress_andTheNextAddressIsCaptured)
{
    // The placeholder is never replaced, so the description never gets a picture.
    m_server.serve("/unfilled.htm", ItemPage("<div id=\"J_DivItemDesc\">描述加载中</div><div id=\"reviews\"></div>"));

    const ProcessResult result = Cli({"capture", "--list", "--timeout", "1", url("/unfilled.htm"), url("/a.htm")});

    // Exit 1 for the unfilled page alone; /a.htm after it is still captured.
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out, "http://img.alicdn.com/a/1.jpg\n");
    // The failure line gives the address, the full-width colon, then the message that the
    // description did not load pictures within the time limit.
    EXPECT_NE(result.err.find(url("/unfilled.htm") + "：宝贝描述没有在限定时间内加载出图片"), std::string::npos)
        << result.err;
}

// Bad options and refused addresses are caught before any page is loaded. In most cases a valid
// /a.htm comes first, so the check must cover every address before the first one is opened.
TEST_F(CliCaptureTest, badUsageAndRefusedAddresses_exitWith2BeforeAnyPageIsOpened)
{
    // The cases are: no address; a zero, non-numeric or missing timeout; an unknown option; an
    // unknown codepage; the chrome, file and javascript schemes; an http address with no host; and
    // an unclosed IPv6 bracket.
    const std::vector<std::vector<std::string>> cases = {
        {"capture"},
        {"capture", "--timeout", "0", url("/a.htm")},
        {"capture", "--timeout", "soon", url("/a.htm")},
        {"capture", "--timeout"},
        {"capture", "--bogus", url("/a.htm")},
        {"capture", "--codepage", "NO-SUCH-PAGE", url("/a.htm")},
        {"capture", url("/a.htm"), "chrome://gpucrash"},
        {"capture", url("/a.htm"), "file:///etc/passwd"},
        {"capture", url("/a.htm"), "javascript:alert(1)"},
        {"capture", url("/a.htm"), "http://"},
        {"capture", url("/a.htm"), "http://[::1"},
    };
    for (const std::vector<std::string>& args : cases) {
        // On failure, prints which argument list was being run.
        SCOPED_TRACE(::testing::PrintToString(args));
        const ProcessResult result = Cli(args);
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_EQ(result.out, "");
        // Every refusal must explain itself on stderr, while stdout stays empty.
        EXPECT_NE(result.err, "");
    }
    // The server saw no request at all across every case. This proves that not even the valid
    // /a.htm was fetched.
    EXPECT_EQ(m_server.totalRequestCount(), 0);
}

// No fixture and no test environment: RunProcess runs the binary directly, so no --pause is added.
TEST(CliWithoutEngine, helpListsCapture_andTheOtherCommandsDoNotLoadTheBrowserEngine)
{
    const ProcessResult help = pixtrawl::test::RunProcess(PIXTRAWL_CLI_PATH, {"--help"});
    EXPECT_NE(help.out.find("pixtrawl-cli capture [--timeout SECONDS] [--codepage NAME] [--list] ADDRESS..."),
              std::string::npos);

    // What the program loads when it starts: none of the engine's libraries and no
    // graphics (Qt's core library carries the locale's date pattern of the day stamp).
    const ProcessResult linked = pixtrawl::test::RunProcess("/usr/bin/ldd", {PIXTRAWL_CLI_PATH});
    // ASSERT stops the test if ldd cannot run, since the checks after it would then pass on empty
    // output.
    ASSERT_EQ(linked.exitCode, 0) << linked.err;
    // libc must appear, proving the output is a real list of libraries. Without this, the absence
    // checks below would pass on empty output.
    EXPECT_NE(linked.out.find("libc.so"), std::string::npos) << linked.out;
    EXPECT_EQ(linked.out.find("WebEngine"), std::string::npos) << linked.out;
    EXPECT_EQ(linked.out.find("libQt6Gui"), std::string::npos) << linked.out;
    EXPECT_EQ(linked.out.find("libQt6Widgets"), std::string::npos) << linked.out;
}

} // namespace

namespace {

// An item page of the classic kind, all of it served from the test server.
class CliPackageTest : public ::testing::Test {
protected:
    // A classic item page: a title in data-title, two thumbnails with a _60x60q90.jpg size suffix,
    // one sale option whose picture is a CSS background, and one description picture. Only the
    // originals without the suffix are served later, so the tests show the suffix is stripped.
    void SetUp() override
    {
        m_server.serve("/item.htm",
                       ItemPage("<h3 class=\"tb-main-title\" data-title=\"测试 宝贝\">测试 宝贝</h3>"
                                "<ul id=\"J_UlThumb\"><li><img src=\"" +
                                url("/m1.jpg_60x60q90.jpg") + "\"></li><li><img src=\"" + url("/m2.jpg_60x60q90.jpg") +
                                "\"></li></ul>"
                                "<ul class=\"J_TSaleProp\"><li data-value=\"1:1\"><a style=\"background:url(" +
                                url("/red.jpg_40x40q90.jpg") +
                                ") center no-repeat;\"><span>红色</span></a></li></ul>"
                                "<div id=\"J_DivItemDesc\"><img src=\"" +
                                url("/d1.jpg") + "\"></div><div id=\"reviews\"></div>"));
        m_server.serve("/missing.htm", CannedResponse::withStatus(404));
        // The four originals, each a fake JPEG. The suffixed thumbnail addresses themselves are
        // never served.
        for (const char* path : {"/m1.jpg", "/m2.jpg", "/red.jpg", "/d1.jpg"})
            m_server.serve(path, CannedResponse::withBody(pixtrawl::testing::FakeJpeg()));
    }

    std::string url(const std::string& path) const { return m_server.url(path); }

    TestHttpServer m_server;
};

// --list prints one line per picture: the group name, a tab, then the address. Option pictures add
// a tab and the option's name. Nothing is downloaded.
TEST_F(CliPackageTest, list_printsEachGroupsAddressesAndTheOptionNames_withoutDownloading)
{
    const ProcessResult result = Cli({"package", "--list", url("/item.htm")});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    // For example, the thumbnail /m1.jpg_60x60q90.jpg lists as /m1.jpg, and the red option lists
    // as 颜色分类, its address, then 红色.
    EXPECT_EQ(result.out, "主图\t" + url("/m1.jpg") + "\n主图\t" + url("/m2.jpg") + "\n颜色分类\t" + url("/red.jpg") +
                              "\t红色\n详情\t" + url("/d1.jpg") + "\n");
    // Zero requests for an original proves --list only read the page.
    EXPECT_EQ(m_server.requestCount("/m1.jpg"), 0);
}

TEST_F(CliPackageTest, anAddressThatGaveNoItemExitsOne_andTheOthersAreStillListed)
{
    // The 404 address comes first. The item after it must still be listed, and the run exits 1.
    const ProcessResult result = Cli({"package", "--list", url("/missing.htm"), url("/item.htm")});

    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.out.find("主图\t" + url("/m1.jpg")), std::string::npos) << result.out;
    EXPECT_NE(result.err.find(url("/missing.htm") + "："), std::string::npos) << result.err;
}

// --folder saves each item into a folder named by its title. Inside are the groups' subfolders and
// a summary text file. Main and description pictures are numbered from 1; an option picture takes
// its option's name.
TEST_F(CliPackageTest, downloadsTheItemIntoItsGroupsFolders)
{
    pixtrawl::testing::TempFolder folder;

    const ProcessResult result = Cli({"package", "--folder", folder.path().string(), url("/item.htm")});

    EXPECT_EQ(result.exitCode, 0) << result.err << result.out;
    EXPECT_EQ(folder.entries(),
              (std::vector<std::string>{"测试 宝贝", "测试 宝贝/主图", "测试 宝贝/主图/1.jpg", "测试 宝贝/主图/2.jpg",
                                        "测试 宝贝/宝贝信息.txt", "测试 宝贝/详情", "测试 宝贝/详情/1.jpg",
                                        "测试 宝贝/颜色分类", "测试 宝贝/颜色分类/红色.jpg"}));
}

TEST_F(CliPackageTest, aFailedPictureExitsOneAndIsNamedByItsPath)
{
    // Re-serving /d1.jpg after SetUp makes it answer 404 for this test.
    m_server.serve("/d1.jpg", CannedResponse::withStatus(404));
    pixtrawl::testing::TempFolder folder;

    const ProcessResult result = Cli({"package", "--folder", folder.path().string(), url("/item.htm")});

    EXPECT_EQ(result.exitCode, 1) << result.err;
    // A failed picture is reported on stdout as its path relative to the folder, a tab, its
    // address, a tab, then the HTTP status.
    EXPECT_NE(result.out.find("测试 宝贝/详情/1.jpg\t" + url("/d1.jpg") + "\tHTTP 404"), std::string::npos)
        << result.out;
}

// The package command's queue from standard input, paced far below the 3 s default.
class CliPackageQueueTest : public CliPackageTest {
protected:
    // Adds a second, smaller item whose path carries the query "?id=2". It reuses m1's thumbnail,
    // whose original SetUp already serves.
    void SetUp() override
    {
        CliPackageTest::SetUp();
        const std::string second = "<h3 class=\"tb-main-title\" data-title=\"第二\">第二</h3>"
                                   "<ul id=\"J_UlThumb\"><li><img src=\"" +
                                   url("/m1.jpg_60x60q90.jpg") + "\"></li></ul>";
        // The query is part of the served path, so "?id=3" falls outside every served path and
        // fails to open.
        m_server.serve("/item.htm?id=2", ItemPage(second));
    }
    // "-" makes package read its addresses from standard input. "--to" names the base folder for
    // the day folder. The pause is passed here because RunCaptureCli is bypassed.
    ProcessResult package(const std::string& list) const
    {
        return pixtrawl::test::RunProcess(PIXTRAWL_CLI_PATH,
                                          {"package", "--pause", "0.01", "--to", m_base.path().string(), "-"}, list,
                                          CliEnvironment());
    }
    // The line of an item whose page answered 404.
    std::string notOpened(const std::string& path) const
    {
        // The expected stdout line of an item whose page answered 404. It gives the failure text
        // with the address and reason in full-width parentheses, a tab, the address, a tab, then
        // an empty folder field.
        return "失败：宝贝页面打不开：" + url(path) + "（服务器答复错误（HTTP 404））\t" + url(path) + "\t\n";
    }
    // The day folder that the queue made, the only entry of the base folder.
    std::filesystem::path dayFolder() const
    {
        // Collects every entry of the base folder. The test expects the queue to have made exactly
        // one.
        std::vector<std::filesystem::path> folders;
        for (const auto& entry : std::filesystem::directory_iterator(m_base.path()))
            folders.push_back(entry.path());
        EXPECT_EQ(folders.size(), 1u);
        // EXPECT is non-fatal, so on an empty folder this returns an empty path instead of reading
        // past the end.
        return folders.empty() ? std::filesystem::path() : folders.front();
    }

    pixtrawl::testing::TempFolder m_base;
};

TEST_F(CliPackageQueueTest, readsTheAddressesFromStandardInput_printsALinePerItem_andWritesTheList)
{
    // The input has a comment line, a line holding two addresses separated by a space, and a
    // trailing comment after an address. The second id=2 address is a repeat of the first.
    const ProcessResult result =
        package("# 今天的宝贝\n" + url("/item.htm?id=2") + "\n" + url("/missing.htm") + " " + url("/item.htm?id=2") +
                "\n" + url("/item.htm?id=3") + "  # 没有这一页\n" + url("/item.htm") + "\n");

    // Exit 1, because two items failed even though the others were done.
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const std::string day = dayFolder().string();
    // Four item lines, not five: the repeated id=2 is not packaged again. The last line names the
    // CSV list written into the day folder.
    EXPECT_EQ(result.out, "完成\t" + url("/item.htm?id=2") + "\t" + day + "/第二\n" + notOpened("/missing.htm") +
                              notOpened("/item.htm?id=3") + "完成\t" + url("/item.htm") + "\t" + day + "/测试 宝贝\n" +
                              "宝贝清单.csv：" + day + "/宝贝清单.csv\n")
        << result.err;
    EXPECT_TRUE(std::filesystem::exists(dayFolder() / "第二" / "主图" / "1.jpg"));
    const std::string list = pixtrawl::testing::ReadFile(dayFolder() / "宝贝清单.csv");
    // The list begins with the UTF-8 byte order mark, then the header row, which starts with
    // title, item id, address, folder and status.
    EXPECT_TRUE(list.starts_with("\xEF\xBB\xBF标题,宝贝ID,地址,文件夹,状态,"));
    // Five newlines means the header plus one row for each of the four distinct items.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 5) << list;
    // The id 2 comes from the address's query. The three counts after the status match the item's
    // one main picture, zero option pictures and zero description pictures.
    EXPECT_NE(list.find("第二,2," + url("/item.htm?id=2") + ",第二,完成,1,0,0,0,,"), std::string::npos) << list;
    // The classic item has no id in its address, so that field is empty. Its counts are 2 main, 1
    // option and 1 description picture.
    EXPECT_NE(list.find("测试 宝贝,," + url("/item.htm") + ",测试 宝贝,完成,2,1,1,0,,"), std::string::npos) << list;
}

TEST_F(CliPackageQueueTest, aListOfWholeItemsExitsZero_andAnEmptyOneIsBadUsage)
{
    EXPECT_EQ(package(url("/item.htm?id=2") + "\n").exitCode, 0);
    // Only a comment and a blank line: no address remains, so this is bad usage.
    const ProcessResult empty = package("# nothing\n\n");
    EXPECT_EQ(empty.exitCode, 2);
    // The message says at least one item address is needed.
    EXPECT_NE(empty.err.find("至少需要一个宝贝地址"), std::string::npos) << empty.err;
}

TEST_F(CliPackageQueueTest, aWalledItemFailsWithWhatToDo_andTheRunGoesOnToTheNext)
{
    const pixtrawl::testing::WalledServer walled;
    // The walled server's item address leads to a login wall, and its slider address to a
    // verification page. A normal item follows both.
    const ProcessResult result =
        package(walled.itemUrl() + "\n" + walled.sliderUrl() + "\n" + url("/item.htm?id=2") + "\n");

    EXPECT_EQ(result.exitCode, 1) << result.err;
    const std::string day = dayFolder().string();
    // Each walled failure line says what to do: log in once in the window or import cookies, or
    // open the address in the window to verify. The run then goes on to package id=2.
    EXPECT_EQ(result.out, "失败：需要登录：" + walled.itemUrl() + "（在窗口中登录一次，或用 --cookies 导入）\t" +
                              walled.itemUrl() + "\t\n" + "失败：需要验证：" + walled.sliderUrl() +
                              "（在窗口中打开它完成验证）\t" + walled.sliderUrl() + "\t\n" + "完成\t" +
                              url("/item.htm?id=2") + "\t" + day + "/第二\n" + "宝贝清单.csv：" + day +
                              "/宝贝清单.csv\n")
        << result.err;
    // The login page is never read as the item.
    EXPECT_EQ(walled.itemCount(), 0);
    // No folder named after the login page is made.
    EXPECT_FALSE(std::filesystem::exists(dayFolder() / "登录"));
}

TEST_F(CliPackageQueueTest, sigtermDuringAnItemsDownload_removesThePartFile_listsWhatCameAndEndsByTheSignal)
{
    // An item whose only main picture stalls on its original.
    const std::string stalled =
        "<h3 class=\"tb-main-title\" data-title=\"卡住\">卡住</h3><ul id=\"J_UlThumb\"><li><img src=\"" +
        url("/stall.jpg_60x60q90.jpg") + "\"></li></ul>";
    m_server.serve("/item.htm?id=4", ItemPage(stalled));
    // The page shows the thumbnail; the original that the download takes never arrives.
    m_server.serve("/stall.jpg_60x60q90.jpg", CannedResponse::withBody(pixtrawl::testing::FakeJpeg()));
    // The original is sent with Ending::Stall, so its download never completes and leaves a part
    // file on disk while it runs.
    m_server.serve("/stall.jpg",
                   CannedResponse::withBody(pixtrawl::testing::FakeJpeg(50'000), CannedResponse::Ending::Stall));

    // The callback gets the child's pid. It waits up to 60 s for the first request for the
    // original, then sends SIGTERM mid-download. The third address should not have started by
    // then.
    const ProcessResult result = pixtrawl::test::RunProcess(
        PIXTRAWL_CLI_PATH, {"package", "--pause", "0.01", "--to", m_base.path().string(), "-"},
        url("/item.htm?id=2") + "\n" + url("/item.htm?id=4") + "\n" + url("/item.htm") + "\n", CliEnvironment(),
        [this](int pid) {
            // Only the download asks for the original.
            EXPECT_TRUE(m_server.waitForRequestCount("/stall.jpg", 1, std::chrono::seconds(60)));
            ::kill(pid, SIGTERM);
        });

    // The process must end by the signal itself, not by an exit code.
    EXPECT_EQ(result.signal, SIGTERM) << result.out << result.err;
    // The interrupted item is reported with the stopped status.
    EXPECT_NE(result.out.find("已停止\t" + url("/item.htm?id=4")), std::string::npos) << result.out;
    const std::vector<std::string> left = pixtrawl::testing::TempFolder::entriesOf(dayFolder());
    // No entry of the day folder may still contain ".part" once the process is gone.
    EXPECT_EQ(std::count_if(left.begin(), left.end(),
                            [](const std::string& name) { return name.find(".part") != std::string::npos; }),
              0)
        << ::testing::PrintToString(left);
    const std::string list = pixtrawl::testing::ReadFile(dayFolder() / "宝贝清单.csv");
    // The list is written even when the run ends on SIGTERM. It holds the finished item and the
    // stopped one.
    EXPECT_NE(list.find(",第二,完成,"), std::string::npos) << list;
    EXPECT_NE(list.find(",卡住,已停止,"), std::string::npos) << list;
    EXPECT_EQ(list.find("测试 宝贝"), std::string::npos) << list; // never started
}

// Wraps one argument list for each parameterized case.
struct PackageUsageCase {
    std::vector<std::string> args;
};

class CliPackageUsageTest : public ::testing::TestWithParam<PackageUsageCase> {};

// Each case must exit 2 and explain itself on stderr.
TEST_P(CliPackageUsageTest, isRefusedWithExitTwo)
{
    const ProcessResult result = Cli(GetParam().args);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_NE(result.err, "");
}

// The cases are: an address with no --list, --folder or --to; --list with no address; --to,
// --folder and --list together; a file address; and a --jobs option.
INSTANTIATE_TEST_SUITE_P(Usages, CliPackageUsageTest,
                         ::testing::Values(PackageUsageCase{{"package", "http://127.0.0.1:9/item.htm"}},
                                           PackageUsageCase{{"package", "--list"}},
                                           PackageUsageCase{{"package", "--to", "/tmp", "--folder", "/tmp", "--list",
                                                             "http://127.0.0.1:9/"}},
                                           PackageUsageCase{{"package", "--list", "file:///etc/passwd"}},
                                           PackageUsageCase{{"package", "--list", "--jobs", "2", "http://x/"}}));

} // namespace

namespace {

// Item pages a hostile or broken shop could serve: a title, an id, options and a
// description behind its address, all from the test server.
class CliHostileItemTest : public ::testing::Test {
protected:
    // Every picture the hostile items use, plus a working description script at /desc.
    void SetUp() override
    {
        for (const char* path : {"/m1.jpg", "/red.jpg", "/blue.jpg", "/green.jpg", "/d1.jpg"})
            m_server.serve(path, CannedResponse::withBody(pixtrawl::testing::FakeJpeg()));
        // The description is served as a JavaScript assignment to desc, whose string holds one img
        // of /d1.jpg.
        m_server.serve("/desc", CannedResponse::withBody("var desc='<p><img src=\"" + url("/d1.jpg") + "\"></p>';"));
    }

    std::string url(const std::string& path) const { return m_server.url(path); }

    // A classic item page (its description container stays empty: --timeout bounds the
    // wait for it before the description's address is read); options are pairs of a name (markup) and a picture's path.
    void serveItem(const std::string& path, const std::string& title, const std::string& id,
                   const std::vector<std::pair<std::string, std::string>>& options,
                   const std::string& descriptionPath = "/desc")
    {
        // Builds g_config with the item id and descUrl, then the title, one thumbnail without a
        // size suffix, and one sale option for each pair. Titles and option names go in unescaped,
        // so a test can inject raw markup or entities.
        std::string markup = "<script>var g_config = {itemId: '" + id + "', api: {descUrl: \"" + url(descriptionPath) +
                             "\"}};</script><h3 class=\"tb-main-title\" data-title=\"" + title + "\">" + title +
                             "</h3><ul id=\"J_UlThumb\"><li><img src=\"" + url("/m1.jpg") +
                             "\"></li></ul><ul class=\"J_TSaleProp\">";
        for (std::size_t i = 0; i < options.size(); ++i)
            markup += "<li data-value=\"1:" + std::to_string(i) + "\"><a style=\"background:url(" +
                      url(options[i].second) + ") center no-repeat;\"><span>" + options[i].first + "</span></a></li>";
        // The container stays empty, so the description can only come from descUrl.
        markup += "</ul><div id=\"J_DivItemDesc\"></div><div id=\"reviews\"></div>";
        m_server.serve(path, ItemPage(markup));
    }

    static std::string lastLine(const std::string& text)
    {
        // Drops trailing newlines first, so a final "\n" does not yield an empty last line. For
        // example, "a\nb\n\n" becomes "a\nb".
        const std::string trimmed = text.substr(0, text.find_last_not_of('\n') + 1);
        // When there is no newline, rfind gives npos, and npos + 1 wraps to 0, which returns the
        // whole string. An all-newline text gives "".
        return trimmed.substr(trimmed.rfind('\n') + 1);
    }

    TestHttpServer m_server;
    // A fresh output folder for each test, used with --folder.
    pixtrawl::testing::TempFolder m_folder;
};

// A description that cannot be had is the item's failure, whatever kept it away.
struct MissingDescriptionCase {
    // Becomes the suffix of each instantiated test's name.
    const char* name;
    // Installs /broken-desc on the test's server before the item is served.
    std::function<void(TestHttpServer& server)> serve;
    std::string reason; // in the summary's failure line
};

class CliMissingDescriptionTest
    : public CliHostileItemTest
    , public ::testing::WithParamInterface<MissingDescriptionCase> {};

// A description that cannot be fetched fails the item. The other groups are still saved, the
// failure is counted on the last stdout line, and the reason goes into the summary file.
TEST_P(CliMissingDescriptionTest, failsTheRun_isCountedOnTheLastLine_andListedInTheSummary)
{
    // The broken description is installed first, then the item whose descUrl points at it.
    GetParam().serve(m_server);
    serveItem("/item.htm", "夏装", "1001", {{"红", "/red.jpg"}}, "/broken-desc");

    const ProcessResult result =
        Cli({"package", "--timeout", "2", "--folder", m_folder.path().string(), url("/item.htm")});

    EXPECT_EQ(result.exitCode, 1) << result.err << result.out;
    // The final line counts one description that could not be had.
    EXPECT_NE(lastLine(result.out).find("详情取不到 1 个"), std::string::npos) << result.out;
    // The per-group failure line gives the group path, the descUrl, and the reason after a
    // full-width colon.
    EXPECT_NE(result.out.find("夏装/详情\t" + url("/broken-desc") + "\t详情取不到："), std::string::npos) << result.out;
    const std::string summary = pixtrawl::testing::ReadFile(m_folder.path() / "夏装/宝贝信息.txt");
    EXPECT_NE(summary.find("详情\t详情取不到：" + GetParam().reason), std::string::npos) << summary;
    // The option picture still arrives despite the description's failure.
    EXPECT_TRUE(std::filesystem::is_regular_file(m_folder.path() / "夏装/颜色分类/红.jpg"));
    // The description's group got nothing: no empty folder stays.
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() / "夏装/详情"));
}

// Five ways the description stays away: an HTTP error, a redirect to a file address that must be
// refused, a held response that outlasts the 2-second timeout, an endless body, and an oversized
// announced length.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, CliMissingDescriptionTest,
    ::testing::Values(MissingDescriptionCase{"httpError",
                                             [](TestHttpServer& server) {
                                                 server.serve("/broken-desc", CannedResponse::withStatus(404));
                                             },
                                             "宝贝描述"},
                      MissingDescriptionCase{"redirectToAFile",
                                             [](TestHttpServer& server) {
                                                 CannedResponse away = CannedResponse::withStatus(302);
                                                 // The redirect target uses the file scheme. The
                                                 // reason must name it as refused, so it is never
                                                 // read.
                                                 away.headers.emplace_back("Location", "file:///etc/passwd");
                                                 server.serve("/broken-desc", away);
                                             },
                                             "宝贝描述取不到（重定向被拒绝：file:///etc/passwd）"},
                      MissingDescriptionCase{"tooSlow", [](TestHttpServer& server) { server.hold("/broken-desc"); },
                                             "宝贝描述没有在限定时间内下载完"},
                      // Past the 16 MB bound on the description, as it arrives or as it is announced.
                      MissingDescriptionCase{"tooBig",
                                             [](TestHttpServer& server) {
                                                 // The body starts with "var desc='" and then repeats
                                                 // its 64 KiB chunk without end.
                                                 CannedResponse endless = CannedResponse::withBody(
                                                     "var desc='", CannedResponse::Ending::Endless);
                                                 endless.repeat = std::string(64 * 1024, 'x');
                                                 // No length is sent, so only counting the bytes that
                                                 // arrive can trip the 16 MB bound.
                                                 endless.sendLength = false;
                                                 server.serve("/broken-desc", endless);
                                             },
                                             "宝贝描述过大"},
                      MissingDescriptionCase{"announcedTooBig",
                                             [](TestHttpServer& server) {
                                                 // Only the first 10 bytes arrive before the body
                                                 // stalls. The 2147483648-byte Content-Length, which
                                                 // is 2 GiB, must therefore be refused from the
                                                 // header alone, well before any timeout.
                                                 CannedResponse stalled = CannedResponse::withBody(
                                                     "var desc='", CannedResponse::Ending::Stall);
                                                 stalled.sendLength = false;
                                                 stalled.headers.emplace_back("Content-Length", "2147483648");
                                                 server.serve("/broken-desc", stalled);
                                             },
                                             "宝贝描述过大"}),
    [](const ::testing::TestParamInfo<MissingDescriptionCase>& info) { return std::string(info.param.name); });

TEST_F(CliHostileItemTest, list_withAMissingDescription_listsTheRest_andExitsOne)
{
    // A 500 from descUrl, in --list mode this time.
    m_server.serve("/broken-desc", CannedResponse::withStatus(500));
    serveItem("/item.htm", "夏装", "1001", {{"红", "/red.jpg"}}, "/broken-desc");

    const ProcessResult result = Cli({"package", "--timeout", "2", "--list", url("/item.htm")});

    EXPECT_EQ(result.exitCode, 1) << result.err;
    // The main and option pictures are still listed, but no description line appears.
    EXPECT_EQ(result.out, "主图\t" + url("/m1.jpg") + "\n颜色分类\t" + url("/red.jpg") + "\t红\n");
    EXPECT_NE(result.err.find(url("/item.htm") + "："), std::string::npos) << result.err;
}

TEST_F(CliHostileItemTest, list_withGroupsThePageNamesButCannotBeRead_namesEachOne_listsTheRest_andExitsOne)
{
    // Raw strings keep the JSON's quotes and escapes readable. The description itself is well
    // formed.
    m_server.serve("/offer-desc", CannedResponse::withBody(R"(var offer_details={"content":"<img src=\")" +
                                                           url("/d1.jpg") + R"(\">"};)"));
    m_server.serve(
        "/offer.htm",
        ItemPage(
            R"(<script>window.context=(function(b,d){return d})(window.contextPath,{"result":{"data":{"gallery":{"fields":{"subject":"坏","offerImgList":"oops"}},"Root":{"fields":{"dataJson":{"skuModel":{"skuProps":[{"prop":"颜色","value":{"bad":1}}]}}}},"description":{"fields":{"detailUrl":")" +
            url("/offer-desc") + R"("}}}}});</script>)"));

    const ProcessResult result = Cli({"package", "--timeout", "3", "--list", url("/offer.htm")});

    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out, "详情\t" + url("/d1.jpg") + "\n");
    // Each unreadable group gets its own stderr line, naming the address and the group.
    EXPECT_NE(result.err.find(url("/offer.htm") + "：主图读不到（"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(url("/offer.htm") + "：颜色分类读不到（页面数据的格式不认得）"), std::string::npos)
        << result.err;
}

TEST_F(CliHostileItemTest, list_dropsControlCharactersFromTheNames_andTabsStayTheSeparators)
{
    // The option name carries a raw ESC sequence and character references for U+202E
    // (right-to-left override), ESC and BEL.
    serveItem("/item.htm", "夏装", "1001", {{"\x1b[31mred&#x202E;&#27;]0;x&#7;", "/red.jpg"}});

    const ProcessResult result = Cli({"package", "--timeout", "3", "--list", url("/item.htm")});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find('\a'), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("\xe2\x80\xae"), std::string::npos) << result.out;
    // The control characters are removed and the printable rest is kept. The output field stays
    // between tab separators.
    EXPECT_NE(result.out.find("颜色分类\t" + url("/red.jpg") + "\t[31mred]0;x\n"), std::string::npos) << result.out;
}

TEST_F(CliHostileItemTest, aTitleNamedLikeTheRunsMarker_isAFolderLikeAnyOther_andTheOtherItemsAreSaved)
{
    // The title and option name both start with a dot, and the title matches the run's marker
    // name.
    serveItem("/marker.htm", ".pixtrawl-run", "1", {{".hidden", "/red.jpg"}});
    serveItem("/item.htm", "夏装", "1001", {{"红", "/red.jpg"}});

    const ProcessResult result =
        Cli({"package", "--timeout", "3", "--folder", m_folder.path().string(), url("/marker.htm"), url("/item.htm")});

    EXPECT_EQ(result.exitCode, 0) << result.err << result.out;
    // Each leading dot gains an underscore, so ".pixtrawl-run" becomes "_.pixtrawl-run" and
    // ".hidden" becomes "_.hidden.jpg".
    EXPECT_TRUE(std::filesystem::is_regular_file(m_folder.path() / "_.pixtrawl-run/颜色分类/_.hidden.jpg"));
    EXPECT_TRUE(std::filesystem::is_regular_file(m_folder.path() / "夏装/颜色分类/红.jpg"));
}

TEST_F(CliHostileItemTest, folder_keepsTwoItemsOfOneTitleApart_andRefreshesTheSameItem)
{
    // a.htm and a-later.htm share id 1001, while b.htm has the same title under id 2002.
    serveItem("/a.htm", "夏装", "1001", {{"红", "/red.jpg"}, {"蓝", "/blue.jpg"}, {"绿", "/green.jpg"}});
    serveItem("/b.htm", "夏装", "2002", {{"红", "/red.jpg"}});
    serveItem("/a-later.htm", "夏装", "1001", {{"红", "/red.jpg"}});
    const std::string folder = m_folder.path().string();
    // Lists the option pictures saved in the given item folder.
    const auto files = [this](const std::string& item) {
        return pixtrawl::testing::TempFolder::entriesOf(m_folder.path() / item / "颜色分类");
    };
    using Names = std::vector<std::string>;

    // ASSERT, because the comparisons after it need the first item's folder.
    ASSERT_EQ(Cli({"package", "--timeout", "3", "--folder", folder, url("/a.htm")}).exitCode, 0);
    const ProcessResult other = Cli({"package", "--timeout", "3", "--folder", folder, url("/b.htm")});
    EXPECT_EQ(other.exitCode, 0) << other.err << other.out;
    EXPECT_EQ(files("夏装"), (Names{"红.jpg", "绿.jpg", "蓝.jpg"}));
    // A different id under an existing title gets the next free suffix, " (2)".
    EXPECT_EQ(files("夏装 (2)"), Names{"红.jpg"});
    EXPECT_NE(pixtrawl::testing::ReadFile(m_folder.path() / "夏装 (2)/宝贝信息.txt").find("宝贝编号：2002\n"),
              std::string::npos);

    const ProcessResult same = Cli({"package", "--timeout", "3", "--folder", folder, url("/a-later.htm")});
    EXPECT_EQ(same.exitCode, 0) << same.err << same.out;
    // Rerunning the same id refreshes its folder in place. Option pictures the item no longer has,
    // 绿 and 蓝, are removed.
    EXPECT_EQ(files("夏装"), Names{"红.jpg"});
    const std::string summary = pixtrawl::testing::ReadFile(m_folder.path() / "夏装/宝贝信息.txt");
    EXPECT_NE(summary.find("宝贝编号：1001\n"), std::string::npos) << summary;
    // The summary is rewritten too, now counting one option picture.
    EXPECT_NE(summary.find("颜色分类：1 张\n"), std::string::npos) << summary;
    // The same id must not take a new suffix.
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() / "夏装 (3)"));
}

} // namespace
