#include "TempFolder.h"
#include "TestHttpServer.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include "tests/support/ProcessRunner.h"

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
    std::vector<std::string> ToBase() const
    {
        return {"--to", m_base.Path().string(), "--date-stamp", "20260921"};
    }

    testing::TestHttpServer m_server;
    testing::TempFolder m_base;

};

TEST_F(CliDownloadTest, savesThePicturesAndExitsZeroWhenNothingFailed)
{
    m_server.Serve("/a.jpg", CannedResponse::Body(testing::FakeJpeg()));
    m_server.Serve("/b.gif", CannedResponse::Body(testing::FakeGif()));

    const test::ProcessResult run = RunCli(ToBase(), m_server.Url("/a.jpg") + "\nnot a picture\n" + m_server.Url("/b.gif") + "\n");

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(m_base.Entries(), (Entries{"KtImg20260921", "KtImg20260921/0.jpg", "KtImg20260921/2.gif"}));
    EXPECT_EQ(run.out.rfind("成功 2 张，失败 0 张，跳过 1 行", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
}

TEST_F(CliDownloadTest, printsEachFailedLineAndExitsOneWhenADownloadFailed)
{
    m_server.Serve("/a.jpg", CannedResponse::Body(testing::FakeJpeg()));

    const test::ProcessResult run = RunCli(ToBase(), m_server.Url("/missing.png") + "\n" + m_server.Url("/a.jpg") + "\n");

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.rfind("0\t" + m_server.Url("/missing.png") + "\tHTTP 404\n成功 1 张，失败 1 张，跳过 0 行", 0), 0u)
        << run.out;
    EXPECT_EQ(m_base.Entries(), (Entries{"KtImg20260921", "KtImg20260921/1.jpg"}));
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
        {}, {"--to"}, {"--to", ""}, {"--to", "/tmp", "--unknown"}, {"--to", "/tmp", "--codepage", "NO-SUCH-PAGE"},
        {"--to", "/tmp", "extra"},
    };
    for (const std::vector<std::string>& arguments : usages) {
        const test::ProcessResult run = RunCli(arguments, m_server.Url("/a.jpg"));
        EXPECT_EQ(run.exitCode, 2) << ::testing::PrintToString(arguments);
        EXPECT_NE(run.err, "") << ::testing::PrintToString(arguments);
    }
    EXPECT_EQ(m_server.TotalRequestCount(), 0);
}

} // namespace
} // namespace pixtrawl
