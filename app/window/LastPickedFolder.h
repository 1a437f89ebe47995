#pragma once

#include <QString>

namespace pixtrawl {

// The base folder that the user picked for the last download, kept across runs in the
// desktop's usual settings place (or in a given file), so the picker opens there again.
class LastPickedFolder final {
public:
    // settingsFile: empty for the desktop's usual place, else an INI file.
    explicit LastPickedFolder(QString settingsFile);

    // Where the picker opens: the folder picked last while it is still there, else the
    // desktop or the home folder.
    QString startFolder() const;
    // Keeps the folder for the next pickers and runs; false when the settings could not
    // be written.
    bool remember(const QString& folder);
    // Where the folder is kept, for a message that it could not be.
    QString place() const;

private:
    QString m_settingsFile;
};

} // namespace pixtrawl
