/*
 * Keeps the picture list's entries as strings and tells an optional listener about each change:
 * before and after a clear or an append, and after a replacement. Indexes are signed and checked,
 * and a bad one throws std::out_of_range naming the index.
 */
#include "PictureList.h"

#include <stdexcept>

namespace pixtrawl {

namespace {

std::out_of_range OutOfBounds(std::ptrdiff_t index)
{
    return std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace

const std::string& PictureList::entryAt(std::ptrdiff_t index) const
{
    if (index < 0 || index >= entryCount())
        throw OutOfBounds(index);
    return m_entries[static_cast<std::size_t>(index)];
}

void PictureList::clearEntries()
{
    if (m_listener)
        m_listener->beforeClear();
    m_entries.clear();
    if (m_listener)
        m_listener->afterClear();
}

void PictureList::replaceEntry(std::ptrdiff_t index, std::string text)
{
    // Replacing at one past the end appends a single entry instead, so a list can grow one index
    // at a time; the listener then sees an append, not a replacement.
    if (index == entryCount()) {
        std::vector<std::string> one;
        one.push_back(std::move(text));
        appendEntries(std::move(one));
        return;
    }
    if (index < 0 || index > entryCount())
        throw OutOfBounds(index);
    m_entries[static_cast<std::size_t>(index)] = std::move(text);
    if (m_listener)
        m_listener->replaced(static_cast<std::size_t>(index));
}

void PictureList::appendEntries(std::vector<std::string> texts)
{
    if (texts.empty())
        return;
    if (m_listener)
        m_listener->beforeAppend(m_entries.size(), texts.size());
    // An empty list takes the whole vector by move; otherwise the strings are moved to its end.
    // beforeAppend has already received the old size and the count.
    if (m_entries.empty()) {
        m_entries = std::move(texts);
    } else {
        m_entries.reserve(m_entries.size() + texts.size());
        m_entries.insert(m_entries.end(), std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
    }
    if (m_listener)
        m_listener->afterAppend();
}

} // namespace pixtrawl
