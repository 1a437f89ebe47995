#pragma once

#include "CleanupStream.h"
#include "ParsePipeline.h"

#include <string>
#include <string_view>
#include <variant>

namespace pixtrawl {

class CodePage;
class SourceListSink;

// What runs on a text: the parse command (the text is the code area), or clean-up
// commands pressed one after another (the text is the source list's).
using SourceSteps = std::variant<ParseSettings, CleanupSteps>;

// The one place that decides how the steps run. Where LinesStandApart (TextFunctions.h)
// holds for the host filter and the code page, the lines are taken one by one: the
// parse in one walk (ParsedLineWalk.h), the clean-up streamed (CleanupStream.h), and no
// list is held unless the sink needs the parse's line ends. Otherwise each step runs on
// the whole list, as the window's commands do. Either way the sink gets the same lines.
void RunSourceSteps(std::string_view text, const SourceSteps& steps, const CodePage& codePage, SourceListSink& sink);
// The same on a text given over: the parse collects its addresses into it and the
// clean-up takes it as its list, instead of holding a copy beside it.
void RunSourceSteps(std::string&& text, const SourceSteps& steps, const CodePage& codePage, SourceListSink& sink);

} // namespace pixtrawl
