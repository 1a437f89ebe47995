#pragma once

#include "BatchResult.h"
#include "DownloadBatch.h"

#include <exception>
#include <functional>

namespace pixtrawl {

// Where the batch runs. The command line's executor runs it on the calling thread and
// is done when Start returns; the window's fetches on a worker thread and reports back
// through the calling thread's event loop, so the window goes on painting meanwhile.
class BatchExecutor {
public:
    using Job = std::function<BatchResult(const ProgressFunction& progress)>;
    // The job's result, or the error that ended it.
    using Done = std::function<void(BatchResult result, std::exception_ptr error)>;

    virtual ~BatchExecutor() = default;
    // Starts the job; one job at a time. progress and done are called on the calling
    // thread, done exactly once, unless the executor is destroyed first: then it calls
    // cancel, waits for the job and calls nothing more.
    virtual void start(Job job, ProgressFunction progress, Done done, std::function<void()> cancel) = 0;
};

} // namespace pixtrawl
