#include "PictureList.h"

#include <stdexcept>

namespace pixtrawl {

namespace {

std::out_of_range OutOfBounds(std::ptrdiff_t index)
{
    return std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace

const std::string& PictureList::EntryAt(std::ptrdiff_t index) const
{
    if (index < 0 || index >= EntryCount())
        throw OutOfBounds(index);
    return m_entries[static_cast<std::size_t>(index)];
}

void PictureList::ClearEntries()
{
    if (m_listener)
        m_listener->BeforeClear();
    m_entries.clear();
    if (m_listener)
        m_listener->AfterClear();
}

void PictureList::ReplaceEntry(std::ptrdiff_t index, std::string text)
{
    if (index == EntryCount()) {
        std::vector<std::string> one;
        one.push_back(std::move(text));
        AppendEntries(std::move(one));
        return;
    }
    if (index < 0 || index > EntryCount())
        throw OutOfBounds(index);
    m_entries[static_cast<std::size_t>(index)] = std::move(text);
    if (m_listener)
        m_listener->Replaced(static_cast<std::size_t>(index));
}

void PictureList::AppendEntries(std::vector<std::string> texts)
{
    if (texts.empty())
        return;
    if (m_listener)
        m_listener->BeforeAppend(m_entries.size(), texts.size());
    if (m_entries.empty()) {
        m_entries = std::move(texts);
    } else {
        m_entries.reserve(m_entries.size() + texts.size());
        m_entries.insert(m_entries.end(), std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
    }
    if (m_listener)
        m_listener->AfterAppend();
}

} // namespace pixtrawl
