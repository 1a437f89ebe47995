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
// What a document gives back for given bytes, worked out without one, is
// CrLfRoundTrip (extract/).
class DocumentText final {
public:
    static std::string read(const QTextDocument& document, const CodePage& codePage);
    // The 8-bit text a document would give back after taking this text: every
    // character that breaks a paragraph or a line there ends a line with CR LF.
    static std::string fromText(const QString& text, const CodePage& codePage);
    // The text as a document takes it (setPlainText); nothing behind a NUL counts.
    static QString forDocument(std::string_view bytes, const CodePage& codePage);
};

} // namespace pixtrawl
