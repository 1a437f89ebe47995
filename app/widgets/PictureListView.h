#pragma once

#include <QListView>

namespace pixtrawl {

// The picture list box: single selection, rows of a fixed height, no sideways
// scrolling. It reports an entry chosen by a click, by moving the selection with
// the keyboard, or by Enter.
class PictureListView final : public QListView {
    Q_OBJECT
public:
    explicit PictureListView(QWidget* parent = nullptr);

    // The selected row, or -1.
    int selectedRow() const;

signals:
    void entryChosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pixtrawl
