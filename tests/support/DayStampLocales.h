#pragma once

namespace pixtrawl::test {

// How the day's folder is named under each locale, for the window and the command
// line alike: the layout of the stamp as a QDate format (every field zero-padded,
// the year in full, no "/").
struct DayStampLocale {
    const char* locale;      // as in LC_ALL
    const char* stampLayout; // QDate::toString format of the expected stamp
};

inline constexpr DayStampLocale DayStampLocales[] = {
    {"C", "yyyyMMdd"},
    {"C.UTF-8", "yyyyMMdd"},
    {"zh_CN.UTF-8", "yyyyMMdd"},
    {"zh_CN.GBK", "yyyyMMdd"},
    {"en_US.UTF-8", "MMddyyyy"},
    {"en_GB.UTF-8", "ddMMyyyy"},
    {"de_DE.UTF-8", "dd.MM.yyyy"},
    {"ja_JP.UTF-8", "yyyyMMdd"},
};

} // namespace pixtrawl::test
