/*
 * Wraps the folder and file pickers and the desktop's file browser so that tests can answer or
 * record them. Each picker first returns and clears an answer set beforehand; without one, it
 * opens Qt's modal, non-native dialog. openFolder records every folder, and once recording is on
 * it returns the preset result instead of opening the browser.
 */
#include "window/DesktopSeam.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

namespace pixtrawl {

QString DesktopSeam::pickFolder(QWidget* owner, const QString& startFolder)
{
    // Recorded before the preset answer is checked, so tests see the start folder even when they
    // answer the picker themselves.
    m_pickerStarts.push_back(startFolder);
    if (m_nextFolder) {
        const QString answer = *m_nextFolder;
        m_nextFolder.reset();
        return answer;
    }
    // Qt's own dialog has no new-folder button with ReadOnly and behaves the same on
    // every desktop; ShowDirsOnly keeps it to folders.
    return QFileDialog::getExistingDirectory(owner, QString(), startFolder,
                                             QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly |
                                                 QFileDialog::DontUseNativeDialog);
}

QString DesktopSeam::pickFile(QWidget* owner, const QString& filter)
{
    if (m_nextFile)
        return *std::exchange(m_nextFile, std::nullopt);
    return QFileDialog::getOpenFileName(owner, QString(), startFolder(), filter, nullptr,
                                        QFileDialog::ReadOnly | QFileDialog::DontUseNativeDialog);
}

QString DesktopSeam::startFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // A desktop path that is empty or is not an existing folder falls back to the home folder.
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return desktop;
    return QDir::homePath();
}

bool DesktopSeam::openFolder(const QString& folder)
{
    // Recorded in both modes, so the list also holds folders that were really opened.
    m_opened.push_back(folder);
    if (m_recordOnly)
        return m_recordedOpens;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace pixtrawl
