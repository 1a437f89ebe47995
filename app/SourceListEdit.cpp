/*
 * Writes a command's LineList back to the edit only when its revision moved since reading.
 */
#include "SourceListEdit.h"

namespace pixtrawl {

SourceListEdit::SourceListEdit(const CodePage& codePage, QWidget* parent, Limits limits)
    : ByteTextEdit(codePage, parent, limits)
{
}

void SourceListEdit::WriteLines(const LineList& lines, std::uint64_t readRevision)
{
    if (lines.Revision() != readRevision)
        SetBytes(lines.WholeText());
}

} // namespace pixtrawl
