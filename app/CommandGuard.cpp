/*
 * Runs user commands so that no exception leaves them. Normally the message goes to the error
 * display, but while Forward is running a trigger, the error is held instead and thrown again from
 * Forward to its caller. The forwarding counter lets Forward calls nest.
 */
#include "CommandGuard.h"

#include <stdexcept>

namespace pixtrawl {

void CommandGuard::Run(const std::function<void()>& command) noexcept
{
    if (m_forwarding > 0) {
        try {
            command();
        } catch (...) {
            // Only the first failure is kept; later ones during the same forwarding are dropped.
            if (!m_forwarded)
                m_forwarded = std::current_exception();
        }
        return;
    }
    try {
        command();
    } catch (...) {
        const QString message = MessageOf(std::current_exception());
        try {
            m_showError(message);
        } catch (...) {
            // Nothing is left to tell the user with; the window goes on all the same.
        }
    }
}

void CommandGuard::Forward(const std::function<void()>& trigger)
{
    ++m_forwarding;
    try {
        trigger();
    } catch (...) {
        --m_forwarding;
        m_forwarded = nullptr;
        throw;
    }
    --m_forwarding;
    if (m_forwarded)
        std::rethrow_exception(std::exchange(m_forwarded, nullptr));
}

QString CommandGuard::MessageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace pixtrawl
