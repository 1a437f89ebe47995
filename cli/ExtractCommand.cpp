#include "CliApp.h"
#include "CommandOptions.h"
#include "OutputBuffer.h"

#include "extract/CodePage.h"
#include "extract/ItemPageCut.h"
#include "extract/LineList.h"
#include "extract/ParsePipeline.h"
#include "extract/ParsedLineWalk.h"

#include <ostream>

namespace pixtrawl::cli {
namespace {

// Prints each line of the picture list as read, one per output line.
class PrintedLines final : public ParsedLineSink {
public:
    explicit PrintedLines(OutputBuffer& output) : m_output(output) {}
    void Line(std::string_view line, ParsedLineEnd) override
    {
        m_output.Append(LineList::AsRead(line));
        m_output.Append('\n');
    }

private:
    OutputBuffer& m_output;
};

} // namespace

void WritePictureList(std::string& code, const ParseSettings& settings, const CodePage& codePage, OutputBuffer& output)
{
    if (LinesStandApart(settings.hostFilter, codePage)) {
        // The picture list holds exactly the source list's lines as read, so they are
        // printed as the walk gives them, without building either list.
        ScanAddressesInPlace(code);
        PrintedLines printed(output);
        WalkParsedLines(code, settings, codePage, printed);
        return;
    }
    LineList source;
    RunParseSteps(code, settings, codePage, source);
    code = {};
    for (std::ptrdiff_t i = 0; i < source.LineCount(); ++i) {
        output.Append(source.LineView(i));
        output.Append('\n');
    }
}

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
    const bool endMessage = codeArea.empty();
    const ParseSettings settings{options.HostFilter(), options.ImageHostName()};

    OutputBuffer output(io.out);
    if (printSource) {
        LineList source;
        RunParseSteps(codeArea, settings, codePage, source);
        codeArea = {};
        output.Append(source.WholeText());
    } else {
        WritePictureList(codeArea, settings, codePage, output);
    }
    output.Finish();
    if (endMessage)
        WriteMessage(io.err, ParseEndMessageUtf8);
    return ExitOk;
}

} // namespace pixtrawl::cli
