#pragma once

#include <cstddef>
#include <string>

namespace pixtrawl {

// The line operations of the picture source list. Indexes outside 0..LineCount()-1
// read as the empty text and delete nothing.
class LineModel {
public:
    static constexpr std::size_t MaxLineRead = 4096;

    virtual ~LineModel() = default;

    virtual std::ptrdiff_t LineCount() const = 0;
    // Line i without its line end, cut to its first MaxLineRead bytes.
    virtual std::string LineAt(std::ptrdiff_t index) const = 0;
    // Callers pass an existing index and a text without line ends; the line end stays.
    virtual void ReplaceLine(std::ptrdiff_t index, std::string_view text) = 0;
    virtual void DeleteLine(std::ptrdiff_t index) = 0;
    virtual std::string WholeText() const = 0;
    virtual void SetWholeText(std::string text) = 0;
};

} // namespace pixtrawl
