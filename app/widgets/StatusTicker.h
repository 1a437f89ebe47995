#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QStatusBar;

namespace pixtrawl {

// A status bar message that changes with time, such as how long a wait has lasted:
// written at once and again every second until stopped.
class StatusTicker final : public QObject {
public:
    explicit StatusTicker(QStatusBar& bar, QObject* parent = nullptr);

    // Shows what text gives, now and every second; an empty text clears the message.
    void start(std::function<QString()> text);
    // Stops and takes away the message it showed.
    void stop();
    bool running() const { return m_timer.isActive(); }
    // Writes the text again now (its ground changed between two ticks).
    void refresh();

private:
    QStatusBar& m_bar;
    QTimer m_timer;
    std::function<QString()> m_text;
};

} // namespace pixtrawl
