/*
 * Fixture helpers for the main window tests. They build a window environment with a fixed date,
 * folder and screen, and create MainWindow on a RecordingPane or on another pane, with the
 * fixture's message-box and desktop seams. Controls are found by object name so that tests can
 * read and set them. A test calls create or createOn and then start, and every helper that touches
 * m_window needs that window to exist first. The download and parse waits run the event loop until
 * the controllers report that they are done, and TearDown releases the window before the fixture's
 * other members go away.
 */
#include "WindowTest.h"

#include "widgets/CodeAreaEdit.h"
#include "flows/DownloadController.h"
#include "widgets/PictureListModel.h"
#include "widgets/PictureListView.h"
#include "flows/ParseController.h"
#include "widgets/SourceListEdit.h"
#include "widgets/StatusPanels.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>

namespace pixtrawl::test {

// Copies the standard environment and shortens only two limits: 3 s without progress counts as a
// stall, and 6 s is the limit for a whole run.
WindowEnvironment WindowTest::shortDownloadEnvironment()
{
    WindowEnvironment environment = testEnvironment();
    environment.downloadLimits.stallLimit = std::chrono::seconds(3);
    environment.downloadLimits.wholeTimeout = std::chrono::seconds(6);
    return environment;
}

WindowEnvironment WindowTest::testEnvironment()
{
    // A screen with room for the designed size; the settings file is the fixture's own (Create).
    return {.shortDatePattern = QStringLiteral("yyyy/M/d"),
            .today = QDate(2026, 9, 21),
            .workingFolder = QStringLiteral("/srv/pictures"),
            .downloadLimits = DownloadSettings(),
            .captureLimits = CaptureSettings(),
            .screenArea = QRect(0, 0, 1920, 1080),
            .settingsFile = QString(),
            .pictureCacheFolder = QString()};
}

void WindowTest::SetUp()
{
    // Every box answers itself, so no test waits on a modal box.
    m_boxes.setStandingAnswer(QMessageBox::Ok);
}

void WindowTest::createPane() { m_pane = new RecordingPane; }

void WindowTest::TearDown() { m_window.reset(); }

void WindowTest::create(WindowEnvironment environment)
{
    // A test that called createPane first keeps the pane it configured; otherwise a fresh
    // recording pane is made here.
    if (!m_pane)
        createPane();
    createOn(m_pane, std::move(environment));
}

void WindowTest::createOn(BrowserPane* pane, WindowEnvironment environment)
{
    // The user's own settings are never read or written by a test.
    if (environment.settingsFile.isEmpty())
        environment.settingsFile = settingsPath();
    m_window = std::make_unique<MainWindow>(pane, m_boxes, m_desktop, std::move(environment));
}

QString WindowTest::settingsPath() const { return m_settingsFolder.filePath(QStringLiteral("pixtrawl.ini")); }

void WindowTest::start() { m_window->show(); }

// Each accessor looks its control up by object name on every call, so it reads the window's
// current child; find records a test failure when the name is missing.
std::string WindowTest::codeArea() const { return find<CodeAreaEdit>("codeArea")->bytes(); }

void WindowTest::setCodeArea(std::string_view bytes) { find<CodeAreaEdit>("codeArea")->setBytes(bytes); }

std::string WindowTest::sourceList() const { return find<SourceListEdit>("sourceList")->bytes(); }

void WindowTest::setSourceList(std::string_view bytes)
{
    find<SourceListEdit>("sourceList")->setBytes(std::string(bytes));
}

std::vector<std::string> WindowTest::pictureEntries() const
{
    // The view's model is cast to PictureListModel; when the model is of another type or absent,
    // the list reads as empty instead of failing.
    const auto* model = dynamic_cast<const PictureListModel*>(find<PictureListView>("pictureList")->model());
    return model ? model->list().entries() : std::vector<std::string>();
}

// The host filter is read from status-bar panel 3, so it is the text the user would see there.
std::string WindowTest::hostFilter() const { return panel(3).toStdString(); }

QString WindowTest::panel(int panel) const { return find<StatusPanels>("statusBar")->panelText(panel); }

void WindowTest::click(const char* buttonName) { find<QAbstractButton>(buttonName)->click(); }

void WindowTest::download()
{
    // After the click, waits up to 30 s for the controller named "downloads" to stop being busy;
    // ASSERT_NE returns early from this void helper when that controller is missing.
    click("downloadButton");
    const auto* downloads = m_window->findChild<DownloadController*>(QStringLiteral("downloads"));
    ASSERT_NE(downloads, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([downloads] { return !downloads->busy(); }, 30'000));
}

ParseController& WindowTest::parser() const
{
    // EXPECT_NE is used here because ASSERT_NE can only return from functions that return void.
    auto* parse = m_window->findChild<ParseController*>(QStringLiteral("parse"));
    EXPECT_NE(parse, nullptr);
    return *parse;
}

QString WindowTest::lastDownloadFolder() const
{
    const auto* downloads = m_window->findChild<DownloadController*>(QStringLiteral("downloads"));
    EXPECT_NE(downloads, nullptr);
    // Guarded, so that a missing controller yields an empty folder after the recorded failure.
    return downloads ? downloads->lastFolder() : QString();
}

void WindowTest::waitForParse() { EXPECT_TRUE(waitForParseState(ParseController::State::Idle)); }

bool WindowTest::waitForParseState(ParseController::State state)
{
    // The browser engine works in the window's event loop: the wait runs that loop
    // without a pause until the state changes. Longer than any limit of the tests.
    const ParseController& parse = parser();
    QSignalSpy changes(&parse, &ParseController::stateChanged);
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    while (parse.state() != state && !deadline.hasExpired())
        changes.wait(std::max<int>(1, static_cast<int>(deadline.remainingTime())));
    // The final state decides the result, not the deadline, so a state reached right at the
    // deadline still counts.
    return parse.state() == state;
}

} // namespace pixtrawl::test
