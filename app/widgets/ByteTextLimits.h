#pragma once

#include <QtGlobal>

namespace pixtrawl {

// Past these sizes a text stays outside the edit (see ByteTextEdit).
struct ByteTextLimits {
    qsizetype text = qsizetype(4) << 20;   // characters (or bytes) in all
    qsizetype line = qsizetype(256) << 10; // characters (or bytes) in one line
    qsizetype shownLines = 500;            // of a kept text, the lines shown
    qsizetype shownLineLength = 2000;      // and the characters shown of each
};

} // namespace pixtrawl
