#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pixtrawl {

// The picture list (one address per entry) as the core fills it; the window's list
// box implements it, and StringImageList holds it in memory.
class ImageList {
public:
    virtual ~ImageList() = default;

    virtual std::ptrdiff_t EntryCount() const = 0;
    virtual void ClearEntries() = 0;
    virtual void ReplaceEntry(std::ptrdiff_t index, std::string text) = 0;
    // Appends in one go, so a list of many thousand entries is filled in linear time.
    virtual void AppendEntries(std::vector<std::string> texts) = 0;
};

} // namespace pixtrawl
