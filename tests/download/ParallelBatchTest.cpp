// Several pictures at once give what one at a time gives: the same files under the
// same names, the same result for every line.
#include "HostileAnswers.h"
#include "LocalTlsServer.h"
#include "TempFolder.h"
#include "TestHttpServer.h"
#include "TestPictures.h"
#include "download/DownloadBatch.h"
#include "download/FileDescriptor.h"
#include "download/UrlDownloader.h"
#include "extract/CodePage.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <string_view>

namespace pixtrawl {
namespace {

using namespace std::chrono_literals;
using testing::CannedResponse;
using Entries = std::vector<std::string>;

// Short timeouts end stalled transfers within a second. The cap is 1 MiB, and jobs is the number
// of transfers allowed at once.
DownloadSettings ShortLimits(int jobs)
{
    DownloadSettings settings;
    settings.connectTimeout = 2s;
    settings.stallLimit = 300ms;
    settings.wholeTimeout = 5s;
    settings.maxPictureBytes = 1 << 20;
    settings.jobs = jobs;
    return settings;
}

// What a batch left: its result and the folder's files with their bytes.
struct BatchEnd {
    BatchResult result;
    // The linesDone value at each LineDone event, in the order the events came.
    std::vector<std::ptrdiff_t> progress;
    // The lines whose transfers ran, in the order they started, and those that ended.
    std::vector<std::ptrdiff_t> started;
    // Line numbers of FetchEnded events, in the order they came.
    std::vector<std::ptrdiff_t> ended;
    // Each saved file's name with its bytes, in the order entriesOf lists them.
    std::vector<std::pair<std::string, std::string>> files;
};

class ParallelBatchTest : public ::testing::Test {
protected:
    BatchEnd run(const std::vector<BatchLine>& lines, int jobs, PictureChoice choice = PictureChoice::AsWritten)
    {
        return run(lines, ShortLimits(jobs), choice);
    }

    // Each run writes into its own folder, named by job count and a run counter, so one- and
    // six-job runs never share files.
    BatchEnd run(const std::vector<BatchLine>& lines, const DownloadSettings& settings,
                 PictureChoice choice = PictureChoice::AsWritten)
    {
        const int jobs = settings.jobs;
        const std::string folder = m_base / ("jobs" + std::to_string(jobs) + "-" + std::to_string(++m_runs));
        std::filesystem::create_directory(folder);
        // The batch writes its files relative to this directory descriptor, and FileDescriptor
        // owns it for the whole call.
        const FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        UrlDownloader downloader(settings);
        BatchEnd end;
        end.result = RunDownloadBatch(downloader, lines, folderFd.get(), CodePage::utf8(), choice,
                                      [&end](const BatchProgress& progress) { Record(end, progress); });
        // Files are read back only after RunDownloadBatch returns.
        for (const std::string& name : testing::TempFolder::entriesOf(folder))
            end.files.emplace_back(name, testing::ReadFile(folder + "/" + name));
        return end;
    }

    static void Record(BatchEnd& end, const BatchProgress& progress)
    {
        switch (progress.event) {
        case BatchProgress::Event::LineDone: end.progress.push_back(progress.linesDone); break;
        case BatchProgress::Event::FetchStarted: end.started.push_back(progress.lineNumber); break;
        case BatchProgress::Event::FetchEnded: end.ended.push_back(progress.lineNumber); break;
        }
    }

    // number is the 0-based index, so lineNumber in failures and events is the line's position in
    // the list.
    static std::vector<BatchLine> batchLines(const std::vector<std::string>& texts)
    {
        std::vector<BatchLine> lines;
        for (const std::string& text : texts)
            lines.push_back(
                {.number = static_cast<std::ptrdiff_t>(lines.size()), .text = text, .target = std::nullopt});
        return lines;
    }

