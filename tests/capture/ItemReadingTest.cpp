// The whole item read from pages on the real engine, served from 127.0.0.1: a
// description that the page only links to, and one drawn inside a shadow root.
#include "EnginePaneTest.h"
#include "capture/CaptureTexts.h"
#include "capture/ItemReading.h"
#include "capture/WebEnginePane.h"
#include "extract/CodePage.h"

#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace pixtrawl::test {
namespace {

using namespace std::chrono_literals;
using pixtrawl::testing::CannedResponse;
using pixtrawl::testing::TestHttpServer;

// Each wait in these tests ends after this many milliseconds; a whole item read gets twice as
// long, since after the page read it may still fetch a description.
constexpr int WaitMs = 30000;

// Wraps a body in a full document and labels it UTF-8 in the header, so the Chinese title and any
// non-ASCII text in the body are decoded as UTF-8.
CannedResponse Page(const std::string& body)
{
    CannedResponse response =
        CannedResponse::withBody("<html><head><title>页面</title></head><body>" + body + "</body></html>");
    response.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
    return response;
}

// What an item reading finished with: its contents and its note, where an empty note means nothing
// went amiss.
struct Read {
    ItemContents contents;
    QString note;
};

class ItemReadingTest : public EnginePaneTest {
protected:
    std::string url(const std::string& path) const { return m_server.url(path); }

    // Loads the page, waits until the pane is no longer busy, reads it as the capture would, then
    // starts an ItemReading on that reading and waits for its finished signal. If the page read
    // never answers, an empty DocumentReading goes on. If the reading never finishes, the note "no
    // answer" makes the test fail instead of hanging.
    Read readItem(const std::string& path, CaptureSettings limits = {})
    {
        const QString address = QString::fromStdString(url(path));
        m_pane.navigate(address);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_pane.busy(); }, WaitMs));
        // The page as the capture reads it.
        std::optional<DocumentReading> page;
        QObject receiver;
        m_pane.readItemPage(limits.answerLimit, &receiver, [&page](const DocumentReading& answer) { page = answer; });
        EXPECT_TRUE(QTest::qWaitFor([&page] { return page.has_value(); }, WaitMs));
        ItemReading reading(m_pane, limits);
        std::optional<Read> read;
        QObject::connect(&reading, &ItemReading::finished, [&read](const ItemContents& contents, const QString& note) {
            read = Read{contents, note};
        });
        reading.start(QUrl(address), page.value_or(DocumentReading{}));
        EXPECT_TRUE(QTest::qWaitFor([&read] { return read.has_value(); }, 2 * WaitMs));
        return read.value_or(Read{{}, QStringLiteral("no answer")});
    }
};

TEST_F(ItemReadingTest, fetchesTheDescriptionBehindItsAddressAndReadsItInTheCodePageItNames)
{
    // The picture path holds Chinese characters and the body is written in GBK with no charset in
    // its header, so the expected address comes back only if the reading decodes the body in the
    // code page that the address names.
    const std::string description = "var desc='<p><img src=\"" + url("/详情/一.jpg") + "\"></p>';";
    CannedResponse gbk = CannedResponse::withBody(CodePage::forName("GBK").fromUtf8(description));
    gbk.headers.emplace_back("Content-Type", "application/javascript");
    // As the address stands in the page, and as a client that encodes "^" sends it.
    m_server.serve("/desc?x=1&lang^gbk", gbk);
    m_server.serve("/desc?x=1&lang%5Egbk", gbk);
    // The main picture's address carries a thumbnail suffix; the expectation below is the address
    // with that suffix cut off.
    m_server.serve("/item.htm", Page("<ul id=\"J_UlThumb\"><li><img src=\"" + url("/main.jpg_60x60q90.jpg") +
                                     "\"></li></ul><script>var g_config = {api: {httpsDescUrl: \"" +
                                     url("/desc?x=1&lang^gbk") + "\"}};</script>"));

    const Read read = readItem("/item.htm");

    EXPECT_TRUE(read.note.isEmpty()) << read.note.toStdString();
    EXPECT_EQ(read.contents.mainPictures, std::vector<std::string>{url("/main.jpg")});
    EXPECT_EQ(read.contents.descriptionPictures, std::vector<std::string>{url("/详情/一.jpg")});
}

TEST_F(ItemReadingTest, readsADescriptionDrawnInsideAShadowRoot)
{
    // The picture exists only inside a shadow root that the page's script attaches, so the root
    // element's plain markup does not contain it.
    m_server.serve("/shadow.htm", Page("<v-detail-desc id=\"host\"></v-detail-desc><script>"
                                       "document.getElementById('host').attachShadow({mode: 'open'}).innerHTML ="
                                       " '<div class=\"desc-root\"><img src=\"" +
                                       url("/inside.jpg") + "\"></div>';</script>"));

    const Read read = readItem("/shadow.htm");

    EXPECT_TRUE(read.note.isEmpty()) << read.note.toStdString();
    EXPECT_EQ(read.contents.descriptionPictures, std::vector<std::string>{url("/inside.jpg")});
}

TEST_F(ItemReadingTest, aDescriptionThatDoesNotArriveInItsTimeIsNotedAndTheRestKept)
{
    // The server answers /slow-desc only once it is released, so with a 300 ms fetch limit the
    // description cannot arrive in time.
    m_server.hold("/slow-desc");
    m_server.serve("/item.htm", Page("<ul id=\"J_UlThumb\"><li><img src=\"" + url("/main.jpg") +
                                     "\"></li></ul><script>var g_config = {api: {descUrl: \"" + url("/slow-desc") +
                                     "\"}};</script>"));
    CaptureSettings limits;
    limits.descriptionFetchLimit = 300ms;

    const Read read = readItem("/item.htm", limits);
    // Released only after the reading has finished, so the fetch stays held past its limit.
    m_server.release("/slow-desc");

    // A late description leaves only a note, and the main pictures that were already read are
    // kept.
    EXPECT_EQ(read.note.toStdString(), std::string(DescriptionFetchTooSlowUtf8));
    EXPECT_EQ(read.contents.mainPictures, std::vector<std::string>{url("/main.jpg")});
    EXPECT_TRUE(read.contents.descriptionPictures.empty());
}

TEST_F(ItemReadingTest, aDescriptionAddressThatAnswersAnErrorIsNotedWithItsStatus)
{
    // /gone-desc is never served, so its fetch gets a 404 from the server.
    m_server.serve("/item.htm", Page("<ul id=\"J_UlThumb\"><li><img src=\"" + url("/main.jpg") +
                                     "\"></li></ul><script>var g_config = {api: {descUrl: \"" + url("/gone-desc") +
                                     "\"}};</script>"));

    const Read read = readItem("/item.htm");

    // The note is the failure text followed by the HTTP status in full-width parentheses.
    EXPECT_EQ(read.note.toStdString(), std::string(DescriptionFetchFailedUtf8) + "（HTTP 404）");
}

} // namespace
} // namespace pixtrawl::test
