#include "TempFolder.h"
#include "TestHttpServer.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include "tests/support/ProcessRunner.h"

#include <csignal>

namespace pixtrawl {
namespace {

using testing::CannedResponse;
using Entries = std::vector<std::string>;

class CliDownloadTest : public ::testing::Test {
protected:
    test::ProcessResult RunCli(std::vector<std::string> args, const std::string& input)
    {
        args.insert(args.begin(), "download");
        return test::RunProcess(PIXTRAWL_CLI, args, input, {{"LC_ALL", "C.UTF-8"}});
    }
    std::vector<std::string> ToBase() const { return {"--to", m_base.Path().string(), "--date-stamp", "20260921"}; }

    testing::TestHttpServer m_server;
    testing::TempFolder m_base;
};

TEST_F(CliDownloadTest, savesThePicturesAndExitsZeroWhenNothingFailed)
{
    m_server.Serve("/a.jpg", CannedResponse::Body(testing::FakeJpeg()));
    m_server.Serve("/b.gif", CannedResponse::Body(testing::FakeGif()));

    const test::ProcessResult run =
        RunCli(ToBase(), m_server.Url("/a.jpg") + "\nnot a picture\n" + m_server.Url("/b.gif") + "\n");

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(m_base.Entries(), (Entries{"KtImg20260921", "KtImg20260921/0.jpg", "KtImg20260921/2.gif"}));
    EXPECT_EQ(run.out.rfind("成功 2 张，失败 0 张，跳过 1 行", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
}

TEST_F(CliDownloadTest, printsEachFailedLineAndExitsOneWhenADownloadFailed)
{
    m_server.Serve("/a.jpg", CannedResponse::Body(testing::FakeJpeg()));

    const test::ProcessResult run =
        RunCli(ToBase(), m_server.Url("/missing.png") + "\n" + m_server.Url("/a.jpg") + "\n");

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.rfind("0\t" + m_server.Url("/missing.png") + "\tHTTP 404\n成功 1 张，失败 1 张，跳过 0 行", 0),
              0u)
        << run.out;
    EXPECT_EQ(m_base.Entries(), (Entries{"KtImg20260921", "KtImg20260921/1.jpg"}));
}

TEST_F(CliDownloadTest, originalOptionFetchesOriginalsFirstAndCountsThemInTheClosingLine)
{
    m_server.Serve("/a.jpg", CannedResponse::Body(testing::FakeJpeg(3000, 'O')));
    m_server.Serve("/a.jpg_430x430q90.jpg", CannedResponse::Body(testing::FakeJpeg(500, 'r')));
    m_server.Serve("/b.jpg_.webp", CannedResponse::Body(testing::FakeWebp()));
    const std::string list = m_server.Url("/a.jpg_430x430q90.jpg") + "\n" + m_server.Url("/b.jpg_.webp") + "\n" +
                             m_server.Url("/c.png_60x60.jpg") + "\n";
    std::vector<std::string> args = ToBase();
    args.push_back("--original");

    const test::ProcessResult run = RunCli(args, list);

    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "2\t" + m_server.Url("/c.png_60x60.jpg") + "\tHTTP 404\n" +
                           "成功 2 张（其中原图 1 张，1 张取不到原图，改存列表中的地址），失败 1 张，跳过 0 行（" +
                           (m_base / "KtImg20260921") + "）\n");
    EXPECT_EQ(testing::ReadFile(m_base / "KtImg20260921/0.jpg"), testing::FakeJpeg(3000, 'O'));
    EXPECT_EQ(testing::ReadFile(m_base / "KtImg20260921/1.jpg"), testing::FakeWebp());
    EXPECT_EQ(m_server.RequestCount("/a.jpg_430x430q90.jpg"), 0);
    EXPECT_EQ(m_server.RequestCount("/c.png"), 1);
    EXPECT_NE(RunCli({"--help"}, "").out.find("--original"), std::string::npos);
}

TEST_F(CliDownloadTest, emptyInputGivesTheNoticeAndMakesNoFolder)
{
    const test::ProcessResult run = RunCli(ToBase(), "");

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "没有可下载的图片地址！\n");
    EXPECT_EQ(m_base.Entries(), Entries{});
}

TEST_F(CliDownloadTest, folderThatCannotBeMadeExitsOneNamingIt)
{
    testing::WriteFile(m_base / "file", "x");

    const test::ProcessResult run = RunCli({"--to", m_base / "file", "--date-stamp", "S"}, m_server.Url("/a.jpg"));

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(m_base / "file/KtImgS"), std::string::npos) << run.err;
    EXPECT_EQ(m_server.TotalRequestCount(), 0);
}

