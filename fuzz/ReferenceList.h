#pragma once

#include "ReferenceText.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl::fuzz {

// The picture source list as a plain vector of lines, each operation and pass
// written the slow way, exactly as the line rules state it.
class ReferenceList final {
public:
    static constexpr std::size_t MaxLineRead = 4096;

    explicit ReferenceList(std::string_view text = {}) { setWholeText(text); }

    std::ptrdiff_t lineCount() const { return static_cast<std::ptrdiff_t>(m_lines.size()); }
    std::string lineAt(std::ptrdiff_t index) const;
    std::string fullLine(std::ptrdiff_t index) const;
    LineEnd endOf(std::ptrdiff_t index) const;
    void replaceLine(std::ptrdiff_t index, std::string_view text);
    void deleteLine(std::ptrdiff_t index);
    std::string wholeText() const { return JoinLines(m_lines); }
    // Every line followed by CR LF. Taken from the lines, not from the whole text: a
    // line emptied by ReplaceLine between a lone CR and a lone LF stays a line, as if
    // each lone line end had been a CR LF from the start.
    std::string normalisedText() const;
    void setWholeText(std::string_view text) { m_lines = SplitLines(text); }
    const std::vector<ReferenceLine>& lines() const { return m_lines; }

    // A split step: normalise, and replace only when the pattern is contained.
    bool splitStep(std::string_view pattern, std::string_view replacement, const CodePage& codePage);
    // The passes, one index at a time through LineAt, ReplaceLine and DeleteLine.
    bool prefixPass();
    bool hostPass(std::string_view hostFilter);
    bool deleteLinesContaining(std::string_view pattern);
    // The parse command's steps from the scan to the last clean-up pass.
    void runParseSteps(std::string_view codeArea, std::string_view hostFilter, std::string_view pictureHost,
                       const CodePage& codePage);

private:
    bool inRange(std::ptrdiff_t index) const { return index >= 0 && index < lineCount(); }

    std::vector<ReferenceLine> m_lines;
};

} // namespace pixtrawl::fuzz
