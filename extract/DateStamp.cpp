#include "DateStamp.h"

#include <clocale>
#include <ctime>
#include <langinfo.h>

namespace pixtrawl {
namespace {

std::string Digits(int value, int width)
{
    std::string text = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

} // namespace

std::string DateStamp(std::string_view shortPattern, int year, int month, int day)
{
    std::string text;
    for (std::size_t i = 0; i < shortPattern.size();) {
        const char c = shortPattern[i];
        if (c == '\'') {
            // Quoted literal; two quotes in a row stand for one.
            std::size_t j = i + 1;
            if (j < shortPattern.size() && shortPattern[j] == '\'') {
                text += '\'';
                i = j + 1;
                continue;
            }
            for (; j < shortPattern.size(); ++j) {
                if (shortPattern[j] != '\'') {
                    text += shortPattern[j];
                } else if (j + 1 < shortPattern.size() && shortPattern[j + 1] == '\'') {
                    text += '\'';
                    ++j;
                } else {
                    break;
                }
            }
            i = j + 1;
            continue;
        }
        std::size_t run = i;
        while (run < shortPattern.size() && shortPattern[run] == c)
            ++run;
        // Every run of a date letter takes a fixed width, names included: the stamp
        // names a folder and must be unique per day.
        switch (c) {
        case 'd': text += Digits(day, 2); break;
        case 'M': text += Digits(month, 2); break;
        case 'y': text += Digits(year, 4); break;
        default: text.append(shortPattern.substr(i, run - i)); break;
        }
        i = run;
    }
    std::erase(text, '/');
    return text;
}

std::string PatternFromStrftime(std::string_view format)
{
    std::string pattern;
    auto literal = [&pattern](char c) {
        if (c == '\'')
            pattern += "''";
        else if (c == 'd' || c == 'M' || c == 'y')
            pattern += std::string("'") + c + "'";
        else
            pattern += c;
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            literal(format[i]);
            continue;
        }
        char conversion = format[++i];
        // Flags such as "-" and "0" only change padding, which the stamp fixes anyway.
        while ((conversion == '-' || conversion == '_' || conversion == '0' || conversion == 'E' || conversion == 'O')
               && i + 1 < format.size())
            conversion = format[++i];
        switch (conversion) {
        case 'Y': case 'G': pattern += "yyyy"; break;
        case 'y': case 'g': pattern += "yy"; break;
        case 'm': case 'b': case 'h': case 'B': pattern += "MM"; break;
        case 'd': case 'e': pattern += "dd"; break;
        case 'D': pattern += "MM/dd/yy"; break;
        case 'F': pattern += "yyyy-MM-dd"; break;
        case '%': literal('%'); break;
        default: break; // weekday names and the like do not belong in a folder name
        }
    }
    return pattern;
}

std::string TodayDateStampFromLocale()
{
    const char* current = std::setlocale(LC_TIME, nullptr);
    const std::string saved = current ? current : "C";
    std::setlocale(LC_TIME, "");
    const std::string format = nl_langinfo(D_FMT);
    std::setlocale(LC_TIME, saved.c_str());

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DateStamp(PatternFromStrftime(format), local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

} // namespace pixtrawl
