#pragma once

#include "OutputBuffer.h"

#include "extract/LineList.h"
#include "extract/SourceListSink.h"

namespace pixtrawl::cli {

// Prints the lines that the source list's steps leave.
class PrintedLines final : public SourceListSink {
public:
    enum class Form {
        WholeText,   // each line with its own line end: the list's whole text
        LinesAsRead, // each line as the list reads it, followed by LF: the picture list
    };

    PrintedLines(OutputBuffer& output, Form form) : m_output(output), m_form(form) {}

    bool needsLineEnds() const override { return m_form == Form::WholeText; }
    void line(std::string_view text, LineEnd end) override
    {
        if (m_form == Form::WholeText) {
            m_output.append(text);
            m_output.append(LineEndBytes(end));
            return;
        }
        m_output.append(LineList::asRead(text));
        m_output.append('\n');
    }

private:
    OutputBuffer& m_output;
    Form m_form;
};

} // namespace pixtrawl::cli
