#pragma once

#include "widgets/ByteTextEdit.h"
#include "extract/LineList.h"

namespace pixtrawl {

// The picture source list, whose lines follow the program's line rules. Commands
// read it once into a LineList, work there, and write it back once when they
// changed it.
class SourceListEdit final : public ByteTextEdit {
public:
    explicit SourceListEdit(const CodePage& codePage, QWidget* parent = nullptr, Limits limits = {});

    LineList readLines() const { return LineList(bytes()); }
    // Writes the list back when its revision differs from the one it was read at.
    void writeLines(const LineList& lines, std::uint64_t readRevision);
};

} // namespace pixtrawl
