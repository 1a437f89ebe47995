#pragma once

#include "download/PictureSize.h"

#include <QAbstractListModel>
#include <QImage>
#include <QPixmap>
#include <QSize>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace pixtrawl {

// The entries of the thumbnail grid: one per picture line of the source list, under
// the number its file will have, with its picture's state, its tick (on by default)
// and whether the size filter dims it. Entries of the same picture share its state.
class ThumbnailModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum class State { Waiting, Fetching, Done, Failed };
    enum Role {
        LineNumberRole = Qt::UserRole + 1,
        StateRole,   // State as int
        DimmedRole,  // bool
        SizeRole,    // QSize of the picture, once done
        BytesRole,   // qint64, once done
        ReasonRole,  // QString, once failed
        AddressRole, // QString
    };
    // A picture line as the grid takes it.
    struct Line {
        std::ptrdiff_t number = 0;
        QString address;
        std::string key; // the picture it shows (PictureCache::keyOf)
    };

    explicit ThumbnailModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The lines now: an entry whose picture the model showed before keeps its state and
    // its tick, by the picture's key; the others begin waiting and ticked.
    void setLines(std::vector<Line> lines);
    // The picture's way, for every entry that shows it.
    void setFetching(const std::string& key);
    void setFailed(const std::string& key, const QString& reason);
    void setDone(const std::string& key, const QImage& thumbnail, QSize size, qint64 bytes);

    void setAllTicked(bool ticked);
    void invertTicks();
    // Toggles the rows' ticks; with several, all take the new state of the first.
    void toggle(const std::vector<int>& rows);
    void setTicked(const std::vector<int>& rows, bool ticked);
    // Entries whose picture is smaller are unticked and dimmed; those it no longer
    // covers get their tick back. An unbounded filter dims nothing.
    void setMinimumSize(const MinimumPictureSize& minimum);

    // The numbers of the unticked lines.
    std::vector<std::ptrdiff_t> untickedLines() const;
    int tickedCount() const;
    // The keys of the entries not yet done nor failed, each once, in row order.
    std::vector<std::string> unfinishedKeys() const;

signals:
    void ticksChanged();

private:
    struct Entry {
        std::ptrdiff_t number = 0;
        QString address;
        std::string key;
        State state = State::Waiting;
        QString reason;
        QSize size;
        qint64 bytes = 0;
        QPixmap thumbnail;
        bool ticked = true;
        bool dimmed = false;
    };

    QString caption(const Entry& entry) const;
    // Dims or restores the entry by the filter; true when that changed it.
    bool applyFilter(Entry& entry) const;
    template <typename Change>
    void changeKey(const std::string& key, Change change);
    void rowsChanged(int first, int last);

    std::vector<Entry> m_entries;
    // The rows of each picture: its news reach them without a walk over every entry.
    std::unordered_map<std::string, std::vector<int>> m_rowsOfKey;
    MinimumPictureSize m_minimum;
};

} // namespace pixtrawl
