/*
 * Each operation takes the index it is given, and an index outside the list reads as an empty line
 * without a line end and changes nothing. The passes walk the lines one index at a time through
 * lineAt, replaceLine and deleteLine, so every change goes through the same rules the list itself
 * follows. Each pass copies the lines first and compares them afterwards, which reports whether it
 * changed any text or any line end. runParseSteps chains the split steps and the passes in the
 * parse command's order.
 */
#include "ReferenceList.h"

namespace pixtrawl::fuzz {

std::string ReferenceList::fullLine(std::ptrdiff_t index) const
{
    // Indices -1 and lineCount() give an empty string, which matches what the fuzzer reads when it
    // checks one index past each end.
    return inRange(index) ? m_lines[static_cast<std::size_t>(index)].text : std::string();
}

// A line longer than MaxLineRead reads as its first 4096 bytes: a 5000-byte line gives bytes 0 to
// 4095.
std::string ReferenceList::lineAt(std::ptrdiff_t index) const { return fullLine(index).substr(0, MaxLineRead); }

LineEnd ReferenceList::endOf(std::ptrdiff_t index) const
{
    return inRange(index) ? m_lines[static_cast<std::size_t>(index)].end : LineEnd::None;
}

void ReferenceList::replaceLine(std::ptrdiff_t index, std::string_view text)
{
    // Only the text changes; the line keeps its own line end.
    if (inRange(index))
        m_lines[static_cast<std::size_t>(index)].text = std::string(text);
}

void ReferenceList::deleteLine(std::ptrdiff_t index)
{
    if (inRange(index))
        m_lines.erase(m_lines.begin() + index);
}

std::string ReferenceList::normalisedText() const
{
    std::string text;
    // Every line gets CR LF whatever its own end was, so an empty list gives an empty string.
    for (const ReferenceLine& line : m_lines)
        text += line.text + "\r\n";
    return text;
}

bool ReferenceList::splitStep(std::string_view pattern, std::string_view replacement, const CodePage& codePage)
{
    const std::string normalised = normalisedText();
    // An absent or empty pattern returns before normalising, so the lines keep their original
    // ends.
    if (!ReferenceContains(normalised, pattern))
        return false;
    setWholeText(ReferenceReplaceAll(normalised, pattern, replacement, codePage));
    return true;
}

bool ReferenceList::prefixPass()
{
    const std::vector<ReferenceLine> before = m_lines;
    const std::ptrdiff_t count = lineCount();
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const std::string line = lineAt(i);
        // The line is written back as read, so even a line that already holds "http:/" is cut to
        // MaxLineRead bytes.
        replaceLine(i, ReferenceContains(line, "http:/") ? line : "http:/" + line);
    }
    return m_lines != before;
}

bool ReferenceList::hostPass(std::string_view hostFilter)
{
    const std::vector<ReferenceLine> before = m_lines;
    // After a deletion the same index holds the line that moved up: it is examined next.
    for (std::ptrdiff_t i = 0; i < lineCount();) {
        const std::string line = lineAt(i);
        if (ReferenceContains(line, hostFilter)) {
            // Writing back the text as read cuts every kept line to MaxLineRead bytes.
            replaceLine(i, line);
            ++i;
        } else {
            // An empty filter is never contained, so every line is deleted.
            deleteLine(i);
        }
    }
    return m_lines != before;
}

bool ReferenceList::deleteLinesContaining(std::string_view pattern)
{
    const std::vector<ReferenceLine> before = m_lines;
    for (std::ptrdiff_t i = 0; i < lineCount();) {
        if (ReferenceContains(lineAt(i), pattern))
            deleteLine(i);
        else
            ++i;
    }
    return m_lines != before;
}

void ReferenceList::runParseSteps(std::string_view codeArea, std::string_view hostFilter, std::string_view pictureHost,
                                  const CodePage& codePage)
{
    setWholeText(ReferenceScan(codeArea));
    // A line feed follows each pattern: "a.jpgb" becomes "a.jpg\nb".
    for (std::string_view pattern : {".jpg", ".gif", ".png", "_START", "_END"})
        splitStep(pattern, std::string(pattern) + "\n", codePage);
    // Here the line feed goes before the filter, so each host starts a line.
    splitStep(hostFilter, "\n" + std::string(hostFilter), codePage);
    prefixPass();
    // On an empty list this is index -1 and nothing happens.
    deleteLine(lineCount() - 1);
    deleteLinesContaining(std::string(pictureHost) + "/tps/i4/T10B2IXb4cXXcHmcPq-85-85.gif");
    hostPass(hostFilter);
    // With an empty filter the pattern is just "/tps".
    deleteLinesContaining(std::string(hostFilter) + "/tps");
}

} // namespace pixtrawl::fuzz
