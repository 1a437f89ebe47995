#include "WindowEnvironment.h"

#include "extract/DateStamp.h"

#include <QDir>
#include <QLocale>

namespace pixtrawl {

WindowEnvironment WindowEnvironment::FromSystem()
{
    const QLocale locale = QLocale::system();
    // A plain C locale states no date preference, and its short form spells the month
    // with blanks around it ("d MMM yyyy"), which makes a poor folder name: it gets
    // the year-month-day form of the program's own Chinese locale instead.
    const QString pattern =
        locale.language() == QLocale::C ? QStringLiteral("yyyy/M/d") : locale.dateFormat(QLocale::ShortFormat);
    return {pattern, QDate::currentDate(), QDir::currentPath()};
}

QString WindowEnvironment::DayStamp() const
{
    return QString::fromStdString(
        pixtrawl::DateStamp(shortDatePattern.toStdString(), today.year(), today.month(), today.day()));
}

} // namespace pixtrawl
