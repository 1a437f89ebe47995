#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace pixtrawl {

class CodePage;

// Converts between a code page and UTF-16 through iconv: bytes the page cannot decode
// become U+FFFD, characters it lacks become "?". The iconv handles stay open, so many
// short texts cost one opening. Where the page keeps every ASCII byte as a character
// of its own (CodePage::passesAsciiThrough), runs of ASCII are copied without iconv:
// a page of mostly ASCII converts at about memory speed.
class CodePageConverter final {
public:
    enum class Route {
        AsciiShortcut, // runs of ASCII copied where the page allows it
        IconvOnly,     // every text through iconv as one stretch
    };

    explicit CodePageConverter(const CodePage& codePage, Route route = Route::AsciiShortcut);
    ~CodePageConverter();
    CodePageConverter(const CodePageConverter&) = delete;
    CodePageConverter& operator=(const CodePageConverter&) = delete;

    // Each call converts a whole text: what iconv holds back for a character that may
    // follow (some pages make one code of two characters) is written out at its end.
    // A text cut into pieces converts as the whole does where each piece after the
    // first begins with a character of its own.
    void appendUtf16(std::string_view bytes, std::u16string& out);
    void appendBytes(std::u16string_view text, std::string& out);

    // Whether runs of ASCII are copied.
    bool takesAsciiShortcut() const { return m_shortcut; }

    // Shorter runs of ASCII between other characters go through iconv with them: a call
    // of iconv costs more than converting a few bytes.
    static constexpr std::size_t ShortestCopiedRun = 32;

    // The end of the stretch for iconv that starts at from: the non-ASCII bytes, the
    // short runs of ASCII among them, and the first byte of the long run behind them:
    // in a double-byte page that byte can still be the second half of a character.
    // Behind the stretch stands an ASCII byte that follows an ASCII byte, which always
    // begins a character of its own (no page the program takes puts two ASCII bytes
    // into one character), so the stretch converts alone as it would within the whole
    // text.
    static std::size_t stretchEnd(std::string_view bytes, std::size_t from);

private:
    struct Handles;

    const CodePage& m_codePage;
    const bool m_shortcut;
    std::unique_ptr<Handles> m_handles;
};

} // namespace pixtrawl
