#pragma once

#include "BrowserPane.h"
#include "CaptureSettings.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace pixtrawl {

// Waits while the person logs in or passes the slider check on the page the pane
// shows: looks at the page at every change of its load and every poll, and ends once,
// with cleared when a web page without a wall is shown, or with timedOut at the
// deadline. The page without a wall has just loaded, and the item's page is opened
// again after cleared: so gone comes at once, and cleared only once the pause between
// page loads has passed.
class WallWait final : public QObject {
    Q_OBJECT
public:
    WallWait(BrowserPane& pane, CaptureSettings settings, QDeadlineTimer deadline, QObject* parent = nullptr);

    // Starts looking; returns at once.
    void start();
    // Ends the wait without a signal.
    void drop();

signals:
    void gone();
    void cleared();
    void timedOut();

private:
    void look();
    void signsArrived(const PageWallSigns& signs);
    void end();

    QPointer<BrowserPane> m_pane;
    const CaptureSettings m_settings;
    const QDeadlineTimer m_deadline;
    QTimer m_poll;
    QTimer m_limit;
    QTimer m_pace;
    bool m_looking = false;
    bool m_ended = false;
};

// Ends the wait, if there is one, with no word to receiver, lets it go once its signal
// has returned, and empties wait.
void EndWallWait(WallWait*& wait, QObject* receiver);

} // namespace pixtrawl
