#pragma once

#include "BatchExecutor.h"

namespace pixtrawl {

// Fetches on a worker thread while the calling (window) thread runs a local event loop:
// the window repaints, shows progress and takes the stop; the caller disables what
// could change the list mid-run. If the application quits meanwhile (the window was closed),
// the batch is cancelled and waited for, so no transfer outlives the command.
// Needs a QCoreApplication.
class ThreadedBatchExecutor final : public BatchExecutor {
public:
    BatchResult Execute(const Job& job, const ProgressFunction& progress, const std::function<void()>& cancel) override;
};

} // namespace pixtrawl
