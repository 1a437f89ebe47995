#pragma once

#include "extract/ImageList.h"

#include <QAbstractListModel>

namespace pixtrawl {

class CodePage;

// The picture list as the list view shows it: the core's list of 8-bit texts, shown
// through the program's code page.
class ImageListModel final
    : public QAbstractListModel
    , private ImageList::Listener {
public:
    explicit ImageListModel(const CodePage& codePage, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    ImageList& List() { return m_entries; }
    const ImageList& List() const { return m_entries; }

private:
    void BeforeClear() override { beginResetModel(); }
    void AfterClear() override { endResetModel(); }
    // A list view counts its rows in int: more entries are refused before any is added.
    void BeforeAppend(std::size_t first, std::size_t count) override;
    void AfterAppend() override { endInsertRows(); }
    void Replaced(std::size_t index) override;

    const CodePage& m_codePage;
    ImageList m_entries{*this};
};

} // namespace pixtrawl
