/*
 * Bridges the edit's bytes and a LineList: readLines copies them in, and writeLines replaces them
 * only when the list's revision moved.
 */
#include "widgets/SourceListEdit.h"

namespace pixtrawl {

SourceListEdit::SourceListEdit(const CodePage& codePage, QWidget* parent, Limits limits)
    : ByteTextEdit(codePage, parent, limits)
{
}

void SourceListEdit::writeLines(const LineList& lines, std::uint64_t readRevision)
{
    if (lines.revision() != readRevision)
        setBytes(lines.wholeText());
}

} // namespace pixtrawl
