/*
 * Watches a browser pane until it shows a web page with no wall, or until a deadline passes. After
 * start, the deadline timer, a poll timer and each load-state change of the pane all lead to look,
 * which asks for wall signs one request at a time. The first page that is clear, or the deadline,
 * calls end, which stops both timers and unhooks the pane. A later look or a late answer then does
 * nothing.
 */
#include "WallWait.h"

#include <utility>

#include <algorithm>

namespace pixtrawl {

WallWait::WallWait(BrowserPane& pane, CaptureSettings settings, QDeadlineTimer deadline, QObject* parent)
    : QObject(parent), m_pane(&pane), m_settings(settings), m_deadline(deadline)
{
    m_poll.setInterval(m_settings.wallPoll);
    m_limit.setSingleShot(true);
    m_pace.setSingleShot(true);
    m_pace.setTimerType(Qt::PreciseTimer);
    connect(&m_pace, &QTimer::timeout, this, &WallWait::cleared);
    connect(&m_poll, &QTimer::timeout, this, &WallWait::look);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        end();
        emit timedOut();
    });
}

void WallWait::start()
{
    // Clamping to zero keeps a negative remaining time out of start; an expired deadline then
    // gives timedOut from the event loop, after start has returned.
    m_limit.start(std::chrono::milliseconds(std::max<qint64>(0, m_deadline.remainingTime())));
    m_poll.start();
    connect(m_pane, &BrowserPane::loadStateChanged, this, &WallWait::look);
    connect(m_pane, &QObject::destroyed, this, &WallWait::drop);
}

void WallWait::drop()
{
    end();
    // end leaves the pause timer running so that cleared can follow gone; drop also stops it, so
    // nothing is emitted.
    m_pace.stop();
}

void WallWait::look()
{
    // One look at a time: a page that answers slowly is not asked again meanwhile.
    if (m_ended || m_looking || !m_pane || m_pane->busy())
        return;
    m_looking = true;
    m_pane->readWallSigns(m_settings.answerLimit, this, [this](const PageWallSigns& signs) {
        m_looking = false;
        if (!m_ended)
            signsArrived(signs);
    });
}

void WallWait::signsArrived(const PageWallSigns& signs)
{
    // Between two pages the pane may show none: that is no page without a wall.
    const bool webPage = signs.address.starts_with("http://") || signs.address.starts_with("https://");
    if (!webPage || JudgePageWall(signs) != PageWall::None)
        return;
    end();
    m_pace.start(m_settings.pagePause);
    emit gone();
}

void WallWait::end()
{
    m_ended = true;
    m_poll.stop();
    m_limit.stop();
    // This removes both connections that start made.
    if (m_pane)
        m_pane->disconnect(this);
}

void EndWallWait(WallWait*& wait, QObject* receiver)
{
    if (!wait)
        return;
    wait->drop();
    wait->disconnect(receiver);
    // Deletion is deferred because this may run inside one of the wait's own signals.
    std::exchange(wait, nullptr)->deleteLater();
}

} // namespace pixtrawl
