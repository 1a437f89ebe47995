#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pixtrawl {

// The picture list (one address per entry) as the core fills it. The command line
// holds it on its own; the window's list view shows it through a listener.
class PictureList final {
public:
    // Told of each change, before and after, so a view can follow the list. A
    // listener that throws before a change stops that change.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void beforeClear() = 0;
        virtual void afterClear() = 0;
        virtual void beforeAppend(std::size_t first, std::size_t count) = 0;
        virtual void afterAppend() = 0;
        virtual void replaced(std::size_t index) = 0;
    };

    PictureList() = default;
    explicit PictureList(Listener& listener) : m_listener(&listener) {}
    PictureList(const PictureList&) = delete;
    PictureList& operator=(const PictureList&) = delete;

    std::ptrdiff_t entryCount() const { return static_cast<std::ptrdiff_t>(m_entries.size()); }
    const std::vector<std::string>& entries() const { return m_entries; }
    // Throws std::out_of_range outside 0..entryCount()-1.
    const std::string& entryAt(std::ptrdiff_t index) const;

    void clearEntries();
    // Replaces the entry at index; an index equal to the count appends. Any other
    // index throws std::out_of_range.
    void replaceEntry(std::ptrdiff_t index, std::string text);
    // Appends in one go, so a list of many thousand entries is filled in linear time.
    void appendEntries(std::vector<std::string> texts);

private:
    Listener* m_listener = nullptr;
    std::vector<std::string> m_entries;
};

} // namespace pixtrawl
