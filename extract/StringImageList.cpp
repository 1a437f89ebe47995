/*
 * Keeps the list's entries in a vector; ReplaceEntry ignores an index outside 0 to EntryCount() -
 * 1, and AppendEntries moves the new texts onto the end.
 */
#include "StringImageList.h"

namespace pixtrawl {

void StringImageList::ReplaceEntry(std::ptrdiff_t index, std::string text)
{
    if (index >= 0 && index < EntryCount())
        m_entries[static_cast<std::size_t>(index)] = std::move(text);
}

void StringImageList::AppendEntries(std::vector<std::string> texts)
{
    // An empty list takes the given vector whole instead of moving each string across.
    if (m_entries.empty()) {
        m_entries = std::move(texts);
        return;
    }
    m_entries.insert(m_entries.end(), std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
}

} // namespace pixtrawl
