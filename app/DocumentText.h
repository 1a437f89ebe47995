#pragma once

#include <QString>

#include <string>
#include <string_view>

class QTextDocument;

namespace pixtrawl {

class CodePage;

// The 8-bit text of an edit control's document: its paragraphs joined by CR LF, so
// a document whose last paragraph is empty stands for a text that ends with a line
// end. Setting a text turns each CR LF, lone CR and lone LF into a paragraph break.
class DocumentText final {
public:
    static std::string Read(const QTextDocument& document, const CodePage& codePage);
    // The 8-bit text a document would give back after taking this text: every
    // character that breaks a paragraph or a line there ends a line with CR LF.
    static std::string FromText(const QString& text, const CodePage& codePage);
    // FromText(ForDocument(bytes)), worked out a piece at a time, so a big text never
    // stands as characters all at once. Pieces end behind a byte below 0x30 other
    // than CR: such a byte is a character of its own in the program's code pages (no
    // second byte of GBK or BIG5, and below GB18030's digits inside its four-byte
    // characters) and never the first half of a line end.
    static std::string Normalised(std::string_view bytes, const CodePage& codePage,
                                  std::size_t pieceSize = std::size_t{1} << 20);
    // Normalised, put on the end of out.
    static void AppendNormalised(std::string_view bytes, const CodePage& codePage, std::string& out,
                                 std::size_t pieceSize = std::size_t{1} << 20);
    // The text as a document takes it (setPlainText); nothing behind a NUL counts.
    static QString ForDocument(std::string_view bytes, const CodePage& codePage);
    // A character that ends a line of the 8-bit text.
    static bool EndsLine(QChar c);
};

} // namespace pixtrawl
