#pragma once

#include <string>
#include <string_view>

namespace pixtrawl {

// The day's stamp for the download folder: the date in the locale's short pattern
// (letters d, M, y as in "yyyy/M/d"; text in single quotes is literal), with the day
// and month always two digits and the year four, then every "/" removed. Fixed
// widths keep two days from sharing a stamp (11 January and 1 November).
std::string DateStamp(std::string_view shortPattern, int year, int month, int day);

} // namespace pixtrawl
