/*
 * Builds the day stamp that names the download folder: it picks a date pattern for the locale,
 * fills in the day through DateStamp and, for today, turns the result into the file system's
 * encoding.
 */
#include "LocaleDayStamp.h"

#include "DateStamp.h"

#include <QFile>

namespace pixtrawl {

QString DayStampPattern(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return QStringLiteral("yyyy/M/d");
    return locale.dateFormat(QLocale::ShortFormat);
}

QString DayStamp(const QString& pattern, QDate day)
{
    return QString::fromStdString(DateStamp(pattern.toStdString(), day.year(), day.month(), day.day()));
}

QString DayStampFor(const QLocale& locale, QDate day) { return DayStamp(DayStampPattern(locale), day); }

std::string TodayFolderDayStamp()
{
    return QFile::encodeName(DayStampFor(QLocale::system(), QDate::currentDate())).toStdString();
}

} // namespace pixtrawl
