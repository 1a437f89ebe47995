/*
 * Adapts the core PictureList to Qt's list model. The model owns the list and is its listener, so
 * each clear, append and replacement in the list reaches views through Qt's reset, insert and
 * dataChanged calls. Rows show the entries decoded through the code page.
 */
#include "widgets/PictureListModel.h"

#include "widgets/QtText.h"

#include <limits>
#include <stdexcept>

namespace pixtrawl {

PictureListModel::PictureListModel(const CodePage& codePage, QObject* parent)
    : QAbstractListModel(parent), m_codePage(codePage)
{
}

int PictureListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.entryCount());
}

QVariant PictureListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    return ToQString(m_entries.entryAt(index.row()), m_codePage);
}

void PictureListModel::beforeAppend(std::size_t first, std::size_t count)
{
    // Written as a subtraction so the sum cannot overflow: first = INT_MAX - 1 with count 2 throws
    // before beginInsertRows.
    if (count > static_cast<std::size_t>(std::numeric_limits<int>::max()) - first)
        throw std::length_error("The picture list cannot take that many entries");
    beginInsertRows(QModelIndex(), static_cast<int>(first), static_cast<int>(first + count) - 1);
}

void PictureListModel::replaced(std::size_t index)
{
    const QModelIndex changed = this->index(static_cast<int>(index));
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

} // namespace pixtrawl
