/*
 * Exposes a list of 8-bit texts to a list view, decoding each row through the code page only when
 * it is asked for. Changes go through ClearEntries, ReplaceEntry and AppendEntries. Each one wraps
 * its edit in the model's reset, insert or change notifications so attached views stay in step.
 */
#include "ImageListModel.h"

#include "QtText.h"

#include <limits>
#include <stdexcept>

namespace pixtrawl {

ImageListModel::ImageListModel(const CodePage& codePage, QObject* parent)
    : QAbstractListModel(parent), m_codePage(codePage)
{
}

int ImageListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant ImageListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    return ToQString(m_entries[static_cast<std::size_t>(index.row())], m_codePage);
}

void ImageListModel::ClearEntries()
{
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

void ImageListModel::ReplaceEntry(std::ptrdiff_t index, std::string text)
{
    // Replacing one past the end appends, so filling the list in order needs no separate add; for
    // example, with 3 entries, index 3 becomes a fourth row.
    if (index == EntryCount()) {
        std::vector<std::string> one;
        one.push_back(std::move(text));
        AppendEntries(std::move(one));
        return;
    }
    if (index < 0 || index > EntryCount())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    m_entries[static_cast<std::size_t>(index)] = std::move(text);
    const QModelIndex changed = this->index(static_cast<int>(index));
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void ImageListModel::AppendEntries(std::vector<std::string> texts)
{
    if (texts.empty())
        return;
    // A list view counts its rows in int.
    if (texts.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) - m_entries.size())
        throw std::length_error("The picture list cannot take that many entries");
    // The new rows begin at the old count; for example, 5 entries plus 3 texts announce rows 5 to
    // 7.
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(texts.size()) - 1);
    m_entries.reserve(m_entries.size() + texts.size());
    for (std::string& text : texts)
        m_entries.push_back(std::move(text));
    endInsertRows();
}

} // namespace pixtrawl
