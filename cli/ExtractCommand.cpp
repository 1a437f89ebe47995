#include "CliApp.h"
#include "CommandOptions.h"

#include "extract/CodePage.h"
#include "extract/ItemPageCut.h"
#include "extract/LineList.h"
#include "extract/ParsePipeline.h"
#include "extract/StringImageList.h"

#include <ostream>

namespace pixtrawl::cli {

int RunExtract(const std::vector<std::string>& args, CliStreams io)
{
    CommandOptions options;
    options.allowImageHost = true;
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

    LineList source;
    StringImageList images;
    const bool endMessage =
        RunParsePipeline(codeArea, ParseSettings{options.HostFilter(), options.ImageHostName()}, codePage, source, images);
    codeArea = {};

    if (printSource) {
        io.out << source.WholeText();
    } else {
        for (const std::string& entry : images.Entries()) {
            io.out.write(entry.data(), static_cast<std::streamsize>(entry.size()));
            io.out.put('\n');
        }
    }
    if (endMessage)
        WriteMessage(io.err, ParseEndMessageUtf8);
    io.out.flush();
    if (!io.out)
        throw std::runtime_error("写入标准输出失败");
    return ExitOk;
}

} // namespace pixtrawl::cli
