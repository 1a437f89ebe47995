/*
 * Fills the window's environment from the running system: the locale's stamp pattern, today's
 * date, the current folder, default limits and the primary screen's free area.
 */
#include "window/WindowEnvironment.h"

#include "extract/LocaleDayStamp.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace pixtrawl {

WindowEnvironment WindowEnvironment::fromSystem(const QLocale& locale)
{
    // Null without a screen; the area then stays empty, which placement reads as unknown.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return {.shortDatePattern = DayStampPattern(locale),
            .today = QDate::currentDate(),
            .workingFolder = QDir::currentPath(),
            .downloadLimits = DownloadSettings(),
            .captureLimits = CaptureSettings(),
            .screenArea = screen ? screen->availableGeometry() : QRect(),
            .settingsFile = QString(),
            .pictureCacheFolder = QString()};
}

QString WindowEnvironment::dayStamp() const { return pixtrawl::DayStamp(shortDatePattern, today); }

} // namespace pixtrawl
