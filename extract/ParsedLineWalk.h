#pragma once

#include "TextFunctions.h"

#include <string_view>

namespace pixtrawl {

class CodePage;
struct ParseSettings;

// How a line of the parse result ended before the clean-up passes: cut by one of the
// split steps (1 to 6), or at a line end of the collected text (step 0, original).
struct ParsedLineEnd {
    int splitStep = 0;
    LineEnd original = LineEnd::None;
};

// Takes the lines the parse command leaves in the source list, in order.
class ParsedLineSink {
public:
    virtual ~ParsedLineSink() = default;
    // The whole line; the list reads it as its first MaxLineRead bytes.
    virtual void line(std::string_view line, ParsedLineEnd end) = 0;
};

// For settings whose host filter and code page LinesStandApart (TextFunctions.h) allows.
// The split steps, the prefix pass, the removal of the last line and the three clean-up
// passes on the collected text (what ScanAddresses gives), in one walk that never
// builds the list: each line goes to the sink as soon as every pass has decided on it.
// Returns the last split step that set the text (0 when none did), which decides the
// line ends: a line cut by that step ends with LF, every other line with CR LF; with
// no such step each line keeps its original end.
int WalkParsedLines(std::string_view collected, const ParseSettings& settings, const CodePage& codePage,
                    ParsedLineSink& sink);

// The line end that a line of the walk has in the source list.
LineEnd SourceLineEnd(ParsedLineEnd end, int lastSettingStep);

} // namespace pixtrawl
