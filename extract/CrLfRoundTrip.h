#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pixtrawl {

class CodePage;

// The 8-bit text that an edit control gives back after taking these bytes: nothing
// behind a NUL, the characters once through UTF-16 and back in the code page, and
// every line end made CR LF: a CR LF, a lone CR, a lone LF, and each character that
// a text document turns into a paragraph break or keeps as a line separator.
class CrLfRoundTrip final {
public:
    static constexpr std::size_t DefaultPieceSize = std::size_t{1} << 20;

    // Worked out a piece at a time, so a big text never stands as characters all at
    // once, and with runs of ASCII copied where the page passes ASCII through. Pieces
    // end behind a byte below 0x30 other than CR: such a byte is a character of its own
    // in the program's code pages (no second byte of GBK or BIG5, and below GB18030's
    // digits inside its four-byte characters) and never the first half of a line end.
    static std::string of(std::string_view bytes, const CodePage& codePage, std::size_t pieceSize = DefaultPieceSize);
    // of, put on the end of out.
    static void appendTo(std::string_view bytes, const CodePage& codePage, std::string& out,
                         std::size_t pieceSize = DefaultPieceSize);
    // The same, converting the whole text at once.
    static std::string ofWholeText(std::string_view bytes, const CodePage& codePage);

    // A character that ends a line of the 8-bit text.
    static bool endsLine(char16_t c);
    // The characters, each line end as CR LF (a CR LF is one line end), put on the end
    // of lines.
    static void appendWithCrLf(std::u16string_view text, std::u16string& lines);
};

} // namespace pixtrawl
