#pragma once

#include <string>

namespace pixtrawl {

// The end of one download.
struct DownloadOutcome {
    // TooSmall: the header told a size below DownloadSettings::minimumSize; the line is
    // skipped, not failed.
    enum class Status { Saved, Failed, Cancelled, TooSmall };

    Status status = Status::Failed;
    // Why it failed or was too small, in UTF-8; empty when saved.
    std::string reason;

    bool saved() const { return status == Status::Saved; }
};

} // namespace pixtrawl
