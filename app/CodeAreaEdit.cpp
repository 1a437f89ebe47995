/*
 * Presents page code as 8-bit text: Bytes and SetBytes convert through DocumentText and the shared
 * code page, while the two insert methods write at the end or at the selection and then hand their
 * cursor back so the caret follows.
 */
#include "CodeAreaEdit.h"

#include "DocumentText.h"

#include <QTextCursor>

namespace pixtrawl {

CodeAreaEdit::CodeAreaEdit(const CodePage& codePage, QWidget* parent) : QPlainTextEdit(parent), m_codePage(codePage)
{
    // Lines of page code are long; with scroll bars both ways they are not wrapped.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

std::string CodeAreaEdit::Bytes() const { return DocumentText::Read(*document(), m_codePage); }

void CodeAreaEdit::SetBytes(std::string_view bytes) { setPlainText(DocumentText::ForDocument(bytes, m_codePage)); }

void CodeAreaEdit::AppendLine(const QString& line)
{
    // A new cursor on the document, not the caret, so appending ignores any selection the user has
    // made.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(line);
    cursor.insertBlock();
    setTextCursor(cursor);
}

void CodeAreaEdit::InsertAtSelection(const QString& text)
{
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
}

} // namespace pixtrawl
