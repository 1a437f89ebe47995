#include "SourceListEdit.h"

#include "DocumentText.h"

namespace pixtrawl {

SourceListEdit::SourceListEdit(const CodePage& codePage, QWidget* parent)
    : QPlainTextEdit(parent), m_codePage(codePage)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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

std::string SourceListEdit::WholeText() const { return DocumentText::Read(*document(), m_codePage); }

void SourceListEdit::SetWholeText(std::string text) { setPlainText(DocumentText::ForDocument(text, m_codePage)); }

void SourceListEdit::WriteLines(const LineList& lines, std::uint64_t readRevision)
{
    if (lines.Revision() != readRevision)
        SetWholeText(lines.WholeText());
}

} // namespace pixtrawl
