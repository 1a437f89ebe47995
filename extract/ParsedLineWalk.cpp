#include "ParsedLineWalk.h"

#include "ByteSearch.h"
#include "CodePage.h"
#include "LineList.h"
#include "ParsePipeline.h"
#include "SplitRule.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace pixtrawl {
namespace {

constexpr std::size_t NotFound = std::string_view::npos;

// One split step over the pieces that the steps before it left. Its occurrences are
// looked up in the whole collected text once, left to right, and kept until the walk
// passes them, so that the many short pieces cost no search of their own.
class SplitLevel final {
public:
    SplitLevel(std::string_view text, const SplitRule& rule, const CodePage& codePage)
        : m_text(text), m_rule(rule), m_codePage(codePage)
    {
    }

    const SplitRule& rule() const { return m_rule; }
    bool contained() const { return m_contained; }
    void setContained() { m_contained = true; }

    // The first place at or after from where the pattern's bytes stand; positions asked
    // for never decrease.
    std::size_t nextBytes(std::size_t from)
    {
        if (m_rule.pattern.empty())
            return NotFound;
        if (!m_known || (m_next != NotFound && m_next < from)) {
            m_known = true;
            m_next = FindBytes(m_text, m_rule.pattern, from);
        }
        return m_next;
    }

    // Whether position begins a character of the line that starts at lineStart: the
    // replace-all of this step walks the characters of each line from its start.
    bool startsCharacter(std::size_t position, std::size_t lineStart)
    {
        if (!m_codePage.isDoubleByte() || position == lineStart || position == m_characterStart)
            return true;
        auto lead = [&](std::size_t at) { return m_codePage.isLeadByte(static_cast<unsigned char>(m_text[at])); };
        if (!lead(position - 1)) {
            // No pair can begin on the byte before, so position begins a character.
            m_characterStart = position;
            return true;
        }
        // Back over the run of possible lead bytes to a known character start, then on
        // by whole characters. The walk never goes back behind an earlier answer.
        const std::size_t floor = std::max(m_characterStart, lineStart);
        std::size_t at = position - 1;
        while (at > floor && lead(at - 1))
            --at;
        while (at < position) {
            const bool pair = lead(at) && at + 1 < m_text.size() &&
                              m_codePage.isTrailByte(static_cast<unsigned char>(m_text[at + 1]));
            at += pair ? 2 : 1;
        }
        m_characterStart = at;
        return at == position;
    }

private:
    std::string_view m_text;
    SplitRule m_rule;
    const CodePage& m_codePage;
    bool m_contained = false;
    bool m_known = false;
    std::size_t m_next = NotFound;
    std::size_t m_characterStart = 0;
};

class Walk final {
public:
    Walk(std::string_view text, const ParseSettings& settings, const CodePage& codePage, ParsedLineSink& sink)
        : m_text(text),
          m_hostFilter(settings.hostFilter),
          m_placeholder(PlaceholderFor(settings.pictureHost)),
          m_markedPath(MarkedPathFor(settings.hostFilter)),
          m_sink(sink)
    {
        for (const SplitRule& rule : SplitRule::parseSteps(m_hostFilter))
            m_levels.emplace_back(text, rule, codePage);
    }

    int run()
    {
        const char* const base = m_text.data();
        ForEachLine(m_text, [&](std::string_view line, LineEnd end) {
            const auto start = static_cast<std::size_t>(line.data() - base);
            split(0, start, start + line.size(), ParsedLineEnd{0, end});
        });
        // The last line never goes on: the parse deletes it.
        int lastSet = 0;
        for (std::size_t level = 0; level < m_levels.size(); ++level)
            if (m_levels[level].contained())
                lastSet = static_cast<int>(level) + 1;
        return lastSet;
    }

private:
    // Splits the piece [begin, end) by the step of this level and hands each part on.
    void split(std::size_t level, std::size_t begin, std::size_t end, ParsedLineEnd pieceEnd)
    {
        if (level == m_levels.size()) {
            prefix(m_text.substr(begin, end - begin), pieceEnd);
            return;
        }
        SplitLevel& step = m_levels[level];
        const std::size_t length = step.rule().pattern.size();
        const int stepNumber = static_cast<int>(level) + 1;
        std::size_t partStart = begin;
        std::size_t from = begin;
        for (;;) {
            const std::size_t hit = step.nextBytes(from);
            if (hit == NotFound || hit + length > end)
                break;
            step.setContained();
            if (!step.startsCharacter(hit, begin)) {
                from = hit + 1;
                continue;
            }
            const std::size_t cut = step.rule().cutAt(hit);
            split(level + 1, partStart, cut, ParsedLineEnd{stepNumber, LineEnd::None});
            partStart = cut;
            from = hit + length;
        }
        split(level + 1, partStart, end, pieceEnd);
    }

    // "http:/" in front of each line that lacks it; the line then waits until the next
    // one comes, so that the last line is never handed on.
    void prefix(std::string_view piece, ParsedLineEnd end)
    {
        const std::string_view read = LineList::asRead(piece);
        std::string_view line = read;
        if (std::string& slot = m_prefixed[m_slot ^ 1]; PrefixLine(read, slot)) {
            m_slot ^= 1;
            line = slot;
        }
        if (m_waiting)
            clean(m_waitingLine, m_waitingEnd);
        m_waiting = true;
        m_waitingLine = line;
        m_waitingEnd = end;
    }

    // The placeholder, host and path passes, each examining every line.
    void clean(std::string_view line, ParsedLineEnd end)
    {
        const std::string_view read = LineList::asRead(line);
        if (Contains(read, m_placeholder) || !Contains(read, m_hostFilter) || Contains(read, m_markedPath))
            return;
        m_sink.line(read, end); // written back as read by the host pass
    }

    std::string_view m_text;
    std::string m_hostFilter;
    std::string m_placeholder;
    std::string m_markedPath;
    ParsedLineSink& m_sink;
    std::vector<SplitLevel> m_levels;
    std::array<std::string, 2> m_prefixed;
    unsigned m_slot = 0;
    bool m_waiting = false;
    std::string_view m_waitingLine;
    ParsedLineEnd m_waitingEnd;
};

} // namespace

int WalkParsedLines(std::string_view collected, const ParseSettings& settings, const CodePage& codePage,
                    ParsedLineSink& sink)
{
    return Walk(UpToNul(collected), settings, codePage, sink).run();
}

LineEnd SourceLineEnd(ParsedLineEnd end, int lastSettingStep)
{
    if (lastSettingStep == 0)
        return end.original;
    return end.splitStep == lastSettingStep ? LineEnd::Lf : LineEnd::CrLf;
}

} // namespace pixtrawl
