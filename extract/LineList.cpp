#include "LineList.h"

#include "CodePage.h"
#include "PatternSearch.h"

#include <optional>
#include <utility>

namespace pixtrawl {
namespace {

bool HasLineEndByte(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

} // namespace

void LineList::append(std::string& store, std::vector<Line>& lines, std::string_view text, LineEnd end)
{
    lines.push_back(Line(store.size(), text.size(), end));
    store.append(text);
    store.append(LineEndBytes(end));
}

void LineList::adopt(std::string store, std::vector<Line> lines)
{
    m_store = std::move(store);
    m_lines = std::move(lines);
    m_contiguous = true;
    ++m_revision;
}

std::string_view LineList::fullLine(std::ptrdiff_t index) const
{
    return inRange(index) ? textOf(m_lines[static_cast<std::size_t>(index)]) : std::string_view();
}

std::string_view LineList::lineView(std::ptrdiff_t index) const
{
    const std::string_view full = fullLine(index);
    return asRead(full);
}

LineEnd LineList::endOf(std::ptrdiff_t index) const
{
    return inRange(index) ? m_lines[static_cast<std::size_t>(index)].end() : LineEnd::None;
}

void LineList::takeLinesOf(LineList& other)
{
    m_store = std::move(other.m_store);
    m_lines = std::move(other.m_lines);
    m_contiguous = other.m_contiguous;
    other.m_store.clear();
    other.m_lines.clear();
    other.m_contiguous = true;
    ++other.m_revision;
    ++m_revision;
}

void LineList::appendLine(std::string_view text, LineEnd end)
{
    // The store holds the texts only; the line ends live in the index.
    m_lines.push_back(Line(m_store.size(), text.size(), end));
    m_store.append(text);
    m_contiguous = false;
    ++m_revision;
}

void LineList::reserve(std::size_t textBytes, std::size_t lineCount)
{
    m_store.reserve(textBytes);
    PreferHugePagesFor(m_store);
    m_lines.reserve(lineCount);
    PreferHugePagesFor(m_lines);
}

void LineList::changeLineEnd(std::ptrdiff_t index, LineEnd end)
{
    if (!inRange(index) || endOf(index) == end)
        return;
    m_lines[static_cast<std::size_t>(index)].endCode = static_cast<std::uint64_t>(end);
    m_contiguous = false;
    ++m_revision;
}

void LineList::deleteLine(std::ptrdiff_t index)
{
    if (!inRange(index))
        return;
    if (m_contiguous && index == lineCount() - 1)
        m_store.resize(m_lines.back().offset); // the store stays the whole text
    else
        m_contiguous = false;
    m_lines.erase(m_lines.begin() + index);
    ++m_revision;
}

std::string LineList::wholeText() const
{
    if (m_contiguous)
        return m_store;
    std::string text;
    text.reserve(m_store.size() + m_lines.size() * 2);
    PreferHugePagesFor(text);
    for (const Line& line : m_lines) {
        text.append(textOf(line));
        text.append(LineEndBytes(line.end()));
    }
    return text;
}

std::string LineList::normalisedText() const
{
    std::string text;
    text.reserve(m_store.size() + m_lines.size() * 2);
    PreferHugePagesFor(text);
    for (const Line& line : m_lines) {
        text.append(textOf(line));
        text.append("\r\n");
    }
    return text;
}

bool LineList::normalisedTextContains(std::string_view pattern) const
{
    // A pattern without line-end bytes cannot reach across a line end, so it occurs
    // in the normalised text exactly where it occurs in some line.
    if (HasLineEndByte(pattern))
        return Contains(normalisedText(), pattern);
    if (m_contiguous)
        return Contains(m_store, pattern);
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [&](const Line& line) { return Contains(textOf(line), pattern); });
}

void LineList::replaceInNormalisedText(std::string_view pattern, std::string_view replacement, const CodePage& codePage)
{
    // Line by line is the same as over the whole normalised text when no occurrence
    // and no double-byte character can reach across a line end.
    const bool lineByLine = !pattern.empty() && !HasLineEndByte(pattern) &&
                            replacement.find('\r') == std::string_view::npos && codePage.lineEndsStandAlone();
    if (!lineByLine) {
        std::string normalised = normalisedText();
        setWholeText({});
        setWholeText(ReplaceAll(normalised, pattern, replacement, codePage));
        return;
    }

    std::string store;
    store.reserve(m_store.size() + m_store.size() / 8 + 2 * m_lines.size());
    PreferHugePagesFor(store);
    std::vector<Line> lines;
    lines.reserve(m_lines.size() * 2);
    PreferHugePagesFor(lines);
    std::size_t lineStart = 0;
    // Each line feed of the replacement ends the line being written with a lone LF;
    // the end of an input line ends it with CR LF, as the normalised text has it.
    auto endLine = [&](LineEnd end) {
        lines.push_back(Line(lineStart, store.size() - lineStart, end));
        store.append(LineEndBytes(end));
        lineStart = store.size();
    };
    auto appendReplacement = [&] {
        std::string_view rest = replacement;
        for (std::size_t feed = rest.find('\n'); feed != std::string_view::npos; feed = rest.find('\n')) {
            store.append(rest.substr(0, feed));
            endLine(LineEnd::Lf);
            rest.remove_prefix(feed + 1);
        }
        store.append(rest);
    };
    // While the store is the whole text one search runs over all of it; CR and LF
    // are never second bytes, so every line starts on a character start.
    std::optional<PatternSearch> wholeSearch;
    if (m_contiguous)
        wholeSearch.emplace(m_store, pattern, codePage);
    // The next occurrence in the whole store, kept so that lines without one do not
    // search again up to it.
    std::size_t pendingHit = 0;
    bool pendingKnown = false;
    auto wholeNext = [&](std::size_t from) {
        if (!pendingKnown || (pendingHit != std::string_view::npos && pendingHit < from)) {
            pendingHit = wholeSearch->next(from);
            pendingKnown = true;
        }
        return pendingHit;
    };
    for (const Line& line : m_lines) {
        const std::string_view text = textOf(line);
        std::optional<PatternSearch> lineSearch;
        if (!wholeSearch)
            lineSearch.emplace(text, pattern, codePage);
        const std::size_t base = wholeSearch ? line.offset : 0;
        auto next = [&](std::size_t from) {
            const std::size_t hit = wholeSearch ? wholeNext(base + from) : lineSearch->next(from);
            return hit == std::string_view::npos || hit - base >= text.size() ? std::string_view::npos : hit - base;
        };
        std::size_t done = 0;
        for (std::size_t hit = next(0); hit != std::string_view::npos; hit = next(done)) {
            store.append(text.substr(done, hit - done));
            appendReplacement();
            done = hit + pattern.size();
        }
        store.append(text.substr(done));
        endLine(LineEnd::CrLf);
    }
    adopt(std::move(store), std::move(lines));
}

void LineList::setWholeText(std::string text)
{
    // The text itself becomes the store: the lines point into it, line ends and all.
    text.resize(UpToNul(text).size());
    std::vector<Line> lines;
    lines.reserve(text.size() / 48 + 1);
    PreferHugePagesFor(lines);
    const char* const base = text.data();
    ForEachLine(text, [&lines, base](std::string_view line, LineEnd end) {
        lines.push_back(Line(static_cast<std::size_t>(line.data() - base), line.size(), end));
    });
    adopt(std::move(text), std::move(lines));
}

} // namespace pixtrawl
