/*
 * Adds lines to the end of the code area, either onto a text kept aside or into the document
 * itself.
 */
#include "widgets/CodeAreaEdit.h"

#include <QTextCursor>

namespace pixtrawl {

CodeAreaEdit::CodeAreaEdit(const CodePage& codePage, QWidget* parent, Limits limits)
    : ByteTextEdit(codePage, parent, limits)
{
}

void CodeAreaEdit::appendLine(const QString& line)
{
    if (keepsTextAside()) {
        // The LF is written as CR LF when the line joins the kept bytes.
        appendToKeptText(line + u'\n');
        return;
    }
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(line);
    cursor.insertBlock();
    setTextCursor(cursor);
}

} // namespace pixtrawl
