#include "window/CommandGuard.h"

#include <stdexcept>

namespace pixtrawl {

void CommandGuard::run(const std::function<void()>& command) noexcept
{
    try {
        command();
    } catch (...) {
        const QString message = messageOf(std::current_exception());
        try {
            m_showError(message);
        } catch (...) {
            // Nothing is left to tell the user with; the window goes on all the same.
        }
    }
}

QString CommandGuard::messageOf(std::exception_ptr error)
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
