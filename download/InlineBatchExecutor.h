#pragma once

#include "BatchExecutor.h"

namespace pixtrawl {

// Runs the batch on the calling thread (command line, tests).
class InlineBatchExecutor final : public BatchExecutor {
public:
    BatchResult Execute(const Job& job, const ProgressFunction& progress, const std::function<void()>&) override
    {
        return job(progress);
    }
};

} // namespace pixtrawl
