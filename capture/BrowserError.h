#pragma once

#include <stdexcept>

namespace pixtrawl {

// A browser pane operation that failed; the message is shown to the user as it is.
class BrowserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An address the pane does not open for the user: it is no web page's.
class RefusedAddressError final : public BrowserError {
public:
    using BrowserError::BrowserError;
};

} // namespace pixtrawl
