/*
 * Runs the extract command. It reads all of standard input, can cut it down to an item page's
 * description, and passes it through the source steps. It then writes either the picture list line
 * by line or the source's whole text through an OutputBuffer. Options are parsed and the code page
 * resolved before any input is read, so usage errors come first.
 */
#include "CliApp.h"
#include "CommandOptions.h"
#include "OutputBuffer.h"
#include "PrintedLines.h"

#include "extract/CodePage.h"
#include "extract/ItemPageCut.h"
#include "extract/SourceSteps.h"

#include <ostream>

namespace pixtrawl::cli {

// Lines are printed in the form they were read, as the steps produce them.
void WritePictureList(std::string code, const ParseSettings& settings, const CodePage& codePage, OutputBuffer& output)
{
    PrintedLines printed(output, PrintedLines::Form::LinesAsRead);
    RunSourceSteps(std::move(code), settings, codePage, printed);
}

int RunExtract(const std::vector<std::string>& args, CliStreams io)
{
    CommandOptions options(/*allowPictureHost=*/true);
    bool itemPage = false;
    bool printSource = false;
    // Shared options are tried first, and take advances i past their values; only what is left is
    // checked against the extract-only flags.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (options.take(args, i))
            continue;
        if (args[i] == "--item-page")
            itemPage = true;
        else if (args[i] == "--source")
            printSource = true;
        else
            throw UsageError("extract 不认识的参数：" + args[i]);
    }
    const CodePage codePage = options.page(); // an unknown page fails before reading input

    std::string codeArea = ReadAll(io.in);
    if (itemPage) {
        codeArea = CutItemDescription(codeArea, codePage);
        // Like capture: a page without a description is a failure, not an empty list.
        if (codeArea.empty()) {
            WriteMessage(io.err, NoDescriptionUtf8);
            return ExitFailed;
        }
    }
    // This is decided on the code area before it is moved into the steps, which leave it unusable.
    const bool endMessage = EndMessageDue(codeArea);
    const ParseSettings settings{options.hostFilter(), options.pictureHostName()};

    OutputBuffer output(io.out);
    if (printSource) {
        PrintedLines printed(output, PrintedLines::Form::WholeText);
        RunSourceSteps(std::move(codeArea), settings, codePage, printed);
    } else {
        WritePictureList(std::move(codeArea), settings, codePage, output);
    }
    // Output is flushed before the end message goes to err, and a failed write throws here, so no
    // message and no success status follow it.
    output.finish();
    if (endMessage)
        WriteMessage(io.err, ParseEndMessageUtf8);
    return ExitOk;
}

} // namespace pixtrawl::cli
