#include "SourceListEdit.h"

namespace pixtrawl {

SourceListEdit::SourceListEdit(const CodePage& codePage, QWidget* parent, Limits limits)
    : ByteTextEdit(codePage, parent, limits)
{
}

std::ptrdiff_t SourceListEdit::LineCount() const { return ReadLines().LineCount(); }

std::string SourceListEdit::LineAt(std::ptrdiff_t index) const { return ReadLines().LineAt(index); }

void SourceListEdit::ReplaceLine(std::ptrdiff_t index, std::string_view text)
{
    LineList lines = ReadLines();
    const std::uint64_t read = lines.Revision();
    lines.ReplaceLine(index, text);
    WriteLines(lines, read);
}

void SourceListEdit::DeleteLine(std::ptrdiff_t index)
{
    LineList lines = ReadLines();
    const std::uint64_t read = lines.Revision();
    lines.DeleteLine(index);
    WriteLines(lines, read);
}

std::string SourceListEdit::WholeText() const { return Bytes(); }

void SourceListEdit::SetWholeText(std::string text) { SetBytes(text); }

void SourceListEdit::WriteLines(const LineList& lines, std::uint64_t readRevision)
{
    if (lines.Revision() != readRevision)
        SetWholeText(lines.WholeText());
}

} // namespace pixtrawl