    // Checks that six jobs match one job in counts, failure order, reasons and files. It also
    // checks invariants that each run must keep by itself.
    static void expectSameEnd(const BatchEnd& one, const BatchEnd& six)
    {
        EXPECT_EQ(six.result.saved, one.result.saved);
        EXPECT_EQ(six.result.skipped, one.result.skipped);
        EXPECT_EQ(six.result.originals, one.result.originals);
        EXPECT_EQ(six.result.fellBack, one.result.fellBack);
        EXPECT_EQ(six.result.linesDone, one.result.linesDone);
        EXPECT_FALSE(one.result.cancelled || six.result.cancelled);
        ASSERT_EQ(six.result.failures.size(), one.result.failures.size());
        for (std::size_t i = 0; i < one.result.failures.size(); ++i) {
            EXPECT_EQ(six.result.failures[i].lineNumber, one.result.failures[i].lineNumber);
            EXPECT_EQ(six.result.failures[i].reason, one.result.failures[i].reason);
        }
        EXPECT_EQ(six.files, one.files);
        // Progress counts the lines finished, each once, up to all of them.
        for (const BatchEnd* end : {&one, &six}) {
            // Progress must read 1, 2, …, n in order even with six jobs. Five lines give 1, 2, 3,
            // 4, 5.
            ASSERT_EQ(end->progress.size(), end->result.linesDone);
            for (std::size_t i = 0; i < end->progress.size(); ++i)
                EXPECT_EQ(end->progress[i], static_cast<std::ptrdiff_t>(i + 1));
            // Every transfer that started ended, once.
            std::vector<std::ptrdiff_t> started = end->started;
            std::vector<std::ptrdiff_t> ended = end->ended;
            std::sort(started.begin(), started.end());
            std::sort(ended.begin(), ended.end());
            EXPECT_EQ(ended, started);
        }
        // Both fetched the same lines: those that were neither skipped nor copies.
        std::vector<std::ptrdiff_t> oneStarted = one.started;
        std::vector<std::ptrdiff_t> sixStarted = six.started;
        std::sort(oneStarted.begin(), oneStarted.end());
        std::sort(sixStarted.begin(), sixStarted.end());
        EXPECT_EQ(sixStarted, oneStarted);
        // One at a time, each transfer ends before the next starts.
        for (std::size_t i = 0; i < one.started.size() && i < one.ended.size(); ++i)
            EXPECT_EQ(one.started[i], one.ended[i]);
    }

