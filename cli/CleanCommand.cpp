#include "CliApp.h"
#include "CommandOptions.h"
#include "OutputBuffer.h"

#include "extract/CleanupStream.h"
#include "extract/CodePage.h"
#include "extract/LineList.h"
#include "extract/SourceListCommands.h"

#include <ostream>

namespace pixtrawl::cli {
namespace {

// Prints each line with its line end: the list's whole text.
class PrintedText final : public LineSink {
public:
    explicit PrintedText(OutputBuffer& output) : m_output(output) {}
    void Line(std::string_view text, LineEnd end) override
    {
        m_output.Append(text);
        m_output.Append(LineEndBytes(end));
    }

private:
    OutputBuffer& m_output;
};

} // namespace

int RunClean(const std::vector<std::string>& args, CliStreams io)
{
    CommandOptions options;
    std::vector<CleanupCommand> steps;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (options.Take(args, i))
            continue;
        if (args[i] == "fix")
            steps.push_back(CleanupCommand::CorrectErrors);
        else if (args[i] == "prefix")
            steps.push_back(CleanupCommand::AddAddressPrefix);
        else if (args[i] == "purge")
            steps.push_back(CleanupCommand::RemoveNonPictures);
        else
            throw UsageError("clean 不认识的参数：" + args[i] + "（步骤可选 fix、prefix、purge）");
    }
    if (steps.empty())
        throw UsageError("clean 至少需要一个步骤：fix、prefix 或 purge");
    const CodePage codePage = options.Page();
    const std::string hostFilter = options.HostFilter();

    std::string text = ReadAll(io.in);
    OutputBuffer output(io.out);
    if (LinesStandApart(hostFilter, codePage)) {
        // The final list goes out line by line as the steps give it: a step that makes
        // the list longer (a prefix on many short lines) never holds it whole.
        PrintedText printed(output);
        StreamCleanup(text, steps, hostFilter, codePage, printed);
        output.Finish();
        return ExitOk;
    }
    LineList source(std::move(text));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Each step reads the list anew, as the next press of a button reads the edit:
        // a deleting pass can leave a lone CR right before a lone LF, which then are
        // one line end.
        if (i > 0)
            source = LineList(source.WholeText());
        switch (steps[i]) {
        case CleanupCommand::CorrectErrors: CorrectErrors(source, hostFilter, codePage); break;
        case CleanupCommand::AddAddressPrefix: AddAddressPrefix(source); break;
        case CleanupCommand::RemoveNonPictures: RemoveNonPictures(source, hostFilter); break;
        }
    }
    output.Append(source.WholeText());
    output.Finish();
    return ExitOk;
}

} // namespace pixtrawl::cli
