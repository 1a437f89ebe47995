#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace pixtrawl {

// Runs a command (an event handler) so that an error escaping it ends that command,
// keeps what it did, and goes to the error sink; the window goes on.
class CommandGuard final {
public:
    using ErrorSink = std::function<void(const QString& message)>;

    explicit CommandGuard(ErrorSink showError) : m_showError(std::move(showError)) {}

    void run(const std::function<void()>& command) noexcept;

    static QString messageOf(std::exception_ptr error);

private:
    ErrorSink m_showError;
};

} // namespace pixtrawl
