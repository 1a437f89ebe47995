/*
 * Runs the built program's download command as a child process against a local test server, and
 * checks the folders, files, printed lines and exit codes it leaves. The fixture prepends download
 * to every argument list, and toBase sends the run to a KtImg day folder under a temporary base
 * with a fixed date stamp, so every path is known in advance. Each saved file is named by the
 * zero-based number of its input line, and each failed or skipped line is printed as number,
 * address and reason before one closing summary. Some tests pass RunProcess a callback that acts
 * on the live process once the server has seen a given request, sending signals or swapping
 * folders.
 */
#include "EncodedPictures.h"
#include "TempFolder.h"
#include "TestHttpServer.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include "tests/support/ProcessRunner.h"

#include <csignal>
#include <set>
#include <thread>

namespace pixtrawl {
namespace {

using testing::CannedResponse;
using Entries = std::vector<std::string>;

// A fresh server and temporary base for each test; tests that need further folders make
// TempFolders of their own.
class CliDownloadTest : public ::testing::Test {
protected:
    // args is taken by value so that download can be put in front; LC_ALL is pinned as in the
    // other command-line tests.
    test::ProcessResult runCli(std::vector<std::string> args, const std::string& input)
    {
        args.insert(args.begin(), "download");
        return test::RunProcess(PIXTRAWL_CLI, args, input, {{"LC_ALL", "C.UTF-8"}});
    }
    // --to with a fixed --date-stamp makes the day folder KtImg followed by that stamp instead of
    // today's date, so expected paths can be written out in full.
    std::vector<std::string> toBase() const { return {"--to", m_base.path().string(), "--date-stamp", "20260921"}; }

    testing::TestHttpServer m_server;
    testing::TempFolder m_base;
};

TEST_F(CliDownloadTest, savesThePicturesAndExitsZeroWhenNothingFailed)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(testing::FakeJpeg()));
    m_server.serve("/b.gif", CannedResponse::withBody(testing::FakeGif()));

    const test::ProcessResult run =
        runCli(toBase(), m_server.url("/a.jpg") + "\nnot a picture\n" + m_server.url("/b.gif") + "\n");

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(m_base.entries(), (Entries{"KtImg20260921", "KtImg20260921/0.jpg", "KtImg20260921/2.gif"}));
    // rfind from position 0 can only match at the start, so this checks that the output begins
    // with the summary.
    EXPECT_EQ(run.out.rfind("成功 2 张，失败 0 张，跳过 1 行", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
}

TEST_F(CliDownloadTest, printsEachFailedLineAndExitsOneWhenADownloadFailed)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(testing::FakeJpeg()));

    const test::ProcessResult run =
        runCli(toBase(), m_server.url("/missing.png") + "\n" + m_server.url("/a.jpg") + "\n");

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.rfind("0\t" + m_server.url("/missing.png") + "\tHTTP 404\n成功 1 张，失败 1 张，跳过 0 行", 0),
              0u)
        << run.out;
    EXPECT_EQ(m_base.entries(), (Entries{"KtImg20260921", "KtImg20260921/1.jpg"}));
}

TEST_F(CliDownloadTest, originalOptionFetchesOriginalsFirstAndCountsThemInTheClosingLine)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(testing::FakeJpeg(3000, 'O')));
    m_server.serve("/a.jpg_430x430q90.jpg", CannedResponse::withBody(testing::FakeJpeg(500, 'r')));
    const std::string webp = testing::EncodedPicture(testing::Encoded::WebpLossy);
    m_server.serve("/b.jpg_.webp", CannedResponse::withBody(webp));
    const std::string list = m_server.url("/a.jpg_430x430q90.jpg") + "\n" + m_server.url("/b.jpg_.webp") + "\n" +
                             m_server.url("/c.png_60x60.jpg") + "\n";
    std::vector<std::string> args = toBase();
    args.push_back("--original");

    const test::ProcessResult run = runCli(args, list);

    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "2\t" + m_server.url("/c.png_60x60.jpg") + "\tHTTP 404\n" +
                           "成功 2 张（其中原图 1 张，1 张取不到原图，改存列表中的地址）"
                           "（其中 1 张由 WebP、AVIF、HEIC 转为 JPEG、PNG 或 GIF），失败 1 张，跳过 0 行（" +
                           (m_base / "KtImg20260921") + "）\n");
    EXPECT_EQ(testing::ReadFile(m_base / "KtImg20260921/0.jpg"), testing::FakeJpeg(3000, 'O'));
    // The rendition came as WebP: it is saved as the JPEG its name says.
    EXPECT_TRUE(testing::ReadFile(m_base / "KtImg20260921/1.jpg").starts_with("\xFF\xD8\xFF"));
    EXPECT_EQ(m_server.requestCount("/a.jpg_430x430q90.jpg"), 0);
    EXPECT_EQ(m_server.requestCount("/c.png"), 1);
    // runCli puts download in front, so this reads the download command's help.
    EXPECT_NE(runCli({"--help"}, "").out.find("--original"), std::string::npos);
}

