#pragma once

#include <QDate>
#include <QString>

namespace pixtrawl {

// What the window takes from the system at start-up; tests put in their own.
struct WindowEnvironment {
    QString shortDatePattern; // the locale's short date pattern, as QLocale gives it
    QDate today;
    QString workingFolder;

    static WindowEnvironment FromSystem();

    // The day's stamp for the download folder (status bar panel 2).
    QString DayStamp() const;
};

} // namespace pixtrawl
