#pragma once

#include <stdexcept>

namespace pixtrawl {

// A browser pane operation that failed; the message is shown to the user as it is.
class BrowserError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pixtrawl
