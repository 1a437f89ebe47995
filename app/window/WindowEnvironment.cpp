#include "window/WindowEnvironment.h"

#include "extract/LocaleDayStamp.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace pixtrawl {

WindowEnvironment WindowEnvironment::fromSystem(const QLocale& locale)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return {DayStampPattern(locale),
            QDate::currentDate(),
            QDir::currentPath(),
            DownloadSettings(),
            CaptureSettings(),
            screen ? screen->availableGeometry() : QRect(),
            QString()};
}

QString WindowEnvironment::dayStamp() const { return pixtrawl::DayStamp(shortDatePattern, today); }

} // namespace pixtrawl
