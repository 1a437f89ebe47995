#include "CodePage.h"

#include "CodePageConverter.h"
#include "HugePages.h"
#include "IconvHandle.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

namespace pixtrawl {
namespace {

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
    if (toUtf16(Probe) != expected)
        throw CodePageError("代码页不兼容 ASCII：" + m_name);

    // Every ASCII byte a character of its own that converts to itself both ways, with
    // nothing held back for what may follow: then runs of ASCII need no iconv.
    auto convertsAlone = [](iconv_t handle, std::string_view input, std::string_view expected) {
        const ShortConversion result = ConvertAlone(handle, input);
        return result.error == 0 && result.output == expected;
    };
    m_passesAscii = true;
    for (int byte = 0x00; byte < 0x80 && m_passesAscii; ++byte) {
        const char one = static_cast<char>(byte);
        const char16_t unit = static_cast<char16_t>(byte);
        const std::string_view bytes(&one, 1);
        const std::string_view units(reinterpret_cast<const char*>(&unit), sizeof unit);
        m_passesAscii = convertsAlone(decoder.get(), bytes, units) && convertsAlone(encoder.get(), units, bytes);
    }

    if (IsUtf8Name(m_name))
        return; // UTF-8 has no double-byte characters in this sense
    // A byte that iconv reports as an incomplete sequence on its own begins a
    // double-byte character (GBK: 0x81 to 0xFE); a byte that completes one behind
    // some lead byte can be its second byte.
    auto decodes = [&decoder](std::string_view bytes) { return ConvertAlone(decoder.get(), bytes).error; };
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

CodePage CodePage::forName(std::string_view name)
{
    if (name.empty())
        throw CodePageError("代码页名称为空");
    return CodePage(std::string(name));
}

CodePage CodePage::system()
{
    if (const char* forced = std::getenv("PIXTRAWL_CODEPAGE"); forced && *forced)
        return forName(forced);
    return locale();
}

CodePage CodePage::locale()
{
    // Read the locale's codeset without changing the caller's locale for good.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current ? current : "C";
    std::setlocale(LC_CTYPE, "");
    std::string codeset = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, saved.c_str());
    if (codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII")
        codeset = "UTF-8";
    return forName(codeset);
}

namespace {

// The caller keeps the string: a much too big buffer is given back.
template <class Text>
Text Trimmed(Text text)
{
    if (text.capacity() > text.size() + text.size() / 4 + 4096)
        text.shrink_to_fit();
    return text;
}

} // namespace

std::u16string CodePage::toUtf16(std::string_view text) const
{
    // A byte gives at most one code unit.
    std::u16string wide;
    wide.reserve(text.size());
    PreferHugePagesFor(wide);
    CodePageConverter(*this).appendUtf16(text, wide);
    return Trimmed(std::move(wide));
}

std::string CodePage::fromUtf16(std::u16string_view text) const
{
    // Mostly ASCII, one byte a code unit, and a little room for characters of two.
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 8);
    PreferHugePagesFor(bytes);
    CodePageConverter(*this).appendBytes(text, bytes);
    return Trimmed(std::move(bytes));
}

std::string CodePage::fromUtf8(std::string_view utf8) const
{
    if (IsUtf8Name(m_name))
        return std::string(utf8);
    return fromUtf16(CodePage::utf8().toUtf16(utf8));
}

std::string CodePage::toUtf8(std::string_view text) const
{
    if (IsUtf8Name(m_name))
        return std::string(text);
    return CodePage::utf8().fromUtf16(toUtf16(text));
}

} // namespace pixtrawl
