#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <string>

namespace pixtrawl {

// The day's stamp that names the download folder, alike in the window and on the
// command line: the locale's short date pattern (as Qt's locale data gives it) put
// through DateStamp, so the day and month always take two digits and the year four,
// and every "/" is taken out.

// The pattern for a locale; a plain C locale states no preference and gets year,
// month, day (its own short form spells the month with blanks around it).
QString DayStampPattern(const QLocale& locale);

// The stamp of a day in a pattern of the letters d, M and y.
QString DayStamp(const QString& pattern, QDate day);

// The stamp of a day for a locale.
QString DayStampFor(const QLocale& locale, QDate day);

// Today's stamp for the user's locale, in the file system's encoding.
std::string TodayFolderDayStamp();

} // namespace pixtrawl
