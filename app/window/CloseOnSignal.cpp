/*
 * Turns SIGINT, SIGTERM and SIGHUP into a window close through a pipe. The handler writes one byte
 * into a non-blocking pipe, and a QSocketNotifier on the read end runs the close callback and then
 * quits the event loop. Both pipe ends are in one file-scope array, so only one instance can work
 * at a time.
 */
#include "window/CloseOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace pixtrawl {
namespace {

// Both ends stay -1 until the constructor opens the pipe, and go back to -1 in the destructor.
int g_pipe[2] = {-1, -1};
constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void WriteSignal(int signal)
{
    const unsigned char byte = static_cast<unsigned char>(signal);
    // With O_NONBLOCK, a full pipe makes the write fail rather than block the handler; the result
    // is ignored.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

} // namespace

CloseOnSignal::CloseOnSignal(std::function<void()> close) : m_close(std::move(close))
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("pipe2 failed");
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte;
        // Drains every queued byte, so several signals lead to one close. The loop ends when the
        // non-blocking read finds the pipe empty.
        while (::read(g_pipe[0], &byte, 1) == 1) {}
        m_close();
        // Also ends a modal box's loop, and every loop that would start later.
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = &WriteSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls that the signal interrupts resume, instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : Signals)
        sigaction(signal, &action, nullptr);
}

CloseOnSignal::~CloseOnSignal()
{
    // Default handling comes back first, so a signal that arrives during teardown no longer writes
    // to the pipe.
    for (const int signal : Signals)
        std::signal(signal, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

} // namespace pixtrawl
