#pragma once

#include "window/DesktopSeam.h"
#include "RecordingPane.h"
#include "window/MainWindow.h"
#include "flows/ParseController.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pixtrawl::test {

// A main window on the recording pane, answering every message box by itself.
// start() shows it, which runs the start-up into the custom mode.
class WindowTest : public ::testing::Test {
protected:
    static WindowEnvironment testEnvironment();
    // With download limits short enough that a stop or close that does not work ends
    // the run soon all the same, and shows as the stall's reason.
    static WindowEnvironment shortDownloadEnvironment();

    void SetUp() override;
    void TearDown() override;
    // The pane exists before the window, so a test can make it fail during start-up.
    void createPane();
    void create(WindowEnvironment environment = testEnvironment());
    // A window on another pane than the recording one (m_pane stays null).
    void createOn(BrowserPane* pane, WindowEnvironment environment = testEnvironment());
    void start();
    void createAndStart()
    {
        create();
        start();
    }

    template <class Control>
    Control* find(const char* name) const
    {
        auto* control = m_window->findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // The program's 8-bit text of a UTF-8 literal.
    std::string bytes(std::string_view utf8) const { return m_window->codePage().fromUtf8(utf8); }

    std::string codeArea() const;
    void setCodeArea(std::string_view bytes);
    std::string sourceList() const;
    void setSourceList(std::string_view bytes);
    std::vector<std::string> pictureEntries() const;
    std::string hostFilter() const;
    QString panel(int panel) const;
    const std::vector<MessageBoxSeam::Box>& shownBoxes() const { return m_boxes.answered(); }
    void click(const char* buttonName);
    // Clicks "下载保存" and waits for the run to end, its closing boxes included.
    void download();
    // The window's parse command, whose state the window shows.
    ParseController& parser() const;
    // Limits of the item-page capture from now on (a test's own, after those it was made with).
    void setCaptureLimits(const CaptureSettings& limits) { parser().setCaptureSettings(limits); }
    // The folder that the last download used; empty before the first.
    QString lastDownloadFolder() const;
    // Waits until the parse under way, if any, has ended.
    void waitForParse();
    // Waits until the parse is in the state; false when it never got there.
    bool waitForParseState(ParseController::State state);

    // The settings file that the window keeps what it remembers in (the fixture's own folder).
    QString settingsPath() const;

    QTemporaryDir m_settingsFolder;
    MessageBoxSeam m_boxes;
    // Records the folders that the window opens instead of opening them.
    DesktopSeam m_desktop;
    RecordingPane* m_pane = nullptr;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace pixtrawl::test
