#pragma once

// Slow, obviously correct versions of the text rules, written straight from their
// definitions, that the fuzz targets hold the fast core against.

#include "extract/TextFunctions.h"

#include <string>
#include <string_view>
#include <vector>

namespace pixtrawl {
class CodePage;
}

namespace pixtrawl::fuzz {

struct ReferenceLine {
    std::string text;
    LineEnd end;

    bool operator==(const ReferenceLine&) const = default;
};

// Byte by byte: CR LF, lone CR and lone LF end a line; a NUL ends the text.
std::vector<ReferenceLine> SplitLines(std::string_view text);
std::string JoinLines(const std::vector<ReferenceLine>& lines);
std::string ReferenceNormalise(std::string_view text);
bool ReferenceContains(std::string_view text, std::string_view pattern);
// Where characters begin: a lead byte followed by a trail byte is one character.
std::vector<bool> CharacterStarts(std::string_view text, const CodePage& codePage);
// First occurrence at or after from that begins a character, or npos.
std::size_t ReferenceFind(std::string_view text, std::string_view pattern, const CodePage& codePage,
                          std::size_t from = 0);
std::string ReferenceReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement,
                                const CodePage& codePage);
// 1-based positions and a signed count, as the cut is defined.
std::string ReferenceCutBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                                const CodePage& codePage);
// The scanner's state machine, one visited position at a time.
std::string ReferenceScan(std::string_view codeArea);

} // namespace pixtrawl::fuzz
