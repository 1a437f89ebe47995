#include "DesktopSeam.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace pixtrawl {

QString DesktopSeam::PickFolder(QWidget* owner)
{
    if (m_nextFolder) {
        const QString answer = *m_nextFolder;
        m_nextFolder.reset();
        return answer;
    }
    // Qt's own dialog has no new-folder button with ReadOnly and behaves the same on
    // every desktop; ShowDirsOnly keeps it to folders.
    return QFileDialog::getExistingDirectory(owner, QString(), QString(),
                                             QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly
                                                 | QFileDialog::DontUseNativeDialog);
}

bool DesktopSeam::OpenFolder(const QString& folder)
{
    m_opened.push_back(folder);
    if (m_recordOnly)
        return !m_failRecorded;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace pixtrawl
