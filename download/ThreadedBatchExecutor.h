#pragma once

#include "BatchExecutor.h"

namespace pixtrawl {

// Fetches on a worker thread while the calling (window) thread runs a local event loop
// that excludes user input: the window repaints and shows progress, but nothing can
// change the list mid-run. If the application quits meanwhile (the window was closed),
// the batch is cancelled and waited for, so no transfer outlives the command.
// Needs a QCoreApplication.
class ThreadedBatchExecutor final : public BatchExecutor {
public:
    BatchResult Execute(const Job& job, const ProgressFunction& progress,
                        const std::function<void()>& cancel) override;
};

} // namespace pixtrawl
