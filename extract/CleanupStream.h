#pragma once

#include "TextFunctions.h"

#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {

class CodePage;

// Takes the lines of a list one at a time, in order.
class LineSink {
public:
    virtual ~LineSink() = default;
    // A line's text (without CR, LF or NUL) and its line end.
    virtual void line(std::string_view text, LineEnd end) = 0;
    // No line comes behind the last one given.
    virtual void finish() {}
};

// The clean-up commands of the picture source tab.
enum class CleanupCommand {
    CorrectErrors,     // "纠错"
    AddAddressPrefix,  // "补http://"
    RemoveNonPictures, // "去非图"
};

// Clean-up commands pressed one after another, with the status bar's host filter.
struct CleanupSteps {
    std::vector<CleanupCommand> commands;
    std::string hostFilter;
};

// For a filter and code page where LinesStandApart (TextFunctions.h) holds.
// Runs the commands in order on the list whose text is given, each reading the list
// anew as a press of a button reads the edit, and hands the lines of the final list to
// the sink as they come: no list is ever held, so memory stays that of the text. A
// "纠错" first learns whether the filter occurs in the list it reads by running the
// commands before it once more.
void StreamCleanup(std::string_view text, const std::vector<CleanupCommand>& commands, std::string_view hostFilter,
                   const CodePage& codePage, LineSink& sink);

} // namespace pixtrawl
