/*
 * Runs a batch job on a worker thread and sends its progress and its end back to this object's
 * thread as queued calls. The destructor cancels a job that has not ended and joins the worker;
 * finish joins it, then clears the stored callbacks before calling done.
 */
#include "ThreadedBatchExecutor.h"

#include <QMetaObject>

#include <stdexcept>

namespace pixtrawl {

ThreadedBatchExecutor::~ThreadedBatchExecutor()
{
    if (!m_worker.joinable())
        return;
    // Cancels only while m_ended is unset; a job that has already returned needs just the join.
    if (!m_ended.load() && m_cancel)
        m_cancel();
    m_worker.join();
    // Calls the worker queued to this object are dropped with it.
}

void ThreadedBatchExecutor::start(Job job, ProgressFunction progress, Done done, std::function<void()> cancel)
{
    if (m_worker.joinable())
        throw std::logic_error("A batch is already running");
    m_progress = std::move(progress);
    m_done = std::move(done);
    m_cancel = std::move(cancel);
    m_ended.store(false);
    m_worker = std::thread([this, job = std::move(job)] {
        BatchResult result;
        std::exception_ptr error;
        try {
            result = job([this](const BatchProgress& progress) {
                // The progress is copied into the queued call, because the reference the job
                // passed does not outlive this call.
                QMetaObject::invokeMethod(
                    this,
                    [this, progress] {
                        if (m_progress)
                            m_progress(progress);
                    },
                    Qt::QueuedConnection);
            });
        } catch (...) {
            error = std::current_exception();
        }
        // Set before the last queued call, so a destructor running meanwhile skips cancel.
        m_ended.store(true);
        QMetaObject::invokeMethod(
            this, [this, result = std::move(result), error]() mutable { finish(std::move(result), error); },
            Qt::QueuedConnection);
    });
}

void ThreadedBatchExecutor::finish(BatchResult result, std::exception_ptr error)
{
    // Quick, since queuing this call is the worker's last step; afterwards m_worker is no longer
    // joinable, so start may run again.
    m_worker.join();
    // done may start the next job, so this one is forgotten first.
    const Done done = std::exchange(m_done, {});
    m_progress = {};
    m_cancel = {};
    done(std::move(result), error);
}

} // namespace pixtrawl