// An AVIF served under a .jpg name is saved as 0.jpg, and standard error must stay empty.
TEST_F(CliDownloadTest, aConvertedAvif_leavesNoLibraryWarningOnStandardError)
{
    // libvips warns of what it reads all the same (an AVIF's colour profile it skips).
    m_server.serve("/d.jpg", CannedResponse::withBody(testing::EncodedPicture(testing::Encoded::Avif)));
    const testing::TempFolder folder;

    // --folder writes straight into the given folder, with no KtImg subfolder.
    const test::ProcessResult run = runCli({"--folder", folder.path().string()}, m_server.url("/d.jpg") + "\n");

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folder.entries(), Entries{"0.jpg"});
    EXPECT_EQ(run.err, "");
}

TEST_F(CliDownloadTest, everyFileTakesTheExtensionOfItsBytesUnderItsLinesNumber)
{
    const std::string webp = testing::EncodedPicture(testing::Encoded::WebpLossy);
    const std::string png = testing::EncodedPicture(testing::Encoded::Png);
    const std::string jpeg = testing::EncodedPicture(testing::Encoded::Jpeg);
    // A WebP rendition of a JPEG original, a PNG original behind a .jpg rendition name
    // that the server answers with WebP, and a plain JPEG.
    m_server.serve("/a.jpg", CannedResponse::withBody(jpeg));
    m_server.serve("/a.jpg_.webp", CannedResponse::withBody(webp));
    m_server.serve("/b.png", CannedResponse::withBody(png));
    m_server.serve("/b.png_q50.jpg_.webp", CannedResponse::withBody(webp));
    m_server.serve("/c.jpg", CannedResponse::withBody(jpeg));
    const std::string list = m_server.url("/a.jpg_.webp") + "\n" + m_server.url("/b.png_q50.jpg_.webp") + "\n\n" +
                             m_server.url("/c.jpg") + "\n";
    struct Case {
        std::vector<std::string> options;
        Entries files;
        const char* converted; // what the closing line says of conversions
    };
    const Case cases[] = {
        {{}, {"0.jpg", "1.jpg", "3.jpg"}, "（其中 2 张由 WebP、AVIF、HEIC 转为 JPEG、PNG 或 GIF）"},
        {{"--original"}, {"0.jpg", "1.png", "3.jpg"}, ""},
        {{"--keep-format"}, {"0.webp", "1.webp", "3.jpg"}, ""},
        {{"--original", "--keep-format"}, {"0.jpg", "1.png", "3.jpg"}, ""},
    };
    for (const Case& c : cases) {
        const testing::TempFolder folder;
        std::vector<std::string> args = {"--folder", folder.path().string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // The last argument names the case: the folder path for the default case, otherwise its
        // last option.
        SCOPED_TRACE(args.back());

        const test::ProcessResult run = runCli(args, list);

        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(folder.entries(), c.files);
        // Each file's first bytes must match its extension: FF D8 FF for .jpg, 89 PNG for .png,
        // and RIFF, the container WebP uses, for anything else.
        for (const std::string& name : c.files) {
            const std::string bytes = testing::ReadFile(folder / name);
            // Names here look like 0.jpg, so the text from the first dot is the extension.
            const std::string extension = name.substr(name.find('.'));
            EXPECT_TRUE(bytes.starts_with(extension == ".jpg"   ? "\xFF\xD8\xFF"
                                          : extension == ".png" ? "\x89PNG"
                                                                : "RIFF"))
                << name;
        }
        // What arrived as JPEG or PNG is saved byte for byte.
        EXPECT_EQ(testing::ReadFile(folder / "3.jpg"), jpeg);
        // In the cases that take originals, the PNG must be byte-identical to what was served.
        if (c.files[1] == "1.png") {
            EXPECT_EQ(testing::ReadFile(folder / "1.png"), png);
        }
        // The success count must appear, followed by the conversion note only in the default case.
        EXPECT_NE(run.out.find(std::string("成功 3 张") + (c.options.empty() ? c.converted : "")), std::string::npos)
            << run.out;
        // Any mention of conversion must appear exactly when the case expects one.
        EXPECT_EQ(run.out.find("转为") != std::string::npos, std::string_view(c.converted).size() > 0) << run.out;
    }
    EXPECT_NE(runCli({"--help"}, "").out.find("--keep-format"), std::string::npos);
}

// Pictures below 300x300 are skipped and listed with their size, but their numbers stay unused.
// Saved: the exact 300x300 PNG, the 300x300 WebP and the JPEG under a .png name, as 0, 3 and 8.
// The three cut PNGs fail, and the three undersized pictures count as skipped.
TEST_F(CliDownloadTest, minSizeSkipsSmallerPicturesWithTheirSizeAndKeepsTheirNumbersUnused)
{
    // One listed address: what the server answers, the printed reason if any, and the saved
    // extension.
    struct Line {
        const char* path;
        CannedResponse answer;
        const char* outcome;         // the listed reason, or nullptr for a saved picture
        const char* saved = nullptr; // the saved picture's extension, that of its bytes
    };
    // One PNG whose header promises 1000x1000; below it is served cut off during transfer and as
    // truncated bodies.
    const std::string lyingPng = testing::SizedPng(1000, 1000, 6000);
    const Line lines[] = {
        {"/exact.png", CannedResponse::withBody(testing::SizedPng(300, 300)), nullptr, ".png"},
        {"/narrow.jpg", CannedResponse::withBody(testing::SizedJpeg(299, 1000)), "跳过：图片 299×1000 小于 300×300"},
        {"/short.gif", CannedResponse::withBody(testing::SizedGif(1000, 299)), "跳过：图片 1000×299 小于 300×300"},
        {"/webp.jpg", CannedResponse::withBody(testing::EncodedPicture(testing::Encoded::WebpLossy, 300, 300)), nullptr,
         ".jpg"},
        // Stopped once its header is read: the rest, that never comes, is not waited for.
        {"/icon.jpg", CannedResponse::withBody(testing::SizedJpeg(60, 60, 200'000), CannedResponse::Ending::Stall),
         "跳过：图片 60×60 小于 300×300"},
        // A header that promises a big picture does not make a cut picture whole.
        {"/lying.png", CannedResponse::withBody(lyingPng, CannedResponse::Ending::CutShort), "传输中断，文件不完整"},
        {"/lying-whole.png", CannedResponse::withBody(lyingPng.substr(0, 3000)), "图片不完整"},
        // Cut before its size: judged as a picture at the end of its body.
        {"/stub.png", CannedResponse::withBody(lyingPng.substr(0, 20)), "图片不完整"},
        {"/unknown.png", CannedResponse::withBody(testing::FakeJpeg()), nullptr, ".jpg"},
    };
    // Builds the input list, the expected failure lines and the expected entries from the table,
    // in line order.
    std::string list;
    std::string expected;
    Entries files{"KtImg20260921"};
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        m_server.serve(lines[i].path, lines[i].answer);
        list += m_server.url(lines[i].path) + "\n";
        if (lines[i].outcome)
            expected += std::to_string(i) + "\t" + m_server.url(lines[i].path) + "\t" + lines[i].outcome + "\n";
        else
            files.push_back("KtImg20260921/" + std::to_string(i) + lines[i].saved);
    }
    std::vector<std::string> args = toBase();
    // The exact 300x300 PNG is saved, so a side equal to the bound passes.
    args.insert(args.end(), {"--min-size", "300x300", "--stall-timeout", "20"});

    const test::ProcessResult run = runCli(args, list);

    // Exit 1 comes from the three failed lines; skipped lines alone leave the exit at 0, as the
    // next test shows.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, expected +
                           "成功 3 张（其中 1 张由 WebP、AVIF、HEIC 转为 JPEG、PNG 或 GIF），失败 3 张，跳过 3 行（" +
                           (m_base / "KtImg20260921") + "）\n");
    EXPECT_EQ(m_base.entries(), files);
}

// A zero width leaves width unbounded: the 5000x499 picture is skipped for its height alone, the
// 1x500 one is saved, and with no failures the exit is 0.
TEST_F(CliDownloadTest, minSizeWithOneFreeSideBoundsOnlyTheOther)
{
    m_server.serve("/wide.jpg", CannedResponse::withBody(testing::SizedJpeg(5000, 499)));
    m_server.serve("/tall.jpg", CannedResponse::withBody(testing::SizedJpeg(1, 500)));
    std::vector<std::string> args = toBase();
    args.insert(args.end(), {"--min-size", "0x500"});

    const test::ProcessResult run = runCli(args, m_server.url("/wide.jpg") + "\n" + m_server.url("/tall.jpg") + "\n");

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind("0\t" + m_server.url("/wide.jpg") +
                                "\t跳过：图片 5000×499 高度小于 500\n成功 1 张，失败 0 张，跳过 1 行",
                            0),
              0u)
        << run.out;
    EXPECT_EQ(m_base.entries(), (Entries{"KtImg20260921", "KtImg20260921/1.jpg"}));
    // The download help must mention --min-size.
    EXPECT_NE(runCli({"--help"}, "").out.find("--min-size"), std::string::npos);
}

