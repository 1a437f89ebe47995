#pragma once

#include "download/DownloadCommandUi.h"

#include <QString>

#include <functional>

class QWidget;

namespace pixtrawl {

class DesktopSeam;
class ProgressBar;
class StatusPanels;
class WindowMessages;

// The download command's side of the main window: picker and shell through the
// desktop seam, the window's own message boxes, its progress bar, the lock of its
// controls while pictures are fetched, and its status bar.
class WindowDownloadUi final : public DownloadCommandUi {
public:
    // running: the window locks or frees its controls.
    WindowDownloadUi(QWidget& owner, DesktopSeam& desktop, WindowMessages& messages, ProgressBar& progress,
                     StatusPanels& status, std::function<void(bool running)> running);

    std::string PickBaseFolder() override;
    void ShowNotice(std::string_view text) override;
    bool AskYesNo(std::string_view text) override;
    void ShowError(std::string_view text) override;
    void SetProgressMaximum(int maximum) override;
    void SetProgressPosition(int position) override;
    void SetRunning(bool running) override { m_running(running); }
    // A folder that the desktop cannot show is said in the status bar: the pictures are
    // there all the same, so it is no error after the completion message.
    void OpenFolder(const std::string& path) override;

private:
    QWidget& m_owner;
    DesktopSeam& m_desktop;
    WindowMessages& m_messages;
    ProgressBar& m_progress;
    StatusPanels& m_status;
    std::function<void(bool running)> m_running;
};

} // namespace pixtrawl
