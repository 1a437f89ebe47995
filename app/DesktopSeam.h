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
    // A modal picker for an existing folder, without a new-folder button. Returns the
    // chosen folder, or the empty text when the user cancels.
    QString PickFolder(QWidget* owner);
    // Shows the folder in the desktop's file browser; false when that failed.
    bool OpenFolder(const QString& folder);

    // Answers the next PickFolder only (an empty text: the user cancels).
    void SetNextFolder(const QString& folder) { m_nextFolder = folder; }
    // From now on folders are recorded, not opened (for tests).
    void RecordOpenedFolders() { m_recordOnly = true; }
    // Recorded folders count as not opened, as when no file browser is there (for tests).
    void FailRecordedOpens() { m_failRecorded = true; }
    const std::vector<QString>& OpenedFolders() const { return m_opened; }

private:
    std::optional<QString> m_nextFolder;
    bool m_recordOnly = false;
    bool m_failRecorded = false;
    std::vector<QString> m_opened;
};

} // namespace pixtrawl
