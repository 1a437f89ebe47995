#pragma once

#include "download/DownloadCommandUi.h"

#include <QString>

#include <functional>

class QWidget;

namespace pixtrawl {

class DesktopSeam;
class ProgressBar;

// The download command's side of the main window: picker and shell through the
// desktop seam, the window's own message boxes, its progress bar, the lock of its
// controls while pictures are fetched, and its status bar.
class WindowDownloadUi final : public DownloadCommandUi {
public:
    struct Hooks {
        std::function<void(std::string_view utf8)> notice;
        std::function<bool(std::string_view utf8)> askYesNo;
        std::function<void(std::string_view utf8)> error;
        // A passing remark in the status bar.
        std::function<void(const QString& text)> status;
        std::function<void(bool running)> running;
    };

    WindowDownloadUi(QWidget& owner, DesktopSeam& desktop, ProgressBar& progress, Hooks hooks);

    std::string PickBaseFolder() override;
    void ShowNotice(std::string_view text) override { m_hooks.notice(text); }
    bool AskYesNo(std::string_view text) override { return m_hooks.askYesNo(text); }
    void ShowError(std::string_view text) override { m_hooks.error(text); }
    void SetProgressMaximum(int maximum) override;
    void SetProgressPosition(int position) override;
    void SetRunning(bool running) override { m_hooks.running(running); }
    // A folder that the desktop cannot show is said in the status bar: the pictures are
    // there all the same, so it is no error after the completion message.
    void OpenFolder(const std::string& path) override;

private:
    QWidget& m_owner;
    DesktopSeam& m_desktop;
    ProgressBar& m_progress;
    Hooks m_hooks;
};

} // namespace pixtrawl
