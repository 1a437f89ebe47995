/*
 * Tests ThreadedBatchExecutor, whose start takes a job, a progress callback, an end callback and a
 * fourth callable that the executor calls to make the job stop. The job runs on another thread,
 * while its progress and its end reach the callbacks through the Qt event loop on the thread that
 * called start. The tests pump that loop with QTest::qWaitFor or processEvents. They check the
 * order of delivery, the passing of a thrown error, the refusal of a second job while one runs,
 * and a cancel and wait when the executor is destroyed.
 */
#include "download/ThreadedBatchExecutor.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace pixtrawl {
namespace {

using namespace std::chrono_literals;

// A flag that one thread raises and another waits for, with a time limit so that a
// broken executor fails the test instead of hanging it.
class Signal final {
public:
    // The flag is set under the lock before notifying, so a raise that comes before waitFor is
    // still seen and is not lost.
    void raise()
    {
        std::lock_guard lock(m_mutex);
        m_raised = true;
        m_changed.notify_all();
    }
    bool waitFor(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        // The predicate form rechecks m_raised after spurious wakeups, and returns false only when
        // the timeout passes with the flag still down.
        return m_changed.wait_for(lock, timeout, [this] { return m_raised; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_raised = false;
};

// Builds a result with only saved set; every other field keeps its BatchResult default.
BatchResult Saved(std::ptrdiff_t count)
{
    BatchResult result;
    result.saved = count;
    return result;
}

TEST(ThreadedBatchExecutor, runsTheJobElsewhereAndDeliversProgressAndTheEndOnTheCallingThreadInOrder)
{
    ThreadedBatchExecutor executor;
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id jobThread;
    std::vector<std::ptrdiff_t> seen;
    bool allOnCaller = true;
    std::optional<BatchResult> result;

    executor.start(
        [&](const ProgressFunction& progress) {
            jobThread = std::this_thread::get_id();
            for (std::ptrdiff_t done = 1; done <= 3; ++done)
                progress({BatchProgress::Event::LineDone, done, 0});
            return Saved(3);
        },
        [&](const BatchProgress& progress) {
            allOnCaller &= std::this_thread::get_id() == caller;
            seen.push_back(progress.linesDone);
        },
        [&](BatchResult end, std::exception_ptr) {
            allOnCaller &= std::this_thread::get_id() == caller;
            seen.push_back(-1);
            result = end;
        },
        [] {});
    // Start returns at once: the end comes through the event loop.
    EXPECT_FALSE(result.has_value());
    // qWaitFor spins the event loop, which is what lets the queued callbacks run on this thread;
    // the 10 s bound turns a broken executor into a failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10'000));

    EXPECT_EQ(result->saved, 3);
    EXPECT_NE(jobThread, caller);
    EXPECT_TRUE(allOnCaller);
    EXPECT_EQ(seen, (std::vector<std::ptrdiff_t>{1, 2, 3, -1}));
    // Once the end has been delivered, the executor no longer counts as running.
    EXPECT_FALSE(executor.running());
}

TEST(ThreadedBatchExecutor, anErrorOfTheJobReachesTheEndAndTheNextJobMayStartFromIt)
{
    ThreadedBatchExecutor executor;
    std::string message;
    std::optional<BatchResult> second;

    // The job throws, and the end callback receives the error as an exception_ptr and rethrows it
    // to read the message. From inside that callback it starts a second job, which must be
    // accepted, so the executor has to be idle by the time its end callback runs. An empty
    // progress function is also accepted.
    executor.start([](const ProgressFunction&) -> BatchResult { throw std::runtime_error("disk gone"); }, {},
                   [&](BatchResult, std::exception_ptr error) {
                       try {
                           std::rethrow_exception(error);
                       } catch (const std::runtime_error& e) {
                           message = e.what();
                       }
                       executor.start([](const ProgressFunction&) { return Saved(1); }, {},
                                      [&](BatchResult end, std::exception_ptr) { second = end; }, [] {});
                   },
                   [] {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.has_value(); }, 10'000));

    EXPECT_EQ(message, "disk gone");
    EXPECT_EQ(second->saved, 1);
}

TEST(ThreadedBatchExecutor, destroyedMidRunItCancelsAndWaitsForTheJobAndReportsNothing)
{
    Signal cancelled;
    std::atomic<bool> jobEnded{false};
    bool reported = false;
    {
        // The inner scope ends the executor's life while its job is still blocked waiting for the
        // cancel.
        ThreadedBatchExecutor executor;
        Signal jobStarted;
        executor.start(
            [&](const ProgressFunction& progress) {
                jobStarted.raise();
                progress({BatchProgress::Event::FetchStarted, 0, 4});
                // Returns true only once the executor's cancel callable raises cancelled; without
                // a cancel, the job would sit here for the full 10 s.
                const bool stopped = cancelled.waitFor(10s);
                jobEnded = true;
                BatchResult result;
                result.cancelled = stopped;
                return result;
            },
            [&](const BatchProgress&) { reported = true; }, [&](BatchResult, std::exception_ptr) { reported = true; },
            [&] { cancelled.raise(); });
        // Leaving the scope only after the job is known to be running makes the destructor face a
        // live job.
        ASSERT_TRUE(jobStarted.waitFor(10s));
    }
    EXPECT_TRUE(jobEnded.load()); // the job has ended before the executor is gone
    EXPECT_TRUE(cancelled.waitFor(0ms));
    // Pumping the loop would deliver anything queued before destruction, including the
    // FetchStarted progress; reported staying false shows that none of it reaches the callbacks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(reported);
}

TEST(ThreadedBatchExecutor, aSecondJobWhileOneRunsIsRefused)
{
    ThreadedBatchExecutor executor;
    Signal release;
    bool ended = false;
    executor.start(
        [&](const ProgressFunction&) {
            // Holds the first job, so the second start comes while it still runs.
            release.waitFor(10s);
            return Saved(0);
        },
        {}, [&](BatchResult, std::exception_ptr) { ended = true; }, [] {});

    EXPECT_THROW(executor.start([](const ProgressFunction&) { return Saved(0); }, {}, {}, {}), std::logic_error);
    // Releasing the first job and waiting for its end lets the executor be destroyed idle, without
    // taking the cancel path.
    release.raise();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 10'000));
}

} // namespace
} // namespace pixtrawl

int main(int argc, char** argv)
{
    // The QCoreApplication lives for the whole run, so qWaitFor and processEvents have an
    // application event loop to pump.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
