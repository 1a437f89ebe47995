#pragma once

#include "BatchExecutor.h"

#include <QObject>

#include <atomic>
#include <thread>

namespace pixtrawl {

// Fetches on a worker thread and reports progress and the end through queued calls to
// the thread that started the job, which goes on running its event loop: the window
// repaints, shows progress and takes the stop. Destroyed while a job runs (the program
// ends), it cancels the job and waits for it, so no transfer outlives the window.
// Needs a QCoreApplication.
class ThreadedBatchExecutor final
    : public QObject
    , public BatchExecutor {
public:
    explicit ThreadedBatchExecutor(QObject* parent = nullptr) : QObject(parent) {}
    ~ThreadedBatchExecutor() override;

    void start(Job job, ProgressFunction progress, Done done, std::function<void()> cancel) override;
    bool running() const { return m_worker.joinable(); }

private:
    // Called on this object's thread when the worker has ended.
    void finish(BatchResult result, std::exception_ptr error);

    std::thread m_worker;
    std::atomic<bool> m_ended{false};
    ProgressFunction m_progress;
    Done m_done;
    std::function<void()> m_cancel;
};

} // namespace pixtrawl
