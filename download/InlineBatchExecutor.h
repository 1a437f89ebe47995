#pragma once

#include "BatchExecutor.h"

namespace pixtrawl {

// Runs the batch on the calling thread (command line, tests): done has been called
// when Start returns.
class InlineBatchExecutor final : public BatchExecutor {
public:
    void start(Job job, ProgressFunction progress, Done done, std::function<void()>) override
    {
        BatchResult result;
        std::exception_ptr error;
        try {
            result = job(progress);
        } catch (...) {
            error = std::current_exception();
        }
        done(std::move(result), error);
    }
};

} // namespace pixtrawl
