#include "ThreadedBatchExecutor.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <exception>
#include <thread>

namespace pixtrawl {

BatchResult ThreadedBatchExecutor::Execute(const Job& job, const ProgressFunction& progress,
                                           const std::function<void()>& cancel)
{
    // Calls queued to this object run on the calling thread. Destroyed last, it drops
    // progress calls that the loop did not get to.
    QObject receiver;
    QEventLoop loop;
    BatchResult result;
    std::exception_ptr error;
    std::atomic<bool> finished{false};

    std::thread worker([&] {
        try {
            result = job([&receiver, &progress](std::ptrdiff_t linesDone) {
                QMetaObject::invokeMethod(
                    &receiver,
                    [&progress, linesDone] {
                        if (progress)
                            progress(linesDone);
                    },
                    Qt::QueuedConnection);
            });
        } catch (...) {
            error = std::current_exception();
        }
        finished.store(true);
        QMetaObject::invokeMethod(
            &receiver, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    // User input too: the window's stop and the window manager's close must reach the
    // window (X11 counts the close request as user input). The window disables its
    // other controls meanwhile.
    loop.exec();
    // Either the job finished or the application is quitting (which ends every local
    // loop at once); in the latter case stop the transfer before waiting for it.
    if (!finished.load())
        cancel();
    worker.join();
    if (error)
        std::rethrow_exception(error);
    return result;
}

} // namespace pixtrawl
