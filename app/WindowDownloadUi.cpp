#include "WindowDownloadUi.h"

#include "DesktopSeam.h"
#include "ProgressBar.h"

#include <QFile>
#include <QWidget>

namespace pixtrawl {

WindowDownloadUi::WindowDownloadUi(QWidget& owner, DesktopSeam& desktop, ProgressBar& progress, ShowText notice,
                                   ShowText error)
    : m_owner(owner)
    , m_desktop(desktop)
    , m_progress(progress)
    , m_notice(std::move(notice))
    , m_error(std::move(error))
{
}

std::string WindowDownloadUi::PickBaseFolder()
{
    return QFile::encodeName(m_desktop.PickFolder(&m_owner)).toStdString();
}

void WindowDownloadUi::SetProgressMaximum(int maximum)
{
    m_progress.SetMaximum(maximum);
}

void WindowDownloadUi::SetProgressPosition(int position)
{
    m_progress.SetPosition(position);
    // The batch runs behind a loop that repaints; this makes the step show at once.
    m_progress.repaint();
}

void WindowDownloadUi::OpenFolder(const std::string& path)
{
    const QString folder = QFile::decodeName(QByteArray::fromStdString(path));
    if (!m_desktop.OpenFolder(folder))
        m_error(("无法在文件管理器中打开文件夹：" + folder).toStdString());
}

} // namespace pixtrawl
