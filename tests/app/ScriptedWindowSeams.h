#pragma once

#include "window/DesktopSeam.h"
#include "window/MainWindow.h"
#include "window/MessageBoxSeam.h"

#include <QFile>
#include <QTemporaryDir>

namespace pixtrawl::test {

// What a window that a check script drives on a real X server stands on: real message
// boxes (the script sees and closes them), opened folders recorded instead of opened,
// the folder picker answered with the folder given, and a settings file of this run,
// not the user's.
class ScriptedWindowSeams final {
public:
    explicit ScriptedWindowSeams(const char* folder)
    {
        desktop.recordOpenedFolders();
        desktop.setNextFolder(QFile::decodeName(folder));
    }

    WindowEnvironment environment() const
    {
        WindowEnvironment environment = WindowEnvironment::fromSystem();
        environment.settingsFile = m_settings.filePath(QStringLiteral("pixtrawl.ini"));
        return environment;
    }

    MessageBoxSeam boxes;
    DesktopSeam desktop;

private:
    const QTemporaryDir m_settings;
};

} // namespace pixtrawl::test