// Nothing to fetch: the notice goes to standard output, the exit is 0, and not even the day folder
// is made.
TEST_F(CliDownloadTest, emptyInputGivesTheNoticeAndMakesNoFolder)
{
    const test::ProcessResult run = runCli(toBase(), "");

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "没有可下载的图片地址！\n");
    EXPECT_EQ(m_base.entries(), Entries{});
}

// The base is a plain file, so the KtImgS folder under it cannot be made. The run exits 1 naming
// that full path and makes no request.
TEST_F(CliDownloadTest, folderThatCannotBeMadeExitsOneNamingIt)
{
    testing::WriteFile(m_base / "file", "x");

    const test::ProcessResult run = runCli({"--to", m_base / "file", "--date-stamp", "S"}, m_server.url("/a.jpg"));

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(m_base / "file/KtImgS"), std::string::npos) << run.err;
    EXPECT_EQ(m_server.totalRequestCount(), 0);
}

TEST_F(CliDownloadTest, badUsageExitsTwoWithoutFetching)
{
    // Every bad option or value exits 2 with a message. The cases cover a missing or empty --to,
    // --to with --folder, --date-stamp with --folder, and stamps holding a slash, backslash or tab
    // or being . or ... They also cover max sizes of 0, negative or 10G, a zero stall timeout, a
    // timeout as a word or in exponent form, and --min-size not written as two non-negative whole
    // numbers around a lowercase x.
    const std::vector<std::vector<std::string>> usages = {
        {},
        {"--to"},
        {"--to", ""},
        {"--to", "/tmp", "--unknown"},
        {"--to", "/tmp", "--codepage", "NO-SUCH-PAGE"},
        {"--to", "/tmp", "extra"},
        {"--to", "/tmp", "--folder", "/tmp/x"},
        {"--folder", "/tmp/x", "--date-stamp", "S"},
        {"--to", "/tmp", "--date-stamp", "/../../escaped"},
        {"--to", "/tmp", "--date-stamp", "a\\b"},
        {"--to", "/tmp", "--date-stamp", "."},
        {"--to", "/tmp", "--date-stamp", ".."},
        {"--to", "/tmp", "--date-stamp", "a\tb"},
        {"--to", "/tmp", "--max-size", "0"},
        {"--to", "/tmp", "--max-size", "10G"},
        {"--to", "/tmp", "--max-size", "-5"},
        {"--to", "/tmp", "--stall-timeout", "0"},
        {"--to", "/tmp", "--timeout", "soon"},
        {"--to", "/tmp", "--timeout", "1e3"},
        {"--to", "/tmp", "--min-size", "300"},
        {"--to", "/tmp", "--min-size", "300X300"},
        {"--to", "/tmp", "--min-size", "x300"},
        {"--to", "/tmp", "--min-size", "300x"},
        {"--to", "/tmp", "--min-size", "300x300x1"},
        {"--to", "/tmp", "--min-size", "-1x300"},
        {"--to", "/tmp", "--min-size", "300×300"},
        {"--to", "/tmp", "--min-size"},
    };
    for (const std::vector<std::string>& arguments : usages) {
        const test::ProcessResult run = runCli(arguments, m_server.url("/a.jpg"));
        EXPECT_EQ(run.exitCode, 2) << ::testing::PrintToString(arguments);
        EXPECT_NE(run.err, "") << ::testing::PrintToString(arguments);
    }
    // Checked once after all cases: none of them fetched anything or made a folder.
    EXPECT_EQ(m_server.totalRequestCount(), 0);
    EXPECT_EQ(m_base.entries(), Entries{});
}

