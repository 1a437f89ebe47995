#include "DoubleBytePairs.h"

#include "CodePage.h"
#include "IconvHandle.h"

#include <map>
#include <mutex>
#include <string>

namespace pixtrawl {

DoubleBytePairs::DoubleBytePairs(const CodePage& codePage)
{
    const IconvHandle decoder = OpenIconv(Utf16Name, codePage.Name());
    const IconvHandle encoder = OpenIconv(codePage.Name(), Utf16Name);
    // Converts the input alone from the first state; nothing is flushed, so a
    // character the converter holds back for what may follow counts as no answer.
    auto convert = [](iconv_t handle, const char* input, std::size_t size, char* output, std::size_t room) {
        char buffer[4];
        std::copy(input, input + size, buffer);
        char* in = buffer;
        std::size_t inLeft = size;
        char* out = output;
        std::size_t outLeft = room;
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        const std::size_t result = iconv(handle, &in, &inLeft, &out, &outLeft);
        return result == static_cast<std::size_t>(-1) || inLeft != 0 ? std::size_t{0} : room - outLeft;
    };
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        if (!codePage.IsLeadByte(static_cast<unsigned char>(lead)))
            continue;
        for (int trail = 0x01; trail <= 0xFF; ++trail) {
            if (!codePage.IsTrailByte(static_cast<unsigned char>(trail)))
                continue;
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char16_t units[4];
            if (convert(decoder.get(), pair, 2, reinterpret_cast<char*>(units), sizeof(units)) != sizeof(char16_t))
                continue;
            char back[8];
            if (convert(encoder.get(), reinterpret_cast<const char*>(units), sizeof(char16_t), back, sizeof(back)) !=
                    2 ||
                back[0] != pair[0] || back[1] != pair[1])
                continue;
            m_units[static_cast<std::size_t>(lead << 8 | trail)] = units[0];
        }
    }
}

std::shared_ptr<const DoubleBytePairs> DoubleBytePairs::For(const CodePage& codePage)
{
    if (!codePage.IsDoubleByte())
        return nullptr;
    static std::mutex guard;
    static std::map<std::string, std::shared_ptr<const DoubleBytePairs>> built;
    const std::lock_guard lock(guard);
    std::shared_ptr<const DoubleBytePairs>& pairs = built[codePage.Name()];
    if (!pairs)
        pairs = std::make_shared<const DoubleBytePairs>(codePage);
    return pairs;
}

} // namespace pixtrawl
