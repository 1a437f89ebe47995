#include "WindowEnvironment.h"

#include "extract/DateStamp.h"

#include <QDir>
#include <QLocale>

namespace pixtrawl {

WindowEnvironment WindowEnvironment::FromSystem()
{
    return {QLocale::system().dateFormat(QLocale::ShortFormat), QDate::currentDate(), QDir::currentPath()};
}

QString WindowEnvironment::DayStamp() const
{
    return QString::fromStdString(
        pixtrawl::DateStamp(shortDatePattern.toStdString(), today.year(), today.month(), today.day()));
}

} // namespace pixtrawl
