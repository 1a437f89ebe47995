#pragma once

#include <QString>

namespace pixtrawl {

// The texts of the application's error box.
class ErrorBoxText final {
public:
    // The program file's name without its folder and without everything from its
    // first "." on, every letter after the first in lower case.
    static QString title(const QString& programFile);
    // The message with a full stop added when its last character comes after "."
    // in code order (a letter, a digit, a Chinese character), unless it ends with a
    // path or an address.
    static QString message(const QString& message);
    // Whether the message's last word holds a "/" or a "\\".
    static bool endsWithPathOrAddress(const QString& message);
};

} // namespace pixtrawl
