// The browser pane on the real engine: loads, the document handles and the markup.
#include "capture/BrowserError.h"
#include "capture/WebEnginePane.h"

#include <QApplication>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

namespace pixtrawl::test {
namespace {

// Upper bound for one load in Load: qWaitFor gives false when it passes, so a hung engine fails
// the assertion instead of blocking the whole suite.
constexpr int LoadTimeoutMs = 30000;

QString Page(const QString& body)
{
    // Wraps the body in a full html document and percent-encodes it into a data address, so the
    // page loads without a server and the Chinese text arrives as UTF-8 bytes.
    return QStringLiteral("data:text/html;charset=utf-8,") +
           QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("<html><head></head><body>%1</body></html>").arg(body)));
}

class WebEnginePaneTest : public ::testing::Test {
protected:
    // Runs once before the suite's fixtures, and so before any pane of the suite is constructed.
    static void SetUpTestSuite()
    {
        // The engine's sandbox refuses to run as root; the tests run as root on CI.
        if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }

    void SetUp() override
    {
        // Each test gets a shown pane of fixed size before it navigates.
        m_pane.resize(400, 300);
        m_pane.show();
    }

    void Load(const QString& address)
    {
        m_pane.Navigate(address);
        // Navigate must make the pane busy at once; otherwise the wait below could pass before the
        // load had even started.
        ASSERT_TRUE(m_pane.Busy());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_pane.Busy(); }, LoadTimeoutMs));
    }

    // Climbs from the body through its parents to the topmost element, so that OuterHtml of the
    // result covers the whole page from <html> on. EXPECT_TRUE is used because ASSERT_TRUE works
    // only in functions that return void.
    ElementHandle Root()
    {
        std::optional<DocumentHandle> document = m_pane.Document();
        EXPECT_TRUE(document.has_value());
        ElementHandle element = m_pane.Body(*document);
        while (std::optional<ElementHandle> parent = m_pane.ParentElement(element))
            element = *parent;
        return element;
    }

    WebEnginePane m_pane;
};

TEST_F(WebEnginePaneTest, loadedPage_givesItsWholeMarkupFromTheRootAboveTheBody)
{
    Load(Page(QStringLiteral("<p id=\"x\">hello 你好</p>")));

    const QString markup = m_pane.OuterHtml(Root());

    EXPECT_TRUE(markup.startsWith(QStringLiteral("<html>"))) << markup.toStdString();
    EXPECT_TRUE(markup.contains(QStringLiteral("<p id=\"x\">hello 你好</p>"))) << markup.toStdString();
    EXPECT_TRUE(markup.endsWith(QStringLiteral("</html>"))) << markup.toStdString();
}

TEST_F(WebEnginePaneTest, navigateRightAfterARefresh_staysBusyUntilTheNewPageHasLoaded)
{
    Load(Page(QStringLiteral("first")));

    // The refresh starts a load of the first page; the check below shows that the markup read
    // after Load comes from the second page and not from that refresh.
    m_pane.Refresh();
    Load(Page(QStringLiteral("second")));

    EXPECT_TRUE(m_pane.OuterHtml(Root()).contains(QStringLiteral("second")));
}

TEST_F(WebEnginePaneTest, handleOfAnEarlierPage_isRefused)
{
    Load(Page(QStringLiteral("first")));
    const std::optional<DocumentHandle> first = m_pane.Document();
    ASSERT_TRUE(first.has_value());
    const ElementHandle body = m_pane.Body(*first);

    Load(Page(QStringLiteral("second")));

    // Both the document handle and an element handle from the first page must throw once the
    // second page has loaded.
    EXPECT_THROW(m_pane.Body(*first), BrowserError);
    EXPECT_THROW(m_pane.OuterHtml(body), BrowserError);
}

TEST_F(WebEnginePaneTest, failedLoad_endsTheBusyTimeToo)
{
    // Nothing listens on port 1 of this machine, so the load fails at once.
    Load(QStringLiteral("http://127.0.0.1:1/"));

    EXPECT_FALSE(m_pane.Busy());
}

TEST_F(WebEnginePaneTest, scriptAddress_startsNoLoadToWaitFor)
{
    Load(Page(QStringLiteral("first")));

    // A script address starts no load, so Busy stays false; Load is not used here because its busy
    // assertion would fail.
    m_pane.Navigate(QStringLiteral("JavaScript:void(0)"));

    EXPECT_FALSE(m_pane.Busy());
}

} // namespace
} // namespace pixtrawl::test