// The same picture fails as 图片过大 under --max-size 20K and is saved under 30K. The stalled body
// fails as 下载停滞 under the 0.3 stall timeout, while the overall --timeout is 20.
TEST_F(CliDownloadTest, boundsComeFromTheOptions)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(testing::FakeJpeg(30 * 1024)));
    m_server.serve("/stall.jpg", CannedResponse::withBody(testing::FakeJpeg(10'000), CannedResponse::Ending::Stall));
    const std::string list = m_server.url("/a.jpg") + "\n" + m_server.url("/stall.jpg") + "\n";

    std::vector<std::string> tight = toBase();
    tight.insert(tight.end(), {"--max-size", "20K", "--stall-timeout", "0.3", "--timeout", "20"});
    const test::ProcessResult run = runCli(tight, list);
    std::vector<std::string> roomy = toBase();
    roomy.insert(roomy.end(), {"--max-size", "30K", "--stall-timeout", "0.3"});
    const test::ProcessResult again = runCli(roomy, m_server.url("/a.jpg") + "\n");

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("0\t" + m_server.url("/a.jpg") + "\t图片过大\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1\t" + m_server.url("/stall.jpg") + "\t下载停滞\n"), std::string::npos) << run.out;
    EXPECT_EQ(again.exitCode, 0) << again.out;
    // The first run saved nothing: its empty folder is as good as a new one.
    EXPECT_EQ(m_base.entries(), (Entries{"KtImg20260921", "KtImg20260921/0.jpg"}));
}

// --folder uses the given folder itself and replaces the existing 0.jpg. The summary shows that
// folder in full-width parentheses.
TEST_F(CliDownloadTest, folderOptionDownloadsIntoExactlyThatFolder)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(testing::FakeJpeg()));
    testing::WriteFile(m_base / "0.jpg", "old");

    const test::ProcessResult run = runCli({"--folder", m_base.path().string()}, m_server.url("/a.jpg") + "\n");

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(m_base.entries(), Entries{"0.jpg"});
    EXPECT_EQ(testing::ReadFile(m_base / "0.jpg"), testing::FakeJpeg());
    EXPECT_NE(run.out.find("（" + m_base.path().string() + "）"), std::string::npos) << run.out;
}

