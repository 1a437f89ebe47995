#pragma once

#include "extract/PictureList.h"

#include <QAbstractListModel>

namespace pixtrawl {

class CodePage;

// The picture list as the list view shows it: the core's list of 8-bit texts, shown
// through the program's code page.
class PictureListModel final
    : public QAbstractListModel
    , private PictureList::Listener {
public:
    explicit PictureListModel(const CodePage& codePage, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    PictureList& list() { return m_entries; }
    const PictureList& list() const { return m_entries; }

private:
    void beforeClear() override { beginResetModel(); }
    void afterClear() override { endResetModel(); }
    // A list view counts its rows in int: more entries are refused before any is added.
    void beforeAppend(std::size_t first, std::size_t count) override;
    void afterAppend() override { endInsertRows(); }
    void replaced(std::size_t index) override;

    const CodePage& m_codePage;
    PictureList m_entries{*this};
};

} // namespace pixtrawl
