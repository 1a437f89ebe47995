/*
 * Keeps the last picked folder under one settings key. Each call opens its own settings object
 * through OpenProgramSettings rather than holding one across calls.
 */
#include "window/LastPickedFolder.h"

#include "window/DesktopSeam.h"
#include "window/ProgramSettings.h"

#include <QFileInfo>

#include <memory>

namespace pixtrawl {
namespace {

const QString FolderKey = QStringLiteral("download/lastPickedFolder");

} // namespace

LastPickedFolder::LastPickedFolder(QString settingsFile) : m_settingsFile(std::move(settingsFile)) {}

QString LastPickedFolder::startFolder() const
{
    const QString folder = OpenProgramSettings(m_settingsFile)->value(FolderKey).toString();
    // A remembered folder that no longer exists is passed over for the desktop or the home folder.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return DesktopSeam::startFolder();
}

bool LastPickedFolder::remember(const QString& folder)
{
    const std::unique_ptr<QSettings> settings = OpenProgramSettings(m_settingsFile);
    settings->setValue(FolderKey, folder);
    // sync writes the value at once, so status can tell the caller whether writing failed.
    settings->sync();
    return settings->status() == QSettings::NoError;
}

QString LastPickedFolder::place() const { return OpenProgramSettings(m_settingsFile)->fileName(); }

} // namespace pixtrawl
