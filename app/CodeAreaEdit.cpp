#include "CodeAreaEdit.h"

#include "DocumentText.h"

#include <QTextCursor>

namespace pixtrawl {

CodeAreaEdit::CodeAreaEdit(const CodePage& codePage, QWidget* parent) : QTextEdit(parent), m_codePage(codePage)
{
    // Page code is text: formatting pasted along with it would only hide the markup.
    setAcceptRichText(false);
    // Lines of page code are long; with scroll bars both ways they are not wrapped.
    setLineWrapMode(QTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

std::string CodeAreaEdit::Bytes() const { return DocumentText::Read(*document(), m_codePage); }

void CodeAreaEdit::SetBytes(std::string_view bytes) { setPlainText(DocumentText::ForDocument(bytes, m_codePage)); }

void CodeAreaEdit::AppendLine(const QString& line)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(line);
    cursor.insertBlock();
    setTextCursor(cursor);
}

void CodeAreaEdit::InsertAtSelection(const QString& text)
{
    // The document is set anew instead of inserting through the caret: a shown
    // rich-text edit lays itself out again for every line inserted that way, which
    // for a pasted page of some megabytes takes seconds. Positions count every
    // paragraph break as one character, in the raw text as in the document.
    const QTextCursor caret = textCursor();
    const int start = caret.selectionStart();
    const QString whole = document()->toRawText();
    setPlainText(whole.left(start) + text + whole.mid(caret.selectionEnd()));
    QTextCursor after(document());
    after.setPosition(start + static_cast<int>(text.size()));
    setTextCursor(after);
}

} // namespace pixtrawl
