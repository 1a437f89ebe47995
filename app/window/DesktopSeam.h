#pragma once

#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace pixtrawl {

// The folder picker and the desktop's file browser. Tests give the picker's next
// answer beforehand and read which folders were opened, so nothing blocks or
// starts another program.
class DesktopSeam final {
public:
    // A modal picker for an existing folder, without a new-folder button, opening at
    // startFolder. Returns the chosen folder, or the empty text when the user cancels.
    QString pickFolder(QWidget* owner, const QString& startFolder);
    // A modal picker for an existing file that the filter names (as QFileDialog takes
    // it), opening at the desktop folder. The empty text when the user cancels.
    QString pickFile(QWidget* owner, const QString& filter);
    // Answers the next pickFile only (an empty text: the user cancels).
    void setNextFile(const QString& file) { m_nextFile = file; }
    // The user's desktop folder, or the home folder when there is none.
    static QString startFolder();
    // Shows the folder in the desktop's file browser; false when that failed.
    bool openFolder(const QString& folder);

    // Answers the next PickFolder only (an empty text: the user cancels).
    void setNextFolder(const QString& folder) { m_nextFolder = folder; }
    // From now on folders are recorded, not opened (for tests); opens is what
    // OpenFolder then answers.
    void recordOpenedFolders(bool opens = true)
    {
        m_recordOnly = true;
        m_recordedOpens = opens;
    }
    const std::vector<QString>& openedFolders() const { return m_opened; }
    // The folders that the picker was opened at, oldest first.
    const std::vector<QString>& PickerStarts() const { return m_pickerStarts; }

private:
    std::optional<QString> m_nextFolder;
    std::optional<QString> m_nextFile;
    bool m_recordOnly = false;
    bool m_recordedOpens = true;
    std::vector<QString> m_opened;
    std::vector<QString> m_pickerStarts;
};

} // namespace pixtrawl
