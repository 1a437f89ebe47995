#pragma once

#include "BatchResult.h"
#include "DownloadBatch.h"

#include <functional>

namespace pixtrawl {

// Where the batch runs. The window's executor fetches on a worker thread and keeps
// the window painting meanwhile.
class BatchExecutor {
public:
    using Job = std::function<BatchResult(const ProgressFunction& progress)>;

    virtual ~BatchExecutor() = default;
    // Runs the job and returns its result. progress is called on the calling thread;
    // cancel stops the job (the executor calls it when it has to stop waiting early).
    virtual BatchResult Execute(const Job& job, const ProgressFunction& progress,
                                const std::function<void()>& cancel) = 0;
};

} // namespace pixtrawl
