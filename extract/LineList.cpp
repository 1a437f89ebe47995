#include "LineList.h"

namespace pixtrawl {

void LineList::Append(std::string& store, std::vector<Line>& lines, std::string_view text, LineEnd end) const
{
    lines.push_back(Line{store.size(), text.size(), end});
    store.append(text);
}

void LineList::Adopt(std::string store, std::vector<Line> lines, bool changed)
{
    m_store = std::move(store);
    m_lines = std::move(lines);
    if (changed)
        ++m_revision;
}

std::string_view LineList::FullLine(std::ptrdiff_t index) const
{
    if (!InRange(index))
        return {};
    const Line& line = m_lines[static_cast<std::size_t>(index)];
    return std::string_view(m_store).substr(line.offset, line.length);
}

std::string_view LineList::LineView(std::ptrdiff_t index) const
{
    const std::string_view full = FullLine(index);
    return full.substr(0, std::min(full.size(), MaxLineRead));
}

LineEnd LineList::EndOf(std::ptrdiff_t index) const
{
    return InRange(index) ? m_lines[static_cast<std::size_t>(index)].end : LineEnd::None;
}

void LineList::ReplaceLine(std::ptrdiff_t index, std::string_view text)
{
    if (!InRange(index))
        return;
    Line& line = m_lines[static_cast<std::size_t>(index)];
    if (FullLine(index) == text)
        return;
    // The old bytes stay in the store until the next whole-list rebuild.
    const std::string copy(text); // text may point into the store
    line.offset = m_store.size();
    line.length = copy.size();
    m_store.append(copy);
    ++m_revision;
}

void LineList::DeleteLine(std::ptrdiff_t index)
{
    if (!InRange(index))
        return;
    m_lines.erase(m_lines.begin() + index);
    ++m_revision;
}

std::string LineList::WholeText() const
{
    std::string text;
    text.reserve(m_store.size() + m_lines.size() * 2);
    for (const Line& line : m_lines) {
        text.append(m_store, line.offset, line.length);
        text.append(LineEndBytes(line.end));
    }
    return text;
}

std::string LineList::NormalisedText() const
{
    std::string text;
    text.reserve(m_store.size() + m_lines.size() * 2);
    for (const Line& line : m_lines) {
        text.append(m_store, line.offset, line.length);
        text.append("\r\n");
    }
    return text;
}

void LineList::SetWholeText(std::string text)
{
    // The text itself becomes the store: the lines point into it, line ends and all.
    text.resize(UpToNul(text).size());
    std::vector<Line> lines;
    lines.reserve(text.size() / 48 + 1);
    const char* const base = text.data();
    ForEachLine(text, [&lines, base](std::string_view line, LineEnd end) {
        lines.push_back(Line{static_cast<std::size_t>(line.data() - base), line.size(), end});
    });
    Adopt(std::move(text), std::move(lines), true);
}

} // namespace pixtrawl
