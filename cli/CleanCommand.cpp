#include "CliApp.h"
#include "CommandOptions.h"

#include "extract/CodePage.h"
#include "extract/LineList.h"
#include "extract/SourceListCommands.h"

#include <ostream>

namespace pixtrawl::cli {

int RunClean(const std::vector<std::string>& args, CliStreams io)
{
    enum class Step { Fix, Prefix, Purge };
    CommandOptions options;
    std::vector<Step> steps;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (options.Take(args, i))
            continue;
        if (args[i] == "fix")
            steps.push_back(Step::Fix);
        else if (args[i] == "prefix")
            steps.push_back(Step::Prefix);
        else if (args[i] == "purge")
            steps.push_back(Step::Purge);
        else
            throw UsageError("clean 不认识的参数：" + args[i] + "（步骤可选 fix、prefix、purge）");
    }
    if (steps.empty())
        throw UsageError("clean 至少需要一个步骤：fix、prefix 或 purge");
    const CodePage codePage = options.Page();
    const std::string hostFilter = options.HostFilter();

    LineList source(ReadAll(io.in));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Each step reads the list anew, as the next press of a button reads the edit:
        // a deleting pass can leave a lone CR right before a lone LF, which then are
        // one line end.
        if (i > 0)
            source = LineList(source.WholeText());
        switch (steps[i]) {
        case Step::Fix: CorrectErrors(source, hostFilter, codePage); break;
        case Step::Prefix: AddAddressPrefix(source); break;
        case Step::Purge: RemoveNonPictures(source, hostFilter); break;
        }
    }
    io.out << source.WholeText();
    io.out.flush();
    if (!io.out)
        throw std::runtime_error("写入标准输出失败");
    return ExitOk;
}

} // namespace pixtrawl::cli
