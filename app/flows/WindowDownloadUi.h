#pragma once

#include "window/LastPickedFolder.h"
#include "widgets/StatusTicker.h"
#include "download/DownloadCommandUi.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <map>

class QWidget;

namespace pixtrawl {

class DesktopSeam;
class ProgressBar;
class StatusPanels;
class WindowMessages;

// The download command's side of the main window: picker (opening at the folder
// picked last) and shell through the desktop seam, the window's own message boxes, its progress bar, the lock of its
// controls while pictures are fetched, and its status bar.
class WindowDownloadUi final : public DownloadCommandUi {
public:
    // running: the window locks or frees its controls.
    // settingsFile: where the folder picked last is kept (LastPickedFolder).
    WindowDownloadUi(QWidget& owner, DesktopSeam& desktop, WindowMessages& messages, ProgressBar& progress,
                     StatusPanels& status, std::function<void(bool running)> running, const QString& settingsFile);

    std::string pickBaseFolder() override;
    void showNotice(std::string_view text) override;
    bool askYesNo(std::string_view text) override;
    void showError(std::string_view text) override;
    void setProgressMaximum(int maximum) override;
    void setProgressPosition(int position) override;
    void setRunning(bool running) override;
    void setLineFetching(std::ptrdiff_t lineNumber, bool running) override;
    // A folder that the desktop cannot show is said in the status bar: the pictures are
    // there all the same, so it is no error after the completion message.
    void openFolder(const std::string& path) override;

    // The status bar's text while pictures are fetched: the oldest transfer still
    // running and how long it has waited, and how many run beside it.
    QString fetchingText() const;

private:
    QWidget& m_owner;
    DesktopSeam& m_desktop;
    WindowMessages& m_messages;
    ProgressBar& m_progress;
    StatusPanels& m_status;
    std::function<void(bool running)> m_running;
    // The lines whose transfers run, with when each started.
    std::map<std::ptrdiff_t, QElapsedTimer> m_fetching;
    StatusTicker m_ticker;
    LastPickedFolder m_lastPicked;
};

} // namespace pixtrawl
