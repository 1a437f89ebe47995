#include "DateStamp.h"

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

} // namespace pixtrawl
