#pragma once

#include "DesktopSeam.h"
#include "RecordingPane.h"
#include "MainWindow.h"
#include "ParseController.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pixtrawl::test {

// A main window on the recording pane, answering every message box by itself.
// Start() shows it, which runs the start-up into the custom mode.
class WindowTest : public ::testing::Test {
protected:
    static WindowEnvironment TestEnvironment();

    void SetUp() override;
    void TearDown() override;
    // The pane exists before the window, so a test can make it fail during start-up.
    void CreatePane();
    void Create(WindowEnvironment environment = TestEnvironment());
    // A window on another pane than the recording one (m_pane stays null).
    void CreateOn(BrowserPane* pane, WindowEnvironment environment = TestEnvironment());
    void Start();
    void CreateAndStart()
    {
        Create();
        Start();
    }

    template <class Control>
    Control* find(const char* name) const
    {
        auto* control = m_window->findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // The program's 8-bit text of a UTF-8 literal.
    std::string Bytes(std::string_view utf8) const { return m_window->codePage().FromUtf8(utf8); }

    std::string CodeArea() const;
    void SetCodeArea(std::string_view bytes);
    std::string SourceList() const;
    void SetSourceList(std::string_view bytes);
    std::vector<std::string> PictureEntries() const;
    std::string HostFilter() const;
    QString Panel(int panel) const;
    const std::vector<MessageBoxSeam::Box>& ShownBoxes() const { return m_boxes.Answered(); }
    void click(const char* buttonName);
    // Clicks "下载保存" and waits for the run to end, its closing boxes included.
    void download();
    // The window's parse command, whose state the window shows.
    ParseController& Parser() const;
    // Limits of the item-page capture from now on (a test's own, after those it was made with).
    void SetCaptureLimits(const CaptureSettings& limits) { Parser().setCaptureSettings(limits); }
    // The folder that the last download used; empty before the first.
    QString LastDownloadFolder() const;
    // Waits until the parse under way, if any, has ended.
    void WaitForParse();
    // Waits until the parse is in the state; false when it never got there.
    bool WaitForParseState(ParseController::State state);

    // The settings file that the window keeps what it remembers in (the fixture's own folder).
    QString SettingsFile() const;

    QTemporaryDir m_settingsFolder;
    MessageBoxSeam m_boxes;
    // Records the folders that the window opens instead of opening them.
    DesktopSeam m_desktop;
    RecordingPane* m_pane = nullptr;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace pixtrawl::test
