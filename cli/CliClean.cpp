/*
 * Runs the clean command: the step words fix, prefix and purge, read from the arguments in order,
 * run over the whole of standard input, and the resulting list goes to out as whole text.
 */
#include "CliApp.h"
#include "CommandOptions.h"
#include "OutputBuffer.h"
#include "PrintedLines.h"

#include "extract/CodePage.h"
#include "extract/SourceSteps.h"

#include <ostream>

namespace pixtrawl::cli {

int RunClean(const std::vector<std::string>& args, CliStreams io)
{
    CommandOptions options;
    std::vector<CleanupCommand> steps;
    // Shared options are taken first; any other argument must be a step word, and the steps keep
    // their order, repeats included.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (options.take(args, i))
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
    // With no step there is nothing to do, so running without one is bad usage rather than a copy
    // of the input.
    if (steps.empty())
        throw UsageError("clean 至少需要一个步骤：fix、prefix 或 purge");
    const CodePage codePage = options.page();
    std::string hostFilter = options.hostFilter();

    std::string text = ReadAll(io.in);
    OutputBuffer output(io.out);
    PrintedLines printed(output, PrintedLines::Form::WholeText);
    RunSourceSteps(std::move(text), CleanupSteps{std::move(steps), std::move(hostFilter)}, codePage, printed);
    output.finish();
    return ExitOk;
}

} // namespace pixtrawl::cli
