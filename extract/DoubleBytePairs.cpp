/*
 * Builds a 64K table of UTF-16 code units for a double-byte page: each lead/trail pair is decoded
 * alone and the unit encoded back, and only exact round trips are stored. forCodePage builds one
 * table per page name and shares it.
 */
#include "DoubleBytePairs.h"

#include "CodePage.h"
#include "IconvHandle.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace pixtrawl {

DoubleBytePairs::DoubleBytePairs(const CodePage& codePage)
{
    // decoder turns the page into native UTF-16 and encoder does the reverse; OpenIconv throws
    // CodePageError for an unknown name.
    const IconvHandle decoder = OpenIconv(Utf16Name, codePage.name());
    const IconvHandle encoder = OpenIconv(codePage.name(), Utf16Name);
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        if (!codePage.isLeadByte(static_cast<unsigned char>(lead)))
            continue;
        for (int trail = 0x01; trail <= 0xFF; ++trail) {
            if (!codePage.isTrailByte(static_cast<unsigned char>(trail)))
                continue;
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            // Alone and without a flush: a character held back for what may follow
            // counts as no answer.
            const ShortConversion decoded = ConvertAlone(decoder.get(), std::string_view(pair, 2));
            // Exactly two output bytes means one code unit, so a pair that gives a surrogate pair
            // or nothing is left at 0.
            if (decoded.error != 0 || decoded.output.size() != sizeof(char16_t))
                continue;
            const ShortConversion back = ConvertAlone(encoder.get(), decoded.output);
            if (back.error != 0 || back.output != std::string_view(pair, 2))
                continue;
            char16_t unit = 0;
            std::memcpy(&unit, decoded.output.data(), sizeof unit);
            // The index is lead*256+trail; for example, lead 0x81 with trail 0x40 gives 0x8140.
            m_units[static_cast<std::size_t>(lead << 8 | trail)] = unit;
        }
    }
}

std::shared_ptr<const DoubleBytePairs> DoubleBytePairs::forCodePage(const CodePage& codePage)
{
    if (!codePage.isDoubleByte())
        return nullptr;
    static std::mutex guard;
    static std::map<std::string, std::shared_ptr<const DoubleBytePairs>> built;
    // The lock is held while a table is built, so each page name is built only once even when
    // several threads ask at the same time.
    const std::lock_guard lock(guard);
    std::shared_ptr<const DoubleBytePairs>& pairs = built[codePage.name()];
    if (!pairs)
        pairs = std::make_shared<const DoubleBytePairs>(codePage);
    return pairs;
}

} // namespace pixtrawl
