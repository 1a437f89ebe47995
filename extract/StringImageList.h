#pragma once

#include "ImageList.h"

namespace pixtrawl {

// The picture list held in memory: for the command line and for tests.
class StringImageList final : public ImageList {
public:
    std::ptrdiff_t EntryCount() const override { return static_cast<std::ptrdiff_t>(m_entries.size()); }
    void ClearEntries() override { m_entries.clear(); }
    void ReplaceEntry(std::ptrdiff_t index, std::string text) override;
    void AppendEntries(std::vector<std::string> texts) override;

    const std::vector<std::string>& Entries() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
};

} // namespace pixtrawl