    testing::TestHttpServer m_server;
    testing::TempFolder m_base;
    int m_runs = 0;
};

TEST_F(ParallelBatchTest, theHostileAnswersAmongGoodPicturesGiveTheSameFilesAndResultsOneOrSixAtATime)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(testing::FakeJpeg(30'000, 'a')));
    m_server.serve("/b.png", CannedResponse::withBody(testing::FakePng()));
    m_server.serve("/c.gif", CannedResponse::withBody(testing::FakeGif()));
    std::vector<std::string> texts = {m_server.url("/a.jpg"), "not a picture"};
    const std::vector<testing::HostileCase> cases = testing::HostileCases();
    for (const testing::HostileCase& c : cases) {
        // Some cases give no response to serve.
        if (c.response)
            m_server.serve(c.path, *c.response);
        texts.push_back(c.address(m_server));
        texts.push_back(m_server.url("/b.png"));
    }
    texts.push_back(m_server.url("/c.gif"));

    const BatchEnd one = run(batchLines(texts), 1);
    const BatchEnd six = run(batchLines(texts), 6);

    expectSameEnd(one, six);
    // Every hostile line failed with its own reason; every good one is there.
    ASSERT_EQ(six.result.failures.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(six.result.failures[i].lineNumber, static_cast<std::ptrdiff_t>(2 + 2 * i));
        EXPECT_EQ(six.result.failures[i].reason, cases[i].reason);
    }
    // Each hostile case adds a b.png line, and a.jpg and c.gif add two more. With 3 cases that is
    // 5 saved.
    EXPECT_EQ(six.result.saved, static_cast<std::ptrdiff_t>(cases.size() + 2));
}

TEST_F(ParallelBatchTest, anAddressTheListRepeatsIsFetchedOnceAndCopiedForItsOtherLines)
{
    m_server.serve("/a.jpg", CannedResponse::withBody(testing::FakeJpeg(40'000, 'a')));
    m_server.serve("/b.jpg", CannedResponse::withBody(testing::FakeJpeg(50'000, 'b')));
    const std::string a = m_server.url("/a.jpg");
    const std::string b = m_server.url("/b.jpg");
    const std::string missing = m_server.url("/missing.gif");
    const std::vector<BatchLine> lines = batchLines({a, b, a, missing, "skip", a, missing, b, a});

    for (const int jobs : {1, 6}) {
        SCOPED_TRACE(jobs);
        const int before = m_server.totalRequestCount();
        const BatchEnd end = run(lines, jobs);

        // Three requests in all, whatever the job count.
        EXPECT_EQ(m_server.totalRequestCount() - before, 3); // a, b and the missing one, once each
        EXPECT_EQ(end.result.saved, 6);
        ASSERT_EQ(end.result.failures.size(), 2u);
        EXPECT_EQ(end.result.failures[0].lineNumber, 3);
        EXPECT_EQ(end.result.failures[1].lineNumber, 6);
        EXPECT_EQ(end.result.failures[1].reason, "HTTP 404");
        const std::string pictureA = testing::FakeJpeg(40'000, 'a');
        const std::string pictureB = testing::FakeJpeg(50'000, 'b');
        EXPECT_EQ(end.files, (std::vector<std::pair<std::string, std::string>>{{"0.jpg", pictureA},
                                                                               {"1.jpg", pictureB},
                                                                               {"2.jpg", pictureA},
                                                                               {"5.jpg", pictureA},
                                                                               {"7.jpg", pictureB},
                                                                               {"8.jpg", pictureA}}));
    }
}

// Eight renditions, where only the even ones have an original served. That gives 4 originals and 4
// fallbacks.
TEST_F(ParallelBatchTest, originalsWithTheirFallbacksGiveTheSameFilesAndCountsOneOrSixAtATime)
{
    // Renditions whose originals are there, and renditions whose originals are missing.
    std::vector<std::string> texts;
    for (int i = 0; i < 8; ++i) {
        const std::string original = "/i" + std::to_string(i) + "/O1CN01x_!!2.jpg";
        const std::string rendition = original + "_430x430q90.jpg";
        if (i % 2 == 0)
            m_server.serve(original, CannedResponse::withBody(testing::FakeJpeg(3000, static_cast<char>('A' + i))));
        m_server.serve(rendition, CannedResponse::withBody(testing::FakeJpeg(500, static_cast<char>('a' + i))));
        texts.push_back(m_server.url(rendition));
    }

    const BatchEnd one = run(batchLines(texts), 1, PictureChoice::OriginalFirst);
    const BatchEnd six = run(batchLines(texts), 6, PictureChoice::OriginalFirst);

    expectSameEnd(one, six);
    EXPECT_EQ(six.result.saved, 8);
    EXPECT_EQ(six.result.originals, 4);
    EXPECT_EQ(six.result.fellBack, 4);
    EXPECT_EQ(six.files[1], (std::pair<std::string, std::string>{"1.jpg", testing::FakeJpeg(500, 'b')}));
    EXPECT_EQ(six.files[2], (std::pair<std::string, std::string>{"2.jpg", testing::FakeJpeg(3000, 'C')}));
}

// The connections of an nghttpd log that carried requests.
std::set<std::string> ConnectionsWithRequests(const std::string& log)
{
    // A line of a request: "[id=<digits>] ... recv HEADERS frame ...".
    std::ifstream in(log);
    // Each connection's id text, counted once however many requests it carried.
    std::set<std::string> connections;
    constexpr std::string_view IdStart = "[id=";
    for (std::string line; std::getline(in, line);) {
        // Only lines that start with "[id=" name a connection.
        if (!line.starts_with(IdStart))
            continue;
        const std::size_t idEnd = line.find(']');
        // The bracket must close after at least one character, and every character before it must
        // be a digit.
        if (idEnd == std::string::npos || idEnd == IdStart.size() ||
            !std::all_of(line.begin() + IdStart.size(), line.begin() + idEnd,
                         [](unsigned char c) { return std::isdigit(c) != 0; }))
            continue;
        // A received HEADERS frame marks a request. substr keeps "id=<digits>", so "[id=1] ...
        // recv HEADERS frame" gives "id=1".
        if (line.find("recv HEADERS frame", idEnd) != std::string::npos)
            connections.insert(line.substr(1, idEnd - 1));
    }
    return connections;
}

// Twenty transfers with six jobs over TLS to a local HTTP/2 server. The server's log must show
// requests on exactly one connection.
TEST_F(ParallelBatchTest, anHttp2ServerCarriesAllTheTransfersOfARunOnOneConnection)
{
    if (const std::string missing = testing::LocalTlsServer::missingProgram({"openssl", "stdbuf", "nghttpd"});
        !missing.empty())
        GTEST_SKIP() << missing << " is not installed (nghttpd: Debian's nghttp2-server)";
    testing::TempFolder site;
    std::filesystem::create_directory(site / "pics");
    std::vector<std::string> texts;
    for (int i = 0; i < 20; ++i) {
        // Each file is 20,000 + i bytes, so every file's size differs and can be told apart.
        testing::WriteFile(site / ("pics/" + std::to_string(i) + ".jpg"), testing::FakeJpeg(20'000 + i));
        texts.push_back("/pics/" + std::to_string(i) + ".jpg");
    }
    const std::string log = m_base / "nghttpd.log";
    // Line-buffered, so the log is whole when the server is stopped.
    const testing::LocalTlsServer server(
        site.path(), "stdbuf", {"-oL", "nghttpd", "-v", "-d", site.path().string(), "{port}", "{key}", "{certificate}"},
        "listen", log);
    ASSERT_TRUE(server.listening()) << "nghttpd did not start: " << testing::ReadFile(log);
    for (std::string& text : texts)
        text = server.url(text);
    DownloadSettings settings = ShortLimits(6);
    // The server's certificate goes into the downloader settings used for this run.
    settings.extraCertificates = server.certificate();

    const BatchEnd end = run(batchLines(texts), settings);

    EXPECT_EQ(end.result.saved, 20);
    EXPECT_TRUE(end.result.failures.empty()) << end.result.failures[0].reason;
    ASSERT_EQ(end.files.size(), 20u);
    const auto seventh =
        std::find_if(end.files.begin(), end.files.end(), [](const auto& file) { return file.first == "7.jpg"; });
    ASSERT_NE(seventh, end.files.end());
    // 7.jpg must hold exactly the bytes written for picture 7.
    EXPECT_TRUE(seventh->second == testing::FakeJpeg(20'007));
    EXPECT_EQ(ConnectionsWithRequests(log).size(), 1u);
}

} // namespace
} // namespace pixtrawl
