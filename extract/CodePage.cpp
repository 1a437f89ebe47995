#include "CodePage.h"

#include <bit>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <limits>
#include <memory>
#include <type_traits>

namespace pixtrawl {
namespace {

struct IconvCloser {
    void operator()(iconv_t handle) const { iconv_close(handle); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

constexpr const char* Utf16Name = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

IconvHandle OpenIconv(const std::string& to, const std::string& from)
{
    iconv_t handle = iconv_open(to.c_str(), from.c_str());
    if (handle == reinterpret_cast<iconv_t>(-1))
        throw CodePageError("未知的代码页：" + (to == Utf16Name ? from : to));
    return IconvHandle(handle);
}

// Converts with iconv into a string of Unit; at a sequence the target lacks (or the
// source cannot decode), onInvalid appends the replacement and tells how many input
// bytes to skip. The output starts at about the size the conversion usually needs
// and grows by doubling; a much too big buffer is given back at the end, as callers
// keep these strings.
template <class Unit, class OnInvalid>
std::basic_string<Unit> Convert(iconv_t handle, std::string_view input, std::size_t expectedBytes,
                                OnInvalid&& onInvalid)
{
    std::basic_string<Unit> output;
    output.resize(expectedBytes / sizeof(Unit) + 16);
    const auto bytesOf = [&output] { return output.size() * sizeof(Unit); };
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::size_t written = 0;
    // iconv goes through an inner form; a character the last step rejects makes it
    // convert the whole stretch it was given up to there once more. So after such a
    // stop it gets short stretches, growing again while the text converts cleanly:
    // text full of rejected characters stays linear.
    constexpr std::size_t Unlimited = std::numeric_limits<std::size_t>::max();
    constexpr std::size_t AfterAStop = 256;
    std::size_t stretch = Unlimited;
    const auto grow = [&stretch] { stretch = stretch > Unlimited / 2 ? Unlimited : stretch * 2; };
    while (inLeft > 0) {
        const std::size_t given = std::min(inLeft, stretch);
        std::size_t givenLeft = given;
        char* out = reinterpret_cast<char*>(output.data()) + written;
        std::size_t outLeft = bytesOf() - written;
        const std::size_t result = iconv(handle, &in, &givenLeft, &out, &outLeft);
        written = bytesOf() - outLeft;
        inLeft -= given - givenLeft;
        if (result != static_cast<std::size_t>(-1)) {
            grow();
            continue;
        }
        if (errno == E2BIG) {
            output.resize(output.size() * 2);
            continue;
        }
        if (errno == EINVAL && inLeft > givenLeft) {
            grow(); // a character cut off by the stretch, not by the end of the text
            continue;
        }
        // EILSEQ, or EINVAL for a sequence cut off at the end of the text.
        std::string replacement;
        const std::size_t skip = std::min(inLeft, onInvalid(std::string_view(in, inLeft), replacement));
        if (written + replacement.size() > bytesOf())
            output.resize(output.size() * 2 + replacement.size());
        std::memcpy(reinterpret_cast<char*>(output.data()) + written, replacement.data(), replacement.size());
        written += replacement.size();
        in += skip;
        inLeft -= skip;
        iconv(handle, nullptr, nullptr, nullptr, nullptr); // reset the shift state
        stretch = AfterAStop;
    }
    output.resize(written / sizeof(Unit));
    if (output.capacity() > output.size() + output.size() / 4 + 4096)
        output.shrink_to_fit();
    return output;
}

std::string AsBytes(std::u16string_view text)
{
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
}

bool IsUtf8Name(std::string_view name)
{
    std::string folded;
    for (char c : name)
        if (c != '-' && c != '_')
            folded += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return folded == "UTF8";
}

} // namespace

CodePage::CodePage(std::string name) : m_name(std::move(name))
{
    // Open both directions once, so an unknown name fails here and not at first use.
    const IconvHandle decoder = OpenIconv(Utf16Name, m_name);
    const IconvHandle encoder = OpenIconv(m_name, Utf16Name);

    // The scanner and the split steps work on ASCII bytes, so the page must keep them.
    static constexpr std::string_view Probe = "/\".:_?\r\nAZaz09";
    std::u16string expected(Probe.begin(), Probe.end());
    if (ToUtf16(Probe) != expected)
        throw CodePageError("代码页不兼容 ASCII：" + m_name);

    if (IsUtf8Name(m_name))
        return; // UTF-8 has no double-byte characters in this sense
    // A byte that iconv reports as an incomplete sequence on its own begins a
    // double-byte character (GBK: 0x81 to 0xFE); a byte that completes one behind
    // some lead byte can be its second byte.
    auto decodes = [&decoder](std::string_view bytes) {
        char buffer[4];
        std::memcpy(buffer, bytes.data(), bytes.size());
        char* in = buffer;
        std::size_t inLeft = bytes.size();
        char16_t units[4];
        char* out = reinterpret_cast<char*>(units);
        std::size_t outLeft = sizeof(units);
        iconv(decoder.get(), nullptr, nullptr, nullptr, nullptr);
        if (iconv(decoder.get(), &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
            return 0;
        return errno;
    };
    std::string leads;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char one = static_cast<char>(byte);
        if (decodes(std::string_view(&one, 1)) == EINVAL) {
            m_leadBytes[static_cast<std::size_t>(byte)] = true;
            leads += one;
        }
    }
    m_doubleByte = !leads.empty();
    for (int trail = 0x01; trail <= 0xFF && m_doubleByte; ++trail) {
        for (char lead : leads) {
            const char pair[2] = {lead, static_cast<char>(trail)};
            if (decodes(std::string_view(pair, 2)) == 0) {
                m_trailBytes[static_cast<std::size_t>(trail)] = true;
                break;
            }
        }
    }
}

CodePage CodePage::ForName(std::string_view name)
{
    if (name.empty())
        throw CodePageError("代码页名称为空");
    return CodePage(std::string(name));
}

CodePage CodePage::System()
{
    if (const char* forced = std::getenv("PIXTRAWL_CODEPAGE"); forced && *forced)
        return ForName(forced);
    return Locale();
}

CodePage CodePage::Locale()
{
    // Read the locale's codeset without changing the caller's locale for good.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current ? current : "C";
    std::setlocale(LC_CTYPE, "");
    std::string codeset = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, saved.c_str());
    if (codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII")
        codeset = "UTF-8";
    return ForName(codeset);
}

std::u16string CodePage::ToUtf16(std::string_view text) const
{
    const IconvHandle decoder = OpenIconv(Utf16Name, m_name);
    // A byte gives at most one code unit.
    return Convert<char16_t>(decoder.get(), text, text.size() * sizeof(char16_t),
                             [](std::string_view, std::string& replacement) {
                                 replacement = AsBytes(u"\uFFFD");
                                 return std::size_t{1};
                             });
}

std::string CodePage::FromUtf16(std::u16string_view text) const
{
    const IconvHandle encoder = OpenIconv(m_name, Utf16Name);
    const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
    // Mostly ASCII, one byte a code unit; more grows the buffer.
    return Convert<char>(encoder.get(), bytes, text.size(), [](std::string_view rest, std::string& replacement) {
        replacement = "?";
        // Skip the whole character: a surrogate pair is two code units.
        char16_t first = 0;
        std::memcpy(&first, rest.data(), std::min(rest.size(), sizeof first));
        char16_t second = 0;
        if (rest.size() >= 4)
            std::memcpy(&second, rest.data() + 2, sizeof second);
        const bool pair = first >= 0xD800 && first <= 0xDBFF && second >= 0xDC00 && second <= 0xDFFF;
        return std::size_t{pair ? 4u : 2u};
    });
}

std::string CodePage::FromUtf8(std::string_view utf8) const
{
    if (IsUtf8Name(m_name))
        return std::string(utf8);
    return FromUtf16(Utf8().ToUtf16(utf8));
}

std::string CodePage::ToUtf8(std::string_view text) const
{
    if (IsUtf8Name(m_name))
        return std::string(text);
    return Utf8().FromUtf16(ToUtf16(text));
}

} // namespace pixtrawl
