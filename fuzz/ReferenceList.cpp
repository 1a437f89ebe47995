#include "ReferenceList.h"

namespace pixtrawl::fuzz {

std::string ReferenceList::FullLine(std::ptrdiff_t index) const
{
    return InRange(index) ? m_lines[static_cast<std::size_t>(index)].text : std::string();
}

std::string ReferenceList::LineAt(std::ptrdiff_t index) const { return FullLine(index).substr(0, MaxLineRead); }

LineEnd ReferenceList::EndOf(std::ptrdiff_t index) const
{
    return InRange(index) ? m_lines[static_cast<std::size_t>(index)].end : LineEnd::None;
}

void ReferenceList::ReplaceLine(std::ptrdiff_t index, std::string_view text)
{
    if (InRange(index))
        m_lines[static_cast<std::size_t>(index)].text = std::string(text);
}

void ReferenceList::DeleteLine(std::ptrdiff_t index)
{
    if (InRange(index))
        m_lines.erase(m_lines.begin() + index);
}

std::string ReferenceList::NormalisedText() const
{
    std::string text;
    for (const ReferenceLine& line : m_lines)
        text += line.text + "\r\n";
    return text;
}

bool ReferenceList::SplitStep(std::string_view pattern, std::string_view replacement, const CodePage& codePage)
{
    const std::string normalised = NormalisedText();
    if (!ReferenceContains(normalised, pattern))
        return false;
    SetWholeText(ReferenceReplaceAll(normalised, pattern, replacement, codePage));
    return true;
}

bool ReferenceList::PrefixPass()
{
    const std::vector<ReferenceLine> before = m_lines;
    const std::ptrdiff_t count = LineCount();
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const std::string line = LineAt(i);
        ReplaceLine(i, ReferenceContains(line, "http:/") ? line : "http:/" + line);
    }
    return m_lines != before;
}

bool ReferenceList::HostPass(std::string_view hostFilter)
{
    const std::vector<ReferenceLine> before = m_lines;
    const std::ptrdiff_t count = LineCount();
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const std::string line = LineAt(i);
        if (ReferenceContains(line, hostFilter))
            ReplaceLine(i, line);
        else
            DeleteLine(i);
    }
    return m_lines != before;
}

bool ReferenceList::DeleteLinesContaining(std::string_view pattern)
{
    const std::vector<ReferenceLine> before = m_lines;
    const std::ptrdiff_t count = LineCount();
    for (std::ptrdiff_t i = 0; i < count; ++i)
        if (ReferenceContains(LineAt(i), pattern))
            DeleteLine(i);
    return m_lines != before;
}

void ReferenceList::RunParseSteps(std::string_view codeArea, std::string_view hostFilter, std::string_view pictureHost,
                                  const CodePage& codePage)
{
    SetWholeText(ReferenceScan(codeArea));
    for (std::string_view pattern : {".jpg", ".gif", ".png", "_START", "_END"})
        SplitStep(pattern, std::string(pattern) + "\n", codePage);
    SplitStep(hostFilter, "\n" + std::string(hostFilter), codePage);
    PrefixPass();
    DeleteLine(LineCount() - 1);
    DeleteLinesContaining(std::string(pictureHost) + "/tps/i4/T10B2IXb4cXXcHmcPq-85-85.gif");
    HostPass(hostFilter);
    DeleteLinesContaining(std::string(hostFilter) + "/tps");
}

} // namespace pixtrawl::fuzz
