/*
 * A one-second timer calls refresh, which asks the stored function for the message.
 */
#include "widgets/StatusTicker.h"

#include <QStatusBar>

namespace pixtrawl {

StatusTicker::StatusTicker(QStatusBar& bar, QObject* parent) : QObject(parent), m_bar(bar)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &StatusTicker::refresh);
}

void StatusTicker::start(std::function<QString()> text)
{
    m_text = std::move(text);
    m_timer.start();
    refresh();
}

void StatusTicker::stop()
{
    // Does nothing unless running, so it never clears a message it didn't show.
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    m_text = {};
    m_bar.clearMessage();
}

void StatusTicker::refresh()
{
    // Before any start, or after stop, there is no function and a tick writes nothing.
    if (!m_text)
        return;
    const QString text = m_text();
    if (text.isEmpty())
        m_bar.clearMessage();
    else
        m_bar.showMessage(text);
}

} // namespace pixtrawl
