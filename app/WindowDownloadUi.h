#pragma once

#include "download/DownloadCommandUi.h"

#include <functional>

class QWidget;

namespace pixtrawl {

class DesktopSeam;
class ProgressBar;

// The download command's side of the main window: picker and shell through the
// desktop seam, the window's own message boxes, and its progress bar.
class WindowDownloadUi final : public DownloadCommandUi {
public:
    using ShowText = std::function<void(std::string_view utf8)>;

    WindowDownloadUi(QWidget& owner, DesktopSeam& desktop, ProgressBar& progress, ShowText notice, ShowText error);

    std::string PickBaseFolder() override;
    void ShowNotice(std::string_view text) override { m_notice(text); }
    void ShowError(std::string_view text) override { m_error(text); }
    void SetProgressMaximum(int maximum) override;
    void SetProgressPosition(int position) override;
    void OpenFolder(const std::string& path) override;

private:
    QWidget& m_owner;
    DesktopSeam& m_desktop;
    ProgressBar& m_progress;
    ShowText m_notice;
    ShowText m_error;
};

} // namespace pixtrawl
