#pragma once

#include "CleanupStream.h"

namespace pixtrawl {

class LineList;

// Takes what the source list's steps leave (RunSourceSteps), in order: each line whole
// (the list reads its first LineList::MaxLineRead bytes) with its line end, then Finish.
class SourceListSink : public LineSink {
public:
    // A parse knows its line ends only once its last line is through; a sink that does
    // without them gets the lines straight from the walk, each with LineEnd::None.
    virtual bool needsLineEnds() const { return true; }
    // Where the steps built the whole list: a sink that keeps a list takes this one over
    // and returns true; otherwise its lines come one by one.
    virtual bool takeList(LineList&) { return false; }
};

} // namespace pixtrawl
