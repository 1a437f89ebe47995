/*
 * Tells whether an address begins with the script scheme the way a browser reads it.
 */
#include "ScriptAddress.h"

#include <cctype>
#include <string>

namespace pixtrawl {

bool IsScriptAddress(std::string_view address)
{
    constexpr std::string_view Scheme = "javascript:";
    std::size_t start = 0;
    // Skips every byte up to 0x20, blanks and control characters alike.
    while (start < address.size() && static_cast<unsigned char>(address[start]) <= 0x20)
        ++start;
    std::string head;
    // Keeps at most 11 characters, lower-cased, so " Java\tScript:x" yields "javascript:".
    for (std::size_t i = start; i < address.size() && head.size() < Scheme.size(); ++i) {
        const char c = address[i];
        if (c == '\t' || c == '\n' || c == '\r')
            continue;
        head.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return head == Scheme;
}

} // namespace pixtrawl
