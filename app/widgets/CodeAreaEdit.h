#pragma once

#include "widgets/ByteTextEdit.h"

namespace pixtrawl {

// The code area: page code or a mode's instruction lines.
class CodeAreaEdit final : public ByteTextEdit {
public:
    explicit CodeAreaEdit(const CodePage& codePage, QWidget* parent = nullptr, Limits limits = {});

    // Puts the line at the start of the last line, which must be empty, and ends it
    // with a line end; the caret then stands at the very end.
    void appendLine(const QString& line);
};

} // namespace pixtrawl
