/*
 * Loads the saved keep-format choice into the box and the download controller, then on each toggle
 * passes the choice on and writes it back, emitting notKept when the write fails.
 */
#include "flows/KeepFormatChoice.h"

#include "flows/DownloadController.h"
#include "window/ProgramSettings.h"
#include "widgets/QtText.h"

#include <QAbstractButton>

namespace pixtrawl {
namespace {

const QString KeepFormatKey = QStringLiteral("download/keepFormat");

} // namespace

KeepFormatChoice::KeepFormatChoice(QAbstractButton& box, DownloadController& downloads, QString settingsFile,
                                   QObject* parent)
    : QObject(parent), m_downloads(downloads), m_settingsFile(std::move(settingsFile))
{
    // An absent key reads as false.
    box.setChecked(OpenProgramSettings(m_settingsFile)->value(KeepFormatKey, false).toBool());
    m_downloads.setKeepFormat(box.isChecked());
    // The box is set before this connect, so its first value reaches the downloads without being
    // written back.
    connect(&box, &QAbstractButton::toggled, this, &KeepFormatChoice::follow);
}

void KeepFormatChoice::follow(bool keep)
{
    m_downloads.setKeepFormat(keep);
    const std::unique_ptr<QSettings> settings = OpenProgramSettings(m_settingsFile);
    settings->setValue(KeepFormatKey, keep);
    // sync writes now, so status() reflects this write.
    settings->sync();
    if (settings->status() != QSettings::NoError)
        emit notKept(FromUtf8("无法保存设置：") + settings->fileName());
}

} // namespace pixtrawl
