#pragma once

#include <QProgressBar>

namespace pixtrawl {

// The progress bar with the program's rules: the minimum stays 0, a position outside
// the range is held at the nearer end, and a maximum below the minimum is refused
// with an error while the range stays as it was. Once a download has set its range it
// reads "position / maximum"; before that, and for other work, it shows no text. A
// maximum of 0 shows a full bar, never the endless busy animation (which would also
// keep the idle program drawing).
class ProgressBar final : public QProgressBar {
public:
    // Whether the bar counts what it shows in its text.
    enum class Label { None, Count };

    explicit ProgressBar(QWidget* parent = nullptr);

    void setPosition(int position);
    // Empty again, without a count in its text: other work than a download begins.
    void startOver();
    // The count that fills the bar, as its maximum; throws std::range_error for a
    // count below the minimum. (Unlike setMaximum, it never moves the minimum.)
    void setTotal(int maximum, Label label = Label::None);

    QString text() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Label m_label = Label::None;
};

} // namespace pixtrawl
