/*
 * Keeps the grid's entries in a vector in row order, and in m_rowsOfKey the rows of each picture
 * key, so that setFetching, setFailed and setDone reach every row showing that picture without a
 * walk over all entries. setLines rebuilds the vector inside a model reset and carries each entry
 * over by its key, or only its tick by its address. Every change that came from a picture's news
 * goes through changeKey, which runs the size filter again on each changed row. Tick changes end
 * in ticksChanged, and rowsChanged announces only a range that is not empty.
 */
#include "grid/ThumbnailModel.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace pixtrawl {

ThumbnailModel::ThumbnailModel(QObject* parent) : QAbstractListModel(parent) {}

int ThumbnailModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QString ThumbnailModel::caption(const Entry& entry) const
{
    const QString number = QString::number(entry.number);
    switch (entry.state) {
    case State::Waiting: return number + QStringLiteral("  等待中");
    case State::Fetching: return number + QStringLiteral("  下载中");
    case State::Failed: return number + QStringLiteral("  失败：") + entry.reason;
    case State::Done: break;
    }
    // Bytes round up to whole kilobytes: 1 byte gives 1 KB, 1024 gives 1 KB, and 1025 gives 2 KB.
    const qint64 kilobytes = (entry.bytes + 1023) / 1024;
    return QStringLiteral("%1  %2×%3  %4 KB")
        .arg(number)
        .arg(entry.size.width())
        .arg(entry.size.height())
        .arg(kilobytes);
}

QVariant ThumbnailModel::data(const QModelIndex& index, int role) const
{
    // An index made before a reset may point past the new vector, so the row is checked against
    // the current count.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Entry& entry = m_entries[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: return caption(entry);
    // Until the picture is done the pixmap is null, and an empty QVariant leaves the view with no
    // picture to draw.
    case Qt::DecorationRole: return entry.thumbnail.isNull() ? QVariant() : QVariant(entry.thumbnail);
    case Qt::CheckStateRole: return entry.ticked ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
        // The tooltip is the address alone, with the failure reason on a second line once there is
        // one.
        return entry.reason.isEmpty() ? entry.address : entry.address + QLatin1Char('\n') + entry.reason;
    case LineNumberRole: return QVariant::fromValue<qlonglong>(entry.number);
    case StateRole: return static_cast<int>(entry.state);
    case DimmedRole: return entry.dimmed;
    case SizeRole: return entry.size;
    case BytesRole: return entry.bytes;
    case ReasonRole: return entry.reason;
    case AddressRole: return entry.address;
    default: return {};
    }
}

bool ThumbnailModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    Entry& entry = m_entries[static_cast<std::size_t>(index.row())];
    // Only Checked ticks the entry; PartiallyChecked or any other value unticks it.
    entry.ticked = value.value<Qt::CheckState>() == Qt::Checked;
    rowsChanged(index.row(), index.row());
    emit ticksChanged();
    return true;
}

Qt::ItemFlags ThumbnailModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

void ThumbnailModel::setLines(std::vector<Line> lines)
{
    // What was known of each picture, and each line's tick, outlive the lines' moves. A
    // line whose picture changed (下载原图 toggled) keeps the user's tick by its address;
    // the filter judges its new picture afresh.
    std::unordered_map<std::string, const Entry*> known;
    std::unordered_map<QString, bool> tickOfAddress;
    for (const Entry& entry : m_entries) {
        known.try_emplace(entry.key, &entry);
        // A dimmed entry is recorded as ticked, because the filter unticked it and not the user,
        // so a line whose picture changed starts ticked and the filter judges the new picture.
        // With duplicates, try_emplace keeps the first entry's record.
        tickOfAddress.try_emplace(entry.address, entry.ticked || entry.dimmed);
    }
    std::vector<Entry> entries;
    entries.reserve(lines.size());
    for (Line& line : lines) {
        Entry entry;
        // A known key copies the whole entry (state, thumbnail, tick, dimming), then number,
        // address and key are taken from the line. Otherwise the entry starts Waiting and ticked,
        // unless its address supplies an earlier tick.
        if (const auto found = known.find(line.key); found != known.end())
            entry = *found->second;
        else if (const auto tick = tickOfAddress.find(line.address); tick != tickOfAddress.end())
            entry.ticked = tick->second;
        entry.number = line.number;
        entry.address = std::move(line.address);
        entry.key = std::move(line.key);
        entries.push_back(std::move(entry));
    }
    // The pointers in known point into the old m_entries, so all copying ends above, before the
    // vector is replaced inside the reset.
    beginResetModel();
    m_entries = std::move(entries);
    m_rowsOfKey.clear();
    for (std::size_t row = 0; row < m_entries.size(); ++row)
        m_rowsOfKey[m_entries[row].key].push_back(static_cast<int>(row));
    endResetModel();
    emit ticksChanged();
}

