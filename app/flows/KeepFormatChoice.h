#pragma once

#include <QObject>
#include <QString>

class QAbstractButton;

namespace pixtrawl {

class DownloadController;

// "保留原格式": whether downloads keep WebP, AVIF and HEIC as they come instead of saving
// them as JPEG or PNG. The box starts as the user left it in an earlier run (kept in the
// settings, as LastPickedFolder keeps its folder) and the downloads follow it.
class KeepFormatChoice final : public QObject {
    Q_OBJECT
public:
    // settingsFile: empty for the desktop's usual place, else an INI file.
    KeepFormatChoice(QAbstractButton& box, DownloadController& downloads, QString settingsFile,
                     QObject* parent = nullptr);

signals:
    // The choice could not be kept; the message names the settings' place.
    void notKept(const QString& message);

private:
    void follow(bool keep);

    DownloadController& m_downloads;
    QString m_settingsFile;
};

} // namespace pixtrawl
