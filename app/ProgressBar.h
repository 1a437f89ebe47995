#pragma once

#include <QProgressBar>

namespace pixtrawl {

// The progress bar with the program's rules: the minimum stays 0, a position outside
// the range is held at the nearer end, and a maximum below the minimum is refused
// with an error while the range stays as it was. It reads "position / maximum", and a
// maximum of 0 shows a full bar, never the endless busy animation (which would also
// keep the idle program drawing).
class ProgressBar final : public QProgressBar {
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    void SetPosition(int position);
    // The count that fills the bar, as its maximum; throws std::range_error for a
    // count below the minimum. (Unlike setMaximum, it never moves the minimum.)
    void SetTotal(int maximum);

    QString text() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pixtrawl
