#include "CliApp.h"
#include "CommandOptions.h"

#include "extract/CodePage.h"
#include "extract/ItemPageCut.h"
#include "extract/LineList.h"
#include "extract/ParsePipeline.h"
#include "extract/HugePages.h"

#include <ostream>

namespace pixtrawl::cli {

int RunExtract(const std::vector<std::string>& args, CliStreams io)
{
    CommandOptions options(/*allowImageHost=*/true);
    bool itemPage = false;
    bool printSource = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (options.Take(args, i))
            continue;
        if (args[i] == "--item-page")
            itemPage = true;
        else if (args[i] == "--source")
            printSource = true;
        else
            throw UsageError("extract 不认识的参数：" + args[i]);
    }
    const CodePage codePage = options.Page(); // an unknown page fails before reading input

    std::string codeArea = ReadAll(io.in);
    if (itemPage)
        codeArea = CutItemDescription(codeArea, codePage);

    // The picture list would hold exactly the source list's lines as read, so they
    // are printed from there, without a copy of every entry.
    LineList source;
    RunParseSteps(codeArea, ParseSettings{options.HostFilter(), options.ImageHostName()}, codePage, source);
    const bool endMessage = codeArea.empty();
    codeArea = {};

    std::string output;
    if (printSource) {
        output = source.WholeText();
    } else {
        std::size_t size = 0;
        for (std::ptrdiff_t i = 0; i < source.LineCount(); ++i)
            size += source.LineView(i).size() + 1;
        output.reserve(size);
        PreferHugePagesFor(output);
        for (std::ptrdiff_t i = 0; i < source.LineCount(); ++i) {
            output.append(source.LineView(i));
            output.push_back('\n');
        }
    }
    source = LineList();
    io.out.write(output.data(), static_cast<std::streamsize>(output.size()));
    if (endMessage)
        WriteMessage(io.err, ParseEndMessageUtf8);
    io.out.flush();
    if (!io.out)
        throw std::runtime_error("写入标准输出失败");
    return ExitOk;
}

} // namespace pixtrawl::cli
