#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace pixtrawl {

// Closes the window on SIGINT, SIGTERM and SIGHUP (Ctrl-C in the terminal, the end of
// the session), as its close button would: a running download stops and removes its
// unfinished file before the program ends. The handler only writes to a pipe; the
// window is closed from the event loop. One per program.
class CloseOnSignal final : public QObject {
public:
    explicit CloseOnSignal(QWidget& window);
    ~CloseOnSignal() override;
    CloseOnSignal(const CloseOnSignal&) = delete;
    CloseOnSignal& operator=(const CloseOnSignal&) = delete;

private:
    QWidget& m_window;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace pixtrawl
