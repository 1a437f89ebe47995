#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace pixtrawl {

// Keeps the pages of one run apart: the next page may load only once the pause has
// passed since the last page's load, as fast runs bring the marketplaces' slider check
// sooner.
class LoadPace final : public QObject {
public:
    explicit LoadPace(std::chrono::milliseconds pause, QObject* parent = nullptr);

    // A page has loaded (or its capture has ended): the pause counts from now.
    void pageLoaded();
    // Calls next from the event loop once the pause is over: at once before any page
    // has loaded. A later call takes the place of one still waiting.
    void whenDue(std::function<void()> next);

private:
    const std::chrono::milliseconds m_pause;
    QElapsedTimer m_sinceLoad;
    QTimer m_timer;
    std::function<void()> m_next;
};

} // namespace pixtrawl
