#pragma once

#include "HugePages.h"
#include "TextFunctions.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

class CodePage;

// What one step of a line pass does with the line it looked at.
enum class PassAction {
    Keep,      // leave the line exactly as it is
    WriteBack, // write the line back as read: a line over MaxLineRead bytes is cut
    Replace,   // the step's replacement text becomes the line
    Delete,    // the line goes; the pass goes on with the line that moves up
};

// The picture source list held in memory: one byte store and an index of lines, so
// that whole-list passes stay linear however many lines they delete. Indexes outside
// 0..lineCount()-1 read as the empty text and delete nothing.
class LineList final {
public:
    // How much of a line the list's readers take; a longer line is cut there.
    static constexpr std::size_t MaxLineRead = 4096;
    // A whole line as the list's readers take it.
    static std::string_view asRead(std::string_view fullLine)
    {
        return fullLine.substr(0, std::min(fullLine.size(), MaxLineRead));
    }

    LineList() = default;
    explicit LineList(std::string text) { setWholeText(std::move(text)); }

    std::ptrdiff_t lineCount() const { return static_cast<std::ptrdiff_t>(m_lines.size()); }
    // Line i without its line end, cut to its first MaxLineRead bytes.
    std::string lineAt(std::ptrdiff_t index) const { return std::string(lineView(index)); }
    void deleteLine(std::ptrdiff_t index);
    std::string wholeText() const;
    void setWholeText(std::string text);
    // setWholeText(other.wholeText()) without a copy; other is left empty.
    void takeLinesOf(LineList& other);

    // LineAt without the copy; valid until the list changes.
    std::string_view lineView(std::ptrdiff_t index) const;
    // The line without the 4,096-byte cut.
    std::string_view fullLine(std::ptrdiff_t index) const;
    LineEnd endOf(std::ptrdiff_t index) const;
    // NormaliseText(wholeText()) without building the whole text first.
    std::string normalisedText() const;
    // Contains(normalisedText(), pattern), mostly without building that text.
    bool normalisedTextContains(std::string_view pattern) const;
    // setWholeText(ReplaceAll(normalisedText(), pattern, replacement, codePage)) in
    // one pass over the lines where the texts allow it.
    void replaceInNormalisedText(std::string_view pattern, std::string_view replacement, const CodePage& codePage);
    // Puts a line behind the last one, which must already have a line end (or the
    // list be empty): the list is then built line by line instead of from one text.
    void appendLine(std::string_view text, LineEnd end);
    // Room for AppendLine to build a list of about these many bytes and lines.
    void reserve(std::size_t textBytes, std::size_t lineCount);
    // Gives an existing line another line end.
    void changeLineEnd(std::ptrdiff_t index, LineEnd end);
    // Goes up whenever the text changes, so callers can tell whether to write it back.
    std::uint64_t revision() const { return m_revision; }

    // A pass by the rule of the source list: every line is examined once, in order,
    // the one that moves up into a deleted line's place included.
    // step(std::string_view line, std::string& replacement) -> PassAction, where line
    // is LineAt of the line. Returns whether the text changed.
    template <class Step>
    bool runPass(Step&& step);

private:
    // 16 bytes a line: the index of a large page stays small.
    struct Line {
        Line(std::size_t offset, std::size_t length, LineEnd end)
            : offset(offset), length(length), endCode(static_cast<std::uint64_t>(end))
        {
        }
        LineEnd end() const { return static_cast<LineEnd>(endCode); }

        std::size_t offset;
        std::uint64_t length : 62;
        std::uint64_t endCode : 2;
    };

    static void append(std::string& store, std::vector<Line>& lines, std::string_view text, LineEnd end);
    // Takes a rebuilt store and index as the new text.
    void adopt(std::string store, std::vector<Line> lines);
    std::string_view textOf(const Line& line) const
    {
        return std::string_view(m_store).substr(line.offset, static_cast<std::size_t>(line.length));
    }
    bool inRange(std::ptrdiff_t index) const { return index >= 0 && index < lineCount(); }

    // Every line's bytes; while m_contiguous holds, the store is exactly the whole
    // text: the lines in order, each followed by its line end.
    std::string m_store;
    std::vector<Line> m_lines;
    bool m_contiguous = true;
    std::uint64_t m_revision = 0;
};

template <class Step>
bool LineList::runPass(Step&& step)
{
    const std::size_t count = m_lines.size();
    std::string store;
    store.reserve(m_store.size() + 2 * count);
    PreferHugePagesFor(store);
    std::vector<Line> lines;
    lines.reserve(count);
    PreferHugePagesFor(lines);
    std::string replacement;
    bool changed = false;

    for (const Line& line : m_lines) {
        const std::string_view full = textOf(line);
        const std::string_view read = asRead(full);
        replacement.clear();
        switch (step(read, replacement)) {
        case PassAction::Keep: append(store, lines, full, line.end()); break;
        case PassAction::WriteBack:
            changed |= read.size() != full.size();
            append(store, lines, read, line.end());
            break;
        case PassAction::Replace:
            changed |= replacement != full;
            append(store, lines, replacement, line.end());
            break;
        case PassAction::Delete: changed = true; break;
        }
    }
    if (changed)
        adopt(std::move(store), std::move(lines));
    return changed;
}

} // namespace pixtrawl
