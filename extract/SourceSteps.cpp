#include "SourceSteps.h"

#include "LineList.h"
#include "ParsedLineWalk.h"
#include "SourceListCommands.h"
#include "SourceListSink.h"

#include <utility>
#include <vector>

namespace pixtrawl {
namespace {

// Fills a list with the walk's lines; their line ends are known only once the walk has
// seen which split step set the text last.
class WalkedList final : public ParsedLineSink {
public:
    // Room for the lines of the collected text, which the prefix can lengthen.
    WalkedList(LineList& list, std::size_t collectedBytes) : m_list(list)
    {
        m_list.reserve(collectedBytes + collectedBytes / 8, collectedBytes / 32);
        m_ends.reserve(collectedBytes / 32);
    }
    void line(std::string_view line, ParsedLineEnd end) override
    {
        m_list.appendLine(line, LineEnd::None);
        m_ends.push_back(end);
    }
    void setLineEnds(int lastSettingStep)
    {
        for (std::size_t i = 0; i < m_ends.size(); ++i)
            m_list.changeLineEnd(static_cast<std::ptrdiff_t>(i), SourceLineEnd(m_ends[i], lastSettingStep));
    }

private:
    LineList& m_list;
    std::vector<ParsedLineEnd> m_ends;
};

// The walk's lines straight on, for a sink that needs no line ends.
class WalkedLines final : public ParsedLineSink {
public:
    explicit WalkedLines(SourceListSink& sink) : m_sink(sink) {}
    void line(std::string_view line, ParsedLineEnd) override { m_sink.line(line, LineEnd::None); }

private:
    SourceListSink& m_sink;
};

void RunCommands(LineList& source, const CleanupSteps& steps, const CodePage& codePage)
{
    for (std::size_t i = 0; i < steps.commands.size(); ++i) {
        // Each command reads the list anew, as the next press of a button reads the
        // edit: a deleting pass can leave a lone CR right before a lone LF, which then
        // are one line end.
        if (i > 0)
            source = LineList(source.wholeText());
        switch (steps.commands[i]) {
        case CleanupCommand::CorrectErrors: CorrectErrors(source, steps.hostFilter, codePage); break;
        case CleanupCommand::AddAddressPrefix: AddAddressPrefix(source); break;
        case CleanupCommand::RemoveNonPictures: RemoveNonPictures(source, steps.hostFilter); break;
        }
    }
}

// What the scan collects: into the text itself where the caller gave it over.
std::string Collected(std::string_view text, std::string* givenOver)
{
    if (!givenOver)
        return ScanAddresses(text);
    ScanAddressesInPlace(*givenOver);
    return std::move(*givenOver);
}

void HandOver(LineList& list, SourceListSink& sink)
{
    if (!sink.takeList(list)) {
        for (std::ptrdiff_t i = 0; i < list.lineCount(); ++i)
            sink.line(list.fullLine(i), list.endOf(i));
    }
    sink.finish();
}

// givenOver, where not null, holds the text and may be used up.
void Run(std::string_view text, std::string* givenOver, const SourceSteps& steps, const CodePage& codePage,
         SourceListSink& sink)
{
    const ParseSettings* parse = std::get_if<ParseSettings>(&steps);
    const CleanupSteps* cleanup = std::get_if<CleanupSteps>(&steps);
    const bool byLines = LinesStandApart(parse ? parse->hostFilter : cleanup->hostFilter, codePage);
    if (cleanup && byLines) {
        StreamCleanup(text, cleanup->commands, cleanup->hostFilter, codePage, sink);
        return;
    }
    LineList list;
    if (cleanup) {
        list.setWholeText(givenOver ? std::move(*givenOver) : std::string(text));
        RunCommands(list, *cleanup, codePage);
    } else if (!byLines) {
        // A host filter with line-end bytes, or a code page whose characters can end
        // in CR or LF.
        RunParsePasses(Collected(text, givenOver), *parse, codePage, list);
    } else if (!sink.needsLineEnds()) {
        WalkedLines lines(sink);
        WalkParsedLines(Collected(text, givenOver), *parse, codePage, lines);
        sink.finish();
        return;
    } else {
        const std::string collected = Collected(text, givenOver);
        WalkedList walked(list, collected.size());
        walked.setLineEnds(WalkParsedLines(collected, *parse, codePage, walked));
    }
    HandOver(list, sink);
}

} // namespace

void RunSourceSteps(std::string_view text, const SourceSteps& steps, const CodePage& codePage, SourceListSink& sink)
{
    Run(text, nullptr, steps, codePage, sink);
}

void RunSourceSteps(std::string&& text, const SourceSteps& steps, const CodePage& codePage, SourceListSink& sink)
{
    Run(text, &text, steps, codePage, sink);
}

} // namespace pixtrawl