template <typename Change>
void ThumbnailModel::changeKey(const std::string& key, Change change)
{
    // News for a key no line shows any more, such as a picture of an earlier set of lines, is
    // dropped.
    const auto rows = m_rowsOfKey.find(key);
    if (rows == m_rowsOfKey.end())
        return;
    bool ticks = false;
    for (const int row : rows->second) {
        Entry& entry = m_entries[static_cast<std::size_t>(row)];
        change(entry);
        // applyFilter is written first so that it runs for every row; with ticks first, the ||
        // would skip it once ticks turned true.
        ticks = applyFilter(entry) || ticks;
        rowsChanged(row, row);
    }
    if (ticks)
        emit ticksChanged();
}

void ThumbnailModel::setFetching(const std::string& key)
{
    changeKey(key, [](Entry& entry) { entry.state = State::Fetching; });
}

void ThumbnailModel::setFailed(const std::string& key, const QString& reason)
{
    changeKey(key, [&reason](Entry& entry) {
        entry.state = State::Failed;
        entry.reason = reason;
    });
}

void ThumbnailModel::setDone(const std::string& key, const QImage& thumbnail, QSize size, qint64 bytes)
{
    // The pixmap is converted once and shared by every row of the key.
    const QPixmap pixmap = QPixmap::fromImage(thumbnail);
    changeKey(key, [&](Entry& entry) {
        entry.state = State::Done;
        entry.reason.clear();
        entry.thumbnail = pixmap;
        entry.size = size;
        entry.bytes = bytes;
    });
}

void ThumbnailModel::setAllTicked(bool ticked)
{
    for (Entry& entry : m_entries)
        entry.ticked = ticked;
    // On an empty model the range is 0 to -1, and rowsChanged emits nothing for it.
    rowsChanged(0, rowCount() - 1);
    emit ticksChanged();
}

void ThumbnailModel::invertTicks()
{
    for (Entry& entry : m_entries)
        entry.ticked = !entry.ticked;
    rowsChanged(0, rowCount() - 1);
    emit ticksChanged();
}

void ThumbnailModel::toggle(const std::vector<int>& rows)
{
    // The first row decides: with rows {3, 5} and row 3 ticked, both rows become unticked. at()
    // throws for a row outside the model.
    if (!rows.empty())
        setTicked(rows, !m_entries.at(static_cast<std::size_t>(rows.front())).ticked);
}

void ThumbnailModel::setTicked(const std::vector<int>& rows, bool ticked)
{
    for (const int row : rows) {
        m_entries.at(static_cast<std::size_t>(row)).ticked = ticked;
        rowsChanged(row, row);
    }
    emit ticksChanged();
}

bool ThumbnailModel::applyFilter(Entry& entry) const
{
    // Only a Done entry has a size, so waiting and failed entries are never dimmed, and no entry
    // is dimmed while the filter has no bounds.
    const bool below = entry.state == State::Done && m_minimum.bounds() &&
                       !m_minimum.admits({entry.size.width(), entry.size.height()});
    // The tick moves only when the dimming flips: dimming unticks, undimming ticks again, and
    // otherwise the user's tick stays.
    if (below == entry.dimmed)
        return false;
    entry.dimmed = below;
    entry.ticked = !below;
    return true;
}

void ThumbnailModel::setMinimumSize(const MinimumPictureSize& minimum)
{
    m_minimum = minimum;
    bool ticks = false;
    for (Entry& entry : m_entries)
        ticks = applyFilter(entry) || ticks;
    // Every row is announced because any entry's dimming may have changed, but ticksChanged is
    // emitted only when one did.
    rowsChanged(0, rowCount() - 1);
    if (ticks)
        emit ticksChanged();
}

std::vector<std::ptrdiff_t> ThumbnailModel::untickedLines() const
{
    std::vector<std::ptrdiff_t> lines;
    for (const Entry& entry : m_entries) {
        // Dimmed entries are unticked, so their lines are listed here too.
        if (!entry.ticked)
            lines.push_back(entry.number);
    }
    return lines;
}

int ThumbnailModel::tickedCount() const
{
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.ticked; }));
}

std::vector<std::string> ThumbnailModel::unfinishedKeys() const
{
    std::vector<std::string> keys;
    std::unordered_set<std::string> seen;
    for (const Entry& entry : m_entries) {
        const bool unfinished = entry.state == State::Waiting || entry.state == State::Fetching;
        // seen lets a key shared by several lines through once, in the order of its first row.
        if (unfinished && seen.insert(entry.key).second)
            keys.push_back(entry.key);
    }
    return keys;
}

void ThumbnailModel::rowsChanged(int first, int last)
{
    // The check skips an empty range, which is what an empty model gives.
    if (first <= last)
        emit dataChanged(index(first), index(last));
}

} // namespace pixtrawl
