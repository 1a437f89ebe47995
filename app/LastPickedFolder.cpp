/*
 * Stores the folder the user last picked in a settings store and reopens that store on every call
 * instead of holding one open. A non-empty settings file path selects an INI file there, and an
 * empty path selects the native per-user store named after the program. startFolder returns the
 * saved folder when it still exists, remember writes and flushes it, and place reports where the
 * store lives.
 */
#include "LastPickedFolder.h"

#include "DesktopSeam.h"
#include "QtText.h"
#include "extract/ProgramInfo.h"

#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace pixtrawl {
namespace {

const QString FolderKey = QStringLiteral("download/lastPickedFolder");

std::unique_ptr<QSettings> OpenSettings(const QString& file)
{
    if (!file.isEmpty())
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    const QString name = FromUtf8(ProgramName);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, name, name);
}

} // namespace

LastPickedFolder::LastPickedFolder(QString settingsFile) : m_settingsFile(std::move(settingsFile)) {}

QString LastPickedFolder::startFolder() const
{
    const QString folder = OpenSettings(m_settingsFile)->value(FolderKey).toString();
    // An entry that was never written reads as an empty string, and a folder that no longer exists
    // fails isDir; both fall back to the desktop default.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return DesktopSeam::startFolder();
}

bool LastPickedFolder::remember(const QString& folder)
{
    const std::unique_ptr<QSettings> settings = OpenSettings(m_settingsFile);
    settings->setValue(FolderKey, folder);
    // sync writes at once, so status() reports how this write went rather than an earlier state.
    settings->sync();
    return settings->status() == QSettings::NoError;
}

QString LastPickedFolder::place() const { return OpenSettings(m_settingsFile)->fileName(); }

} // namespace pixtrawl
