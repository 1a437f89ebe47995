#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;
class QWidget;

namespace pixtrawl {

// Closes the window on SIGINT, SIGTERM and SIGHUP (Ctrl-C in the terminal, the end of
// the session), as its close button would: a running download stops and removes its
// unfinished file before the program ends. The handler only writes to a pipe; the
// window is closed from the event loop. One per program.
class CloseOnSignal final : public QObject {
public:
    // close: closes the window without asking anything.
    explicit CloseOnSignal(std::function<void()> close);
    ~CloseOnSignal() override;
    CloseOnSignal(const CloseOnSignal&) = delete;
    CloseOnSignal& operator=(const CloseOnSignal&) = delete;

private:
    std::function<void()> m_close;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace pixtrawl
