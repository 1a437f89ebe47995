#include "download/ThreadedBatchExecutor.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace pixtrawl {
namespace {

using namespace std::chrono_literals;

// A flag that one thread raises and another waits for, with a time limit so that a
// broken executor fails the test instead of hanging it.
class Signal final {
public:
    void Raise()
    {
        std::lock_guard lock(m_mutex);
        m_raised = true;
        m_changed.notify_all();
    }
    bool WaitFor(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [this] { return m_raised; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_raised = false;
};

TEST(ThreadedBatchExecutor, runsTheJobElsewhereAndDeliversProgressOnTheCallingThreadInOrder)
{
    ThreadedBatchExecutor executor;
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id jobThread;
    std::vector<std::ptrdiff_t> seen;
    bool allOnCaller = true;

    const BatchResult result = executor.Execute(
        [&](const ProgressFunction& progress) {
            jobThread = std::this_thread::get_id();
            for (std::ptrdiff_t done = 1; done <= 3; ++done)
                progress(done);
            BatchResult r;
            r.saved = 3;
            return r;
        },
        [&](std::ptrdiff_t done) {
            allOnCaller &= std::this_thread::get_id() == caller;
            seen.push_back(done);
        },
        [] {});

    EXPECT_EQ(result.saved, 3);
    EXPECT_NE(jobThread, caller);
    EXPECT_TRUE(allOnCaller);
    EXPECT_EQ(seen, (std::vector<std::ptrdiff_t>{1, 2, 3}));
}

TEST(ThreadedBatchExecutor, keepsHandlingTheCallingThreadsEventsWhileTheJobRuns)
{
    ThreadedBatchExecutor executor;
    Signal timerFired;
    // Only a running event loop on this thread can fire the timer the job waits for.
    QTimer::singleShot(0, [&] { timerFired.Raise(); });

    const BatchResult result = executor.Execute(
        [&](const ProgressFunction&) {
            BatchResult r;
            r.saved = timerFired.WaitFor(10s) ? 1 : 0;
            return r;
        },
        {}, [] {});

    EXPECT_EQ(result.saved, 1);
}

TEST(ThreadedBatchExecutor, cancelsAndWaitsForTheJobWhenTheApplicationQuitsMidRun)
{
    ThreadedBatchExecutor executor;
    Signal cancelled;
    std::atomic<bool> jobEnded{false};
    BatchResult result;
    // Inside the application's own loop, as in the program: closing the last window quits it.
    QTimer::singleShot(0, [&] {
        result = executor.Execute(
            [&](const ProgressFunction&) {
                QMetaObject::invokeMethod(
                    qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
                BatchResult r;
                r.cancelled = cancelled.WaitFor(10s);
                jobEnded = true;
                return r;
            },
            {}, [&] { cancelled.Raise(); });
        EXPECT_TRUE(jobEnded.load()); // the job has ended before Execute returns
    });
    QCoreApplication::exec();

    EXPECT_TRUE(result.cancelled);
}

} // namespace
} // namespace pixtrawl

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
