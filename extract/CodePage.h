#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pixtrawl {

// Raised for a code page name that iconv does not know or that cannot carry the
// program's texts (it must keep ASCII as ASCII).
class CodePageError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The 8-bit code page that every text of the program is held in. It knows which
// bytes start a double-byte character and converts to and from UTF-16 through iconv.
class CodePage final {
public:
    // Throws CodePageError when iconv does not know the name.
    static CodePage forName(std::string_view name);
    // The page of the user's locale; a plain C/ASCII locale gives UTF-8, and the
    // environment variable PIXTRAWL_CODEPAGE overrides both.
    static CodePage system();
    // The named page where a name is given (an option), else the system's.
    static CodePage namedOrSystem(const std::optional<std::string>& name) { return name ? forName(*name) : system(); }
    // The page of the user's locale alone (for messages to the terminal).
    static CodePage locale();
    static CodePage utf8() { return forName("UTF-8"); }

    const std::string& name() const { return m_name; }
    bool isLeadByte(unsigned char byte) const { return m_leadBytes[byte]; }
    // Whether the byte can stand second in a double-byte character (GBK: 0x40 to 0x7E
    // and 0x80 to 0xFE). A lead byte followed by any other byte stands alone.
    bool isTrailByte(unsigned char byte) const { return m_trailBytes[byte]; }
    // Whether CR and LF always end a line: neither can be a character's second byte.
    bool lineEndsStandAlone() const { return !isTrailByte('\r') && !isTrailByte('\n'); }
    bool isDoubleByte() const { return m_doubleByte; }
    // Whether every ASCII byte is a character of its own that converts to the same
    // code unit and back, so runs of ASCII can be copied instead of converted.
    bool passesAsciiThrough() const { return m_passesAscii; }

    // Bytes the page cannot decode become U+FFFD.
    std::u16string toUtf16(std::string_view text) const;
    // Characters the page lacks become its default character "?".
    std::string fromUtf16(std::u16string_view text) const;

    // Convenience for literals and diagnostics written in UTF-8.
    std::string fromUtf8(std::string_view utf8) const;
    std::string toUtf8(std::string_view text) const;

private:
    explicit CodePage(std::string name);

    std::string m_name;
    std::array<bool, 256> m_leadBytes{};
    std::array<bool, 256> m_trailBytes{};
    bool m_doubleByte = false;
    bool m_passesAscii = false;
};

} // namespace pixtrawl
