#pragma once

#include <QString>

#include <optional>

namespace pixtrawl {

// What a read of the pane's document gave: the markup of its root element, none while
// there is no document, or why the read failed (in words for the user).
struct DocumentReading {
    std::optional<QString> markup;
    QString failure;
};

} // namespace pixtrawl
