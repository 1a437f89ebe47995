#pragma once

#include "extract/ItemPageReader.h"

#include <QString>

#include <optional>
#include <vector>

namespace pixtrawl {

// What a read of the pane's document gave: the markup of its root element, none while
// there is no document, or why the read failed (in words for the user). A read of the
// item page also holds the data objects its running scripts hold.
struct DocumentReading {
    std::optional<QString> markup;
    QString failure;
    std::vector<LiveDataObject> liveObjects = {};
};

} // namespace pixtrawl
