#include "LoadPace.h"

#include <algorithm>

namespace pixtrawl {

LoadPace::LoadPace(std::chrono::milliseconds pause, QObject* parent) : QObject(parent), m_pause(pause)
{
    m_timer.setSingleShot(true);
    // A coarse timer may end a little early, and the pause is a least time.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (auto next = std::exchange(m_next, nullptr))
            next();
    });
}

void LoadPace::pageLoaded() { m_sinceLoad.start(); }

void LoadPace::whenDue(std::function<void()> next)
{
    m_next = std::move(next);
    const qint64 left = m_sinceLoad.isValid() ? m_pause.count() - m_sinceLoad.elapsed() : 0;
    m_timer.start(std::chrono::milliseconds(std::max<qint64>(0, left)));
}

} // namespace pixtrawl
