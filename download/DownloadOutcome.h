#pragma once

#include <string>

namespace pixtrawl {

// The end of one download.
struct DownloadOutcome {
    enum class Status { Saved, Failed, Cancelled };

    Status status = Status::Failed;
    // Why it failed, in UTF-8; empty when saved.
    std::string reason;

    bool Saved() const { return status == Status::Saved; }
};

} // namespace pixtrawl
