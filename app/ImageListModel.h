#pragma once

#include "extract/ImageList.h"

#include <QAbstractListModel>

#include <string>
#include <vector>

namespace pixtrawl {

class CodePage;

// The picture list's entries as 8-bit texts; the list view shows them through the
// program's code page.
class ImageListModel final : public QAbstractListModel, public ImageList {
public:
    explicit ImageListModel(const CodePage& codePage, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    std::ptrdiff_t EntryCount() const override { return static_cast<std::ptrdiff_t>(m_entries.size()); }
    void ClearEntries() override;
    // Replaces the entry at index; an index equal to the count appends. Any other
    // index throws std::out_of_range.
    void ReplaceEntry(std::ptrdiff_t index, std::string text) override;
    void AppendEntries(std::vector<std::string> texts) override;

    const std::string& EntryAt(std::ptrdiff_t index) const { return m_entries.at(static_cast<std::size_t>(index)); }

private:
    const CodePage& m_codePage;
    std::vector<std::string> m_entries;
};

} // namespace pixtrawl
