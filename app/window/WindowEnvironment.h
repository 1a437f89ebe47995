#pragma once

#include "capture/CaptureSettings.h"
#include "download/DownloadSettings.h"

#include <QDate>
#include <QLocale>
#include <QRect>
#include <QString>

#include <cstdint>

namespace pixtrawl {

// What the window takes from the system at start-up; tests put in their own.
struct WindowEnvironment {
    QString shortDatePattern; // the pattern of the day's stamp (DayStampPattern)
    QDate today;
    QString workingFolder;
    // The limits of each picture of "下载保存" and of the item-page capture (tests
    // shorten them).
    DownloadSettings downloadLimits;
    CaptureSettings captureLimits;
    // The screen's area that windows may take (without panels); empty when unknown.
    QRect screenArea;
    // Where the window keeps what it remembers across runs (the folder picked last):
    // empty for the desktop's usual settings place, else an INI file (tests).
    QString settingsFile;
    // Where the thumbnails' cache of this run is made (the user's cache folder when
    // empty) and how many bytes it may hold (tests make it small).
    QString pictureCacheFolder;
    std::int64_t pictureCacheBytes = std::int64_t{1} << 30;

    static WindowEnvironment fromSystem(const QLocale& locale = QLocale::system());

    // The day's stamp for the download folder (status bar panel 2).
    QString dayStamp() const;
};

} // namespace pixtrawl