TEST_F(CliDownloadTest, aNulEndsALineAndTheLinesBehindItAreFetched)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(testing::FakeJpeg(2000, 'a')));
    m_server.serve("/b.jpg", CannedResponse::withBody(testing::FakeJpeg(2000, 'b')));
    m_server.serve("/c.png", CannedResponse::withBody(testing::FakePng()));
    const std::string nul(1, '\0');
    // Line 1 is the empty line between the line feed and the NUL.
    const std::string list =
        m_server.url("/a.jpg") + "\n" + nul + m_server.url("/b.jpg") + nul + m_server.url("/c.png") + "\n";

    const test::ProcessResult run = runCli({"--folder", m_base.path().string()}, list);

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(m_base.entries(), (Entries{"0.jpg", "2.jpg", "3.png"}));
    EXPECT_EQ(testing::ReadFile(m_base / "2.jpg"), testing::FakeJpeg(2000, 'b'));
    EXPECT_EQ(run.out.rfind("成功 3 张，失败 0 张，跳过 1 行", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "pixtrawl-cli：输入中的 2 个 NUL 字节按换行处理\n");
}

// With six stalled pictures filling the transfers, b.jpg never starts. Each of SIGINT, SIGTERM and
// SIGHUP must end the program by that signal. Before ending, it prints the stopped summary with
// a.jpg's one success and leaves only 0.jpg, with no partial files from the stalled transfers.
TEST_F(CliDownloadTest, aSignalStopsTheRunRemovesThePartFilesAndEndsTheProgramByThatSignal)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(testing::FakeJpeg()));
    m_server.serve("/b.jpg", CannedResponse::withBody(testing::FakeJpeg()));
    // Six pictures that never arrive: with the default six transfers at once, all of them run.
    std::string list = m_server.url("/a.jpg") + "\n";
    const int stalls = 6;
    for (int i = 0; i < stalls; ++i) {
        const std::string path = "/s" + std::to_string(i) + ".jpg";
        m_server.serve(path, CannedResponse::withBody(testing::FakeJpeg(50'000), CannedResponse::Ending::Stall));
        list += m_server.url(path) + "\n";
    }
    list += m_server.url("/b.jpg") + "\n";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const std::string folder = m_base / ("s" + std::to_string(signal));
        // Request counts carry over between signals, so each round waits for one more /s5.jpg
        // request than the round before.
        const int requestsBefore = m_server.requestCount("/s5.jpg");
        // Default limits: only the signal can end the stalled transfers soon.
        const test::ProcessResult run = test::RunProcess(
            PIXTRAWL_CLI, {"download", "--folder", folder}, list, {{"LC_ALL", "C.UTF-8"}}, [&](int pid) {
                // Every stalled transfer has begun once the last of them is asked for.
                EXPECT_TRUE(m_server.waitForRequestCount("/s5.jpg", requestsBefore + 1, std::chrono::seconds(10)));
                ::kill(pid, signal);
            });

        // The process must end by the signal itself, not with an exit code.
        EXPECT_EQ(run.signal, signal) << run.out << run.err;
        EXPECT_EQ(run.out.rfind("已停止：成功 1 张，失败 0 张（" + folder + "）\n", 0), 0u) << run.out;
        EXPECT_EQ(testing::TempFolder::entriesOf(folder), Entries{"0.jpg"});
    }
    // a.jpg is fetched once per round and b.jpg never, so each run stopped before reaching the
    // last line.
    EXPECT_EQ(m_server.requestCount("/a.jpg"), 3);
    EXPECT_EQ(m_server.requestCount("/b.jpg"), 0);
}

// Six runs with the same base and stamp start together, and each must take a folder of its own.
// The 20000 skipped lines put the pictures at numbers 20000 to 20003.
TEST_F(CliDownloadTest, runsStartedTogetherEachTakeAFolderOfTheirOwnAndKeepEveryPicture)
{
    constexpr int runs = 6;
    constexpr int picturesPerRun = 4;
    // A long head of skipped lines keeps each new folder empty for a while.
    const std::string skippedHead = [] {
        std::string head;
        for (int i = 0; i < 20'000; ++i)
            head += "not a picture\n";
        return head;
    }();
    for (int run = 0; run < runs; ++run)
        for (int picture = 0; picture < picturesPerRun; ++picture)
            m_server.serve("/r" + std::to_string(run) + "/" + std::to_string(picture) + ".jpg",
                           CannedResponse::withBody(testing::FakeJpeg(1000 + picture, static_cast<char>('a' + run))));

    std::vector<test::ProcessResult> results(runs);
    std::vector<std::thread> threads;
    for (int run = 0; run < runs; ++run)
        threads.emplace_back([&, run] {
            std::string list = skippedHead;
            for (int picture = 0; picture < picturesPerRun; ++picture)
                list += m_server.url("/r" + std::to_string(run) + "/" + std::to_string(picture) + ".jpg") + "\n";
            results[run] = runCli(toBase(), list);
        });
    for (std::thread& thread : threads)
        thread.join();

    // Each folder holds the whole set of exactly one run, told apart by the pictures' filler.
    std::set<char> runsFound;
    // The first folder has no suffix; the others are numbered -2 through -6.
    for (int folderNumber = 1; folderNumber <= runs; ++folderNumber) {
        const std::string folder =
            m_base / ("KtImg20260921" + (folderNumber == 1 ? std::string() : "-" + std::to_string(folderNumber)));
        SCOPED_TRACE(folder);
        // The first picture's filler tells which run wrote the folder, for example 'c' for run 2.
        // The other three pictures must carry the same filler.
        const std::string first = testing::ReadFile(folder + "/20000.jpg");
        ASSERT_FALSE(first.empty());
        const char filler = first[first.size() - 3]; // the last filler byte, before the end marker
        runsFound.insert(filler);
        for (int picture = 0; picture < picturesPerRun; ++picture)
            EXPECT_EQ(testing::ReadFile(folder + "/" + std::to_string(20'000 + picture) + ".jpg"),
                      testing::FakeJpeg(1000 + picture, filler));
        EXPECT_EQ(testing::TempFolder::entriesOf(folder).size(), std::size_t{picturesPerRun});
    }
    // Six distinct fillers across six folders: no run was split across folders, and none was lost.
    EXPECT_EQ(runsFound.size(), std::size_t{runs});
    for (const test::ProcessResult& result : results) {
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // Each run's summary counts the 20000 head lines as skipped.
        EXPECT_EQ(result.out.rfind("成功 4 张，失败 0 张，跳过 20000 行", 0), 0u) << result.out;
    }
}

// A SIGHUP ignored before the program starts must stay ignored. The hangup sent while a picture
// stalls does not end the run: the stall timeout fails that line, a.jpg is saved as 1.jpg, and the
// exit is 1.
TEST_F(CliDownloadTest, aHangupIgnoredByTheCallerStaysIgnored)
{
    m_server.serve("/stall.jpg", CannedResponse::withBody(testing::FakeJpeg(50'000), CannedResponse::Ending::Stall));
    m_server.serve("/a.jpg", CannedResponse::withBody(testing::FakeJpeg()));
    const std::string folder = m_base / "nohup";
    // As nohup or a shell's trap '' HUP leave it: the hangup ignored before the program starts.
    const std::string script = "trap '' HUP; exec \"$0\" download --folder \"$1\" --stall-timeout 1";

    // With sh -c, the words after the script become $0 and $1, so the program path and the folder
    // reach exec without extra quoting.
    const test::ProcessResult run = test::RunProcess(
        "/bin/sh", {"-c", script, PIXTRAWL_CLI, folder},
        m_server.url("/stall.jpg") + "\n" + m_server.url("/a.jpg") + "\n", {{"LC_ALL", "C.UTF-8"}}, [&](int pid) {
            // The hangup is sent only once the stalled request is under way.
            if (m_server.waitForRequest("/stall.jpg", std::chrono::seconds(10)))
                ::kill(pid, SIGHUP);
        });

    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("0\t" + m_server.url("/stall.jpg") + "\t下载停滞\n"), std::string::npos) << run.out;
    EXPECT_EQ(testing::TempFolder::entriesOf(folder), Entries{"1.jpg"}) << run.out;
}

// Standard input redirected from / is a directory: the run exits 2 with that message and makes
// nothing under the base.
TEST_F(CliDownloadTest, aFolderOnStandardInputIsAPlainUsageError)
{
    const test::ProcessResult run =
        test::RunProcess("/bin/sh", {"-c", "exec \"$0\" download --to \"$1\" < /", PIXTRAWL_CLI, m_base.path()}, {},
                         {{"LC_ALL", "C.UTF-8"}});

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("标准输入是一个文件夹"), std::string::npos) << run.err;
    EXPECT_EQ(m_base.entries(), Entries{});
}

// While b.png is held, the base with its day folder is renamed, and a link to another folder takes
// the old name. Both pictures must still land in the moved folder and none in the linked one.
TEST_F(CliDownloadTest, aBaseSwappedForALinkDuringTheRunCannotRedirectItsPictures)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(testing::FakeJpeg()));
    m_server.serve("/b.png", CannedResponse::withBody(testing::FakePng()));
    m_server.hold("/b.png");
    const std::string base = m_base / "base";
    const std::string moved = m_base / "moved";
    const std::string elsewhere = m_base / "elsewhere";
    std::filesystem::create_directory(base);
    std::filesystem::create_directory(elsewhere);

    const test::ProcessResult run = test::RunProcess(
        PIXTRAWL_CLI, {"download", "--to", base, "--date-stamp", "D"},
        m_server.url("/a.jpg") + "\n" + m_server.url("/b.png") + "\n", {{"LC_ALL", "C.UTF-8"}}, [&](int) {
            if (m_server.waitForRequest("/b.png", std::chrono::seconds(10))) {
                // The base, day folder and all, now stands elsewhere; a link to another folder takes its name.
                std::filesystem::rename(base, moved);
                std::filesystem::create_directory_symlink(elsewhere, base);
            }
            // The hold is released whether or not the wait succeeded, so the run can finish.
            m_server.release("/b.png");
        });

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(testing::TempFolder::entriesOf(moved), (Entries{"KtImgD", "KtImgD/0.jpg", "KtImgD/1.png"}));
    // Nothing may appear through the link.
    EXPECT_EQ(testing::TempFolder::entriesOf(elsewhere), Entries{});
}

} // namespace
} // namespace pixtrawl
