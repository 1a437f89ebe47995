/*
 * Carries the download command's requests to the window. Messages go to WindowMessages, and the
 * folder picker and shell go to the desktop seam. Progress goes to the progress bar, and the
 * running flag goes to the callback given at construction. Paths cross as local file-name bytes
 * through QFile::encodeName and decodeName.
 */
#include "WindowDownloadUi.h"

#include "DesktopSeam.h"
#include "ProgressBar.h"
#include "QtText.h"
#include "StatusPanels.h"
#include "WindowMessages.h"
#include "download/DownloadTexts.h"

#include <QFile>
#include <QWidget>

namespace pixtrawl {

WindowDownloadUi::WindowDownloadUi(QWidget& owner, DesktopSeam& desktop, WindowMessages& messages,
                                   ProgressBar& progress, StatusPanels& status, std::function<void(bool)> running)
    : m_owner(owner),
      m_desktop(desktop),
      m_messages(messages),
      m_progress(progress),
      m_status(status),
      m_running(std::move(running))
{
}

void WindowDownloadUi::ShowNotice(std::string_view text) { m_messages.notice(text); }

bool WindowDownloadUi::AskYesNo(std::string_view text) { return m_messages.askYesNo(text); }

void WindowDownloadUi::ShowError(std::string_view text) { m_messages.error(FromUtf8(text)); }

std::string WindowDownloadUi::PickBaseFolder()
{
    // The picked folder becomes the byte path that the download code uses.
    return QFile::encodeName(m_desktop.PickFolder(&m_owner)).toStdString();
}

// The total is labelled as a count of pictures.
void WindowDownloadUi::SetProgressMaximum(int maximum) { m_progress.SetTotal(maximum, ProgressBar::Label::Count); }

void WindowDownloadUi::SetProgressPosition(int position) { m_progress.SetPosition(position); }

void WindowDownloadUi::OpenFolder(const std::string& path)
{
    const QString folder = QFile::decodeName(QByteArray::fromStdString(path));
    if (!m_desktop.OpenFolder(folder))
        m_status.showMessage(FromUtf8(FolderNotOpenedMessage) + folder, 20'000);
}

} // namespace pixtrawl
