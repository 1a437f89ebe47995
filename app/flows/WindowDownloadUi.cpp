/*
 * Passes the download command's calls on to the window: notices, questions and errors go to
 * WindowMessages, the folder picker and the opening of folders to DesktopSeam, and the count to
 * the ProgressBar. While a download runs, a StatusTicker fills the status bar from fetchingText,
 * which reads m_fetching, a map from line number to a timer started when that line's transfer
 * began. setRunning clears the map on every change, and setLineFetching adds or removes one line
 * and refreshes the ticker at once.
 */
#include "flows/WindowDownloadUi.h"

#include "window/DesktopSeam.h"
#include "widgets/ProgressBar.h"
#include "widgets/QtText.h"
#include "widgets/StatusPanels.h"
#include "window/WindowMessages.h"
#include "download/DownloadTexts.h"

#include <QFile>

#include <algorithm>
#include <QWidget>

namespace pixtrawl {

WindowDownloadUi::WindowDownloadUi(QWidget& owner, DesktopSeam& desktop, WindowMessages& messages,
                                   ProgressBar& progress, StatusPanels& status, std::function<void(bool)> running,
                                   const QString& settingsFile)
    : m_owner(owner),
      m_desktop(desktop),
      m_messages(messages),
      m_progress(progress),
      m_status(status),
      m_running(std::move(running)),
      m_ticker(status),
      m_lastPicked(settingsFile)
{
}

void WindowDownloadUi::setRunning(bool running)
{
    // The controls are locked or freed first, and the map is cleared either way, so timers from an
    // earlier run never show.
    m_running(running);
    m_fetching.clear();
    if (running)
        m_ticker.start([this] { return fetchingText(); });
    else
        m_ticker.stop();
}

void WindowDownloadUi::setLineFetching(std::ptrdiff_t lineNumber, bool running)
{
    if (running)
        m_fetching[lineNumber].start();
    else
        m_fetching.erase(lineNumber);
    m_ticker.refresh();
}

QString WindowDownloadUi::fetchingText() const
{
    // The oldest transfer has the largest elapsed time; with timers at 12 s and 3 s the 12 s line
    // is named and the other is counted in the suffix.
    const auto oldest = std::max_element(m_fetching.begin(), m_fetching.end(), [](const auto& a, const auto& b) {
        return a.second.elapsed() < b.second.elapsed();
    });
    if (oldest == m_fetching.end())
        return {};
    // elapsed() is in milliseconds, and the integer division gives whole seconds, so 2999 ms shows
    // as 2.
    QString text = FromUtf8("正在下载 %1 号图片，已等待 %2 秒").arg(oldest->first).arg(oldest->second.elapsed() / 1000);
    if (m_fetching.size() > 1)
        text += FromUtf8("（另有 %1 张同时下载）").arg(m_fetching.size() - 1);
    return text;
}

void WindowDownloadUi::showNotice(std::string_view text) { m_messages.notice(text); }

bool WindowDownloadUi::askYesNo(std::string_view text) { return m_messages.askYesNo(text); }

void WindowDownloadUi::showError(std::string_view text) { m_messages.error(FromUtf8(text)); }

std::string WindowDownloadUi::pickBaseFolder()
{
    // The picker opens at the remembered folder; a cancelled pick is empty, is not remembered, and
    // comes back as an empty string.
    const QString picked = m_desktop.pickFolder(&m_owner, m_lastPicked.startFolder());
    // Not kept is no reason to stop the download, but the user learns of it.
    if (!picked.isEmpty() && !m_lastPicked.remember(picked))
        m_messages.error(FromUtf8("无法保存设置：") + m_lastPicked.place());
    // encodeName gives the path in the file system's local encoding, which openFolder turns back
    // with decodeName.
    return QFile::encodeName(picked).toStdString();
}

void WindowDownloadUi::setProgressMaximum(int maximum) { m_progress.setTotal(maximum, ProgressBar::Label::Count); }

void WindowDownloadUi::setProgressPosition(int position) { m_progress.setPosition(position); }

void WindowDownloadUi::openFolder(const std::string& path)
{
    const QString folder = QFile::decodeName(QByteArray::fromStdString(path));
    if (!m_desktop.openFolder(folder))
        m_status.showMessage(FromUtf8(FolderNotOpenedMessage) + folder, 20'000);
}

} // namespace pixtrawl
