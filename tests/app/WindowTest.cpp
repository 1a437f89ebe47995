#include "WindowTest.h"

#include "CodeAreaEdit.h"
#include "DownloadController.h"
#include "PictureListModel.h"
#include "PictureListView.h"
#include "ParseController.h"
#include "SourceListEdit.h"
#include "StatusPanels.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>

namespace pixtrawl::test {

WindowEnvironment WindowTest::TestEnvironment()
{
    // A screen with room for the designed size; the settings file is the fixture's own (Create).
    return {QStringLiteral("yyyy/M/d"),
            QDate(2026, 9, 21),
            QStringLiteral("/srv/pictures"),
            DownloadSettings(),
            CaptureSettings(),
            QRect(0, 0, 1920, 1080),
            QString()};
}

void WindowTest::SetUp()
{
    // Every box answers itself, so no test waits on a modal box.
    m_boxes.SetStandingAnswer(QMessageBox::Ok);
}

void WindowTest::CreatePane() { m_pane = new RecordingPane; }

void WindowTest::TearDown() { m_window.reset(); }

void WindowTest::Create(WindowEnvironment environment)
{
    if (!m_pane)
        CreatePane();
    CreateOn(m_pane, std::move(environment));
}

void WindowTest::CreateOn(BrowserPane* pane, WindowEnvironment environment)
{
    // The user's own settings are never read or written by a test.
    if (environment.settingsFile.isEmpty())
        environment.settingsFile = SettingsFile();
    m_window = std::make_unique<MainWindow>(pane, m_boxes, m_desktop, std::move(environment));
}

QString WindowTest::SettingsFile() const { return m_settingsFolder.filePath(QStringLiteral("pixtrawl.ini")); }

void WindowTest::Start() { m_window->show(); }

std::string WindowTest::CodeArea() const { return find<CodeAreaEdit>("codeArea")->Bytes(); }

void WindowTest::SetCodeArea(std::string_view bytes) { find<CodeAreaEdit>("codeArea")->SetBytes(bytes); }

std::string WindowTest::SourceList() const { return find<SourceListEdit>("sourceList")->Bytes(); }

void WindowTest::SetSourceList(std::string_view bytes)
{
    find<SourceListEdit>("sourceList")->SetBytes(std::string(bytes));
}

std::vector<std::string> WindowTest::PictureEntries() const
{
    const auto* model = dynamic_cast<const PictureListModel*>(find<PictureListView>("pictureList")->model());
    return model ? model->List().Entries() : std::vector<std::string>();
}

std::string WindowTest::HostFilter() const { return Panel(3).toStdString(); }

QString WindowTest::Panel(int panel) const { return find<StatusPanels>("statusBar")->PanelText(panel); }

void WindowTest::click(const char* buttonName) { find<QAbstractButton>(buttonName)->click(); }

void WindowTest::download()
{
    click("downloadButton");
    const auto* downloads = m_window->findChild<DownloadController*>(QStringLiteral("downloads"));
    ASSERT_NE(downloads, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([downloads] { return !downloads->busy(); }, 30'000));
}

ParseController& WindowTest::Parser() const
{
    auto* parse = m_window->findChild<ParseController*>(QStringLiteral("parse"));
    EXPECT_NE(parse, nullptr);
    return *parse;
}

QString WindowTest::LastDownloadFolder() const
{
    const auto* downloads = m_window->findChild<DownloadController*>(QStringLiteral("downloads"));
    EXPECT_NE(downloads, nullptr);
    return downloads ? downloads->lastFolder() : QString();
}

void WindowTest::WaitForParse() { EXPECT_TRUE(WaitForParseState(ParseController::State::Idle)); }

bool WindowTest::WaitForParseState(ParseController::State state)
{
    // The browser engine works in the window's event loop: the wait runs that loop
    // without a pause until the state changes. Longer than any limit of the tests.
    const ParseController& parse = Parser();
    QSignalSpy changes(&parse, &ParseController::stateChanged);
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    while (parse.state() != state && !deadline.hasExpired())
        changes.wait(std::max<int>(1, static_cast<int>(deadline.remainingTime())));
    return parse.state() == state;
}

} // namespace pixtrawl::test
