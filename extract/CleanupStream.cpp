#include "CleanupStream.h"

#include "ByteSearch.h"
#include "CodePage.h"
#include "LineList.h"
#include "ParsePipeline.h"
#include "PatternSearch.h"
#include "SplitRule.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace pixtrawl {
namespace {

// Hands lines on as the next command reads them from the text they make: a line
// ending in a lone CR followed by an empty line ending in LF is one line ending in
// CR LF, and a line without end runs on into the next.
class ReadAnew final : public LineSink {
public:
    explicit ReadAnew(LineSink& next) : m_next(next) {}

    void line(std::string_view text, LineEnd end) override
    {
        if (m_waiting) {
            if (m_waitingEnd == LineEnd::None) {
                m_waitingText.append(text);
                m_waitingEnd = end;
                if (end != LineEnd::Cr && end != LineEnd::None) {
                    m_waiting = false;
                    m_next.line(m_waitingText, end);
                }
                return;
            }
            // The waiting line ends in a lone CR.
            if (text.empty() && end == LineEnd::None)
                return; // no bytes
            m_waiting = false;
            if (text.empty() && end == LineEnd::Lf) {
                m_next.line(m_waitingText, LineEnd::CrLf);
                return;
            }
            m_next.line(m_waitingText, LineEnd::Cr);
        }
        if (end == LineEnd::Cr || end == LineEnd::None) {
            if (text.empty() && end == LineEnd::None)
                return;
            m_waiting = true;
            m_waitingText.assign(text);
            m_waitingEnd = end;
            return;
        }
        m_next.line(text, end);
    }

    void finish() override
    {
        if (m_waiting)
            m_next.line(m_waitingText, m_waitingEnd);
        m_waiting = false;
        m_next.finish();
    }

private:
    LineSink& m_next;
    bool m_waiting = false;
    std::string m_waitingText;
    LineEnd m_waitingEnd = LineEnd::None;
};

// "补http://": each line written back as read, with "http:/" in front where it lacks it.
class AddPrefix final : public LineSink {
public:
    explicit AddPrefix(LineSink& next) : m_next(next) {}
    void line(std::string_view text, LineEnd end) override
    {
        const std::string_view read = LineList::asRead(text);
        m_next.line(PrefixLine(read, m_prefixed) ? std::string_view(m_prefixed) : read, end);
    }
    void finish() override { m_next.finish(); }

private:
    LineSink& m_next;
    std::string m_prefixed;
};

// "去非图": lines without the filter go; every line is examined.
class RemoveNonPictureLines final : public LineSink {
public:
    RemoveNonPictureLines(std::string_view hostFilter, LineSink& next) : m_hostFilter(hostFilter), m_next(next) {}
    void line(std::string_view text, LineEnd end) override
    {
        const std::string_view read = LineList::asRead(text);
        if (Contains(read, m_hostFilter))
            m_next.line(read, end);
    }
    void finish() override { m_next.finish(); }

private:
    std::string_view m_hostFilter;
    LineSink& m_next;
};

// "纠错" on a list that contains the filter: the normalised text cut by the rule at
// every occurrence; each line's character walk starts at the line's start.
class CorrectErrorLines final : public LineSink {
public:
    CorrectErrorLines(std::string_view hostFilter, const CodePage& codePage, LineSink& next)
        : m_rule(SplitRule::hostFilterBeginsLine(hostFilter)), m_codePage(codePage), m_next(next)
    {
    }
    void line(std::string_view text, LineEnd) override
    {
        PatternSearch search(text, m_rule.pattern, m_codePage);
        std::size_t partStart = 0;
        for (std::size_t hit = search.next(0); hit != std::string_view::npos;
             hit = search.next(hit + m_rule.pattern.size())) {
            const std::size_t cut = m_rule.cutAt(hit);
            m_next.line(text.substr(partStart, cut - partStart), LineEnd::Lf);
            partStart = cut;
        }
        m_next.line(text.substr(partStart), LineEnd::CrLf);
    }
    void finish() override { m_next.finish(); }

private:
    SplitRule m_rule;
    const CodePage& m_codePage;
    LineSink& m_next;
};

// Only asks whether any line holds the filter.
class FilterProbe final : public LineSink {
public:
    explicit FilterProbe(std::string_view hostFilter) : m_hostFilter(hostFilter) {}
    void line(std::string_view text, LineEnd) override { m_found = m_found || Contains(text, m_hostFilter); }
    bool found() const { return m_found; }

private:
    std::string_view m_hostFilter;
    bool m_found = false;
};

class PassOn final : public LineSink {
public:
    explicit PassOn(LineSink& next) : m_next(next) {}
    void line(std::string_view text, LineEnd end) override { m_next.line(text, end); }
    void finish() override { m_next.finish(); }

private:
    LineSink& m_next;
};

class Cleanup final {
public:
    Cleanup(std::string_view text, const std::vector<CleanupCommand>& commands, std::string_view hostFilter,
            const CodePage& codePage)
        : m_text(text),
          m_commands(commands),
          m_hostFilter(hostFilter),
          m_codePage(codePage),
          m_filterFound(commands.size())
    {
    }

    // The first count commands on the text, the last one's lines into sink.
    void run(std::size_t count, LineSink& sink)
    {
        std::vector<std::unique_ptr<LineSink>> stages;
        LineSink* next = &sink;
        for (std::size_t i = count; i-- > 0;) {
            if (i + 1 < count) {
                stages.push_back(std::make_unique<ReadAnew>(*next));
                next = stages.back().get();
            }
            stages.push_back(stage(i, *next));
            next = stages.back().get();
        }
        ForEachLine(m_text, [next](std::string_view line, LineEnd end) { next->line(line, end); });
        next->finish();
    }

private:
    std::unique_ptr<LineSink> stage(std::size_t index, LineSink& next)
    {
        switch (m_commands[index]) {
        case CleanupCommand::AddAddressPrefix: return std::make_unique<AddPrefix>(next);
        case CleanupCommand::RemoveNonPictures: return std::make_unique<RemoveNonPictureLines>(m_hostFilter, next);
        case CleanupCommand::CorrectErrors: break;
        }
        // Without the filter in the list it reads, the command leaves the text exactly
        // as it is, line ends and all. Asked once per command, so that several of them
        // cost one run each.
        if (!m_filterFound[index] && index == 0) {
            // A filter without line-end bytes stands in a line wherever it stands in the text.
            m_filterFound[index] = FindBytes(UpToNul(m_text), m_hostFilter) != std::string_view::npos;
        } else if (!m_filterFound[index]) {
            FilterProbe probe(m_hostFilter);
            if (!m_hostFilter.empty())
                run(index, probe);
            m_filterFound[index] = probe.found();
        }
        if (!*m_filterFound[index])
            return std::make_unique<PassOn>(next);
        return std::make_unique<CorrectErrorLines>(m_hostFilter, m_codePage, next);
    }

    std::string_view m_text;
    const std::vector<CleanupCommand>& m_commands;
    std::string_view m_hostFilter;
    const CodePage& m_codePage;
    std::vector<std::optional<bool>> m_filterFound;
};

} // namespace

void StreamCleanup(std::string_view text, const std::vector<CleanupCommand>& commands, std::string_view hostFilter,
                   const CodePage& codePage, LineSink& sink)
{
    Cleanup(text, commands, hostFilter, codePage).run(commands.size(), sink);
}

} // namespace pixtrawl