TEST_F(CliDownloadTest, badUsageExitsTwoWithoutFetching)
{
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
    };
    for (const std::vector<std::string>& arguments : usages) {
        const test::ProcessResult run = RunCli(arguments, m_server.Url("/a.jpg"));
        EXPECT_EQ(run.exitCode, 2) << ::testing::PrintToString(arguments);
        EXPECT_NE(run.err, "") << ::testing::PrintToString(arguments);
    }
    EXPECT_EQ(m_server.TotalRequestCount(), 0);
    EXPECT_EQ(m_base.Entries(), Entries{});
}

TEST_F(CliDownloadTest, boundsComeFromTheOptions)
{
    m_server.Serve("/a.jpg", CannedResponse::Body(testing::FakeJpeg(30 * 1024)));
    m_server.Serve("/stall.jpg", CannedResponse::Body(testing::FakeJpeg(10'000), CannedResponse::Ending::Stall));
    const std::string list = m_server.Url("/a.jpg") + "\n" + m_server.Url("/stall.jpg") + "\n";

    std::vector<std::string> tight = ToBase();
    tight.insert(tight.end(), {"--max-size", "20K", "--stall-timeout", "0.3", "--timeout", "20"});
    const test::ProcessResult run = RunCli(tight, list);
    std::vector<std::string> roomy = ToBase();
    roomy.insert(roomy.end(), {"--max-size", "30K", "--stall-timeout", "0.3"});
    const test::ProcessResult again = RunCli(roomy, m_server.Url("/a.jpg") + "\n");

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("0\t" + m_server.Url("/a.jpg") + "\t图片过大\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1\t" + m_server.Url("/stall.jpg") + "\t下载停滞\n"), std::string::npos) << run.out;
    EXPECT_EQ(again.exitCode, 0) << again.out;
    // The first run saved nothing: its empty folder is as good as a new one.
    EXPECT_EQ(m_base.Entries(), (Entries{"KtImg20260921", "KtImg20260921/0.jpg"}));
}

TEST_F(CliDownloadTest, folderOptionDownloadsIntoExactlyThatFolder)
{
    m_server.Serve("/a.jpg", CannedResponse::Body(testing::FakeJpeg()));
    testing::WriteFile(m_base / "0.jpg", "old");

    const test::ProcessResult run = RunCli({"--folder", m_base.Path().string()}, m_server.Url("/a.jpg") + "\n");

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(m_base.Entries(), Entries{"0.jpg"});
    EXPECT_EQ(testing::ReadFile(m_base / "0.jpg"), testing::FakeJpeg());
    EXPECT_NE(run.out.find("（" + m_base.Path().string() + "）"), std::string::npos) << run.out;
}

TEST_F(CliDownloadTest, whatFollowsANulIsIgnoredAndSaid)
{
    m_server.Serve("/a.jpg", CannedResponse::Body(testing::FakeJpeg()));
    const std::string first = m_server.Url("/a.jpg") + "\n";

    const test::ProcessResult run = RunCli(ToBase(), first + std::string(1, '\0') + m_server.Url("/b.jpg") + "\n");

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "pixtrawl-cli：输入的第 " + std::to_string(first.size() + 1) + " 个字节是 NUL，其后的 " +
                           std::to_string(m_server.Url("/b.jpg").size() + 1) + " 个字节已忽略\n");
    EXPECT_EQ(m_server.RequestCount("/b.jpg"), 0);
}

TEST_F(CliDownloadTest, aSignalStopsTheRunRemovesThePartFileAndEndsTheProgramByThatSignal)
{
    m_server.Serve("/a.jpg", CannedResponse::Body(testing::FakeJpeg()));
    m_server.Serve("/stall.jpg", CannedResponse::Body(testing::FakeJpeg(50'000), CannedResponse::Ending::Stall));
    const std::string list = m_server.Url("/a.jpg") + "\n" + m_server.Url("/stall.jpg") + "\n" + m_server.Url("/a.jpg");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const std::string folder = m_base / ("s" + std::to_string(signal));
        const int requestsBefore = m_server.RequestCount("/stall.jpg");
        // Default limits: only the signal can end the stalled transfer soon.
        const test::ProcessResult run = test::RunProcess(
            PIXTRAWL_CLI, {"download", "--folder", folder}, list, {{"LC_ALL", "C.UTF-8"}}, [&](int pid) {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (m_server.RequestCount("/stall.jpg") == requestsBefore &&
                       std::chrono::steady_clock::now() < deadline)
                    m_server.WaitForRequest("/never", std::chrono::milliseconds(5));
                ::kill(pid, signal);
            });

        EXPECT_EQ(run.signal, signal) << run.out << run.err;
        EXPECT_EQ(run.out.rfind("已停止：成功 1 张，失败 0 张（" + folder + "）\n", 0), 0u) << run.out;
        EXPECT_EQ(testing::TempFolder::EntriesOf(folder), Entries{"0.jpg"});
    }
    EXPECT_EQ(m_server.RequestCount("/a.jpg"), 3);
}

} // namespace
} // namespace pixtrawl
