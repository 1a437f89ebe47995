#pragma once

#include <QPlainTextEdit>

#include <string>
#include <string_view>

namespace pixtrawl {

class CodePage;

// The code area: page code or a mode's instruction lines, read and written as 8-bit
// text whose lines end in CR LF. It holds plain text only; a plain-text edit lays
// out just the lines it shows, so a pasted page of megabytes stays quick.
class CodeAreaEdit final : public QPlainTextEdit {
public:
    CodeAreaEdit(const CodePage& codePage, QWidget* parent = nullptr);

    std::string Bytes() const;
    void SetBytes(std::string_view bytes);
    // Puts the line at the start of the last line, which must be empty, and ends it
    // with a line end; the caret then stands at the very end.
    void AppendLine(const QString& line);
    // Replaces the selection, or inserts at the caret, as plain text; the caret ends
    // behind the inserted text.
    void InsertAtSelection(const QString& text);

private:
    const CodePage& m_codePage;
};

} // namespace pixtrawl
