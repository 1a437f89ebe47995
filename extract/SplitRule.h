#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace pixtrawl {

// One split step of the source list: every occurrence of the pattern ends a line (the
// cut lies behind it) or begins one (the cut lies before it).
struct SplitRule {
    std::string_view pattern;
    bool cutBehind = true;

    // What the step puts in place of each occurrence in the list's normalised text.
    std::string replacement() const { return cutBehind ? std::string(pattern) + "\n" : "\n" + std::string(pattern); }
    // Where the occurrence that starts at hit cuts its line.
    std::size_t cutAt(std::size_t hit) const { return cutBehind ? hit + pattern.size() : hit; }

    // "纠错": every occurrence of the host filter begins a line of its own.
    static SplitRule hostFilterBeginsLine(std::string_view hostFilter) { return {hostFilter, false}; }

    // The parse's six split steps in their order: the picture endings and the list's
    // markers end a line, then the host filter begins one.
    static std::array<SplitRule, 6> parseSteps(std::string_view hostFilter)
    {
        return {{{".jpg"}, {".gif"}, {".png"}, {"_START"}, {"_END"}, hostFilterBeginsLine(hostFilter)}};
    }
};

} // namespace pixtrawl
