/*
 * Gathers the locale's date pattern, today's date, the working folder and default settings;
 * DayStamp formats today with that pattern.
 */
#include "WindowEnvironment.h"

#include "extract/LocaleDayStamp.h"

#include <QDir>

namespace pixtrawl {

WindowEnvironment WindowEnvironment::FromSystem(const QLocale& locale)
{
    return {DayStampPattern(locale), QDate::currentDate(), QDir::currentPath(), DownloadSettings(), CaptureSettings()};
}

QString WindowEnvironment::DayStamp() const { return pixtrawl::DayStamp(shortDatePattern, today); }

} // namespace pixtrawl
