#pragma once

#include "ByteTextEdit.h"
#include "extract/LineList.h"
#include "extract/LineModel.h"

namespace pixtrawl {

// The picture source list, whose lines follow the program's line rules. Commands
// read it once into a LineList, work there, and write it back once when they
// changed it; the line operations below do the same for a single step.
class SourceListEdit final
    : public ByteTextEdit
    , public LineModel {
public:
    explicit SourceListEdit(const CodePage& codePage, QWidget* parent = nullptr, Limits limits = {});

    std::ptrdiff_t LineCount() const override;
    std::string LineAt(std::ptrdiff_t index) const override;
    void ReplaceLine(std::ptrdiff_t index, std::string_view text) override;
    void DeleteLine(std::ptrdiff_t index) override;
    std::string WholeText() const override;
    void SetWholeText(std::string text) override;

    LineList ReadLines() const { return LineList(WholeText()); }
    // Writes the list back when its revision differs from the one it was read at.
    void WriteLines(const LineList& lines, std::uint64_t readRevision);
};

} // namespace pixtrawl
