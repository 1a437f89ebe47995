#pragma once

#include <QListView>
#include <QPersistentModelIndex>

namespace pixtrawl {

class ThumbnailModel;

// The thumbnail grid: a list view in icon mode over the model, no widget per entry.
// A click toggles an entry's tick, shift and a click give the range from the last
// clicked entry the same tick as it, and space toggles the selected entries. A click
// leaves the view where it is, though the entry is only partly in sight; the keys
// still scroll to the entry they move to.
class ThumbnailView final : public QListView {
    Q_OBJECT
public:
    explicit ThumbnailView(QWidget* parent = nullptr);

    void setThumbnails(ThumbnailModel* model);
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // A quick second click toggles again, as a click does.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
    void keyPressEvent(QKeyEvent* event) override;

private:
    ThumbnailModel* m_model = nullptr;
    QPersistentModelIndex m_anchor;
    // The entry the last click was on, until a key is pressed.
    QPersistentModelIndex m_clickedEntry;
};

} // namespace pixtrawl
