#include "WindowDownloadUi.h"

#include "DesktopSeam.h"
#include "ProgressBar.h"
#include "QtText.h"
#include "download/DownloadTexts.h"

#include <QFile>
#include <QWidget>

namespace pixtrawl {

WindowDownloadUi::WindowDownloadUi(QWidget& owner, DesktopSeam& desktop, ProgressBar& progress, Hooks hooks)
    : m_owner(owner), m_desktop(desktop), m_progress(progress), m_hooks(std::move(hooks))
{
}

std::string WindowDownloadUi::PickBaseFolder()
{
    return QFile::encodeName(m_desktop.PickFolder(&m_owner)).toStdString();
}

void WindowDownloadUi::SetProgressMaximum(int maximum) { m_progress.SetTotal(maximum, ProgressBar::Label::Count); }

void WindowDownloadUi::SetProgressPosition(int position) { m_progress.SetPosition(position); }

void WindowDownloadUi::OpenFolder(const std::string& path)
{
    const QString folder = QFile::decodeName(QByteArray::fromStdString(path));
    if (!m_desktop.OpenFolder(folder))
        m_hooks.status(FromUtf8(FolderNotOpenedMessage) + folder);
}

} // namespace pixtrawl
