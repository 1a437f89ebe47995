#pragma once

#include <string>
#include <string_view>

namespace pixtrawl {

// The day's stamp for the download folder: the date in the locale's short pattern
// (letters d, M, y as in "yyyy/M/d"; text in single quotes is literal), with the day
// and month always two digits and the year four, then every "/" removed. Fixed
// widths keep two days from sharing a stamp (11 January and 1 November).
std::string DateStamp(std::string_view shortPattern, int year, int month, int day);

// A strftime date format (as nl_langinfo(D_FMT) gives) in the letters above.
std::string PatternFromStrftime(std::string_view format);

// Today's stamp by the C library's locale (for the command line).
std::string TodayDateStampFromLocale();

} // namespace pixtrawl
