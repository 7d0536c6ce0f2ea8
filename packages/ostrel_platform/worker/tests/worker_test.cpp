// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "worker/worker.h"

#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTimer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <future>
#include <memory>
#include <vector>

using namespace ostrel;

namespace {

// Runs real worker threads against an owner on the test's thread and checks what crosses between
// them: progress, one result or exception, and cancellation. Step and Outcome can carry the thread
// they were made on, for comparison with the owner's. Messages reach the owner only while its
// event loop turns, so the tests control when delivery happens.
struct Step {
    int done = 0;
    QThread* thread = nullptr;
};

struct Outcome {
    std::unique_ptr<std::vector<int>> values; // move-only on purpose
    QThread* thread = nullptr;
};

// A type of its own, so the catch in the test shows that an exception keeps its exact type across
// threads.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace

TEST(Worker, DeliversProgressThenTheResultOnTheOwnerThread)
{
    QThread* const owner = QThread::currentThread();
    Worker<Outcome, Step> job(QStringLiteral("count"), [input = std::vector<int>{3, 1, 2}](WorkerContext<Step>& ctx) {
        auto values = std::make_unique<std::vector<int>>();
        for (int value : input) {
            values->push_back(value * 10);
            ctx.reportProgress(Step{int(values->size()), QThread::currentThread()});
        }
        return Outcome{std::move(values), QThread::currentThread()};
    });
    std::vector<int> seen;
    job.onProgress([&](Step step) {
        EXPECT_EQ(QThread::currentThread(), owner);
        EXPECT_NE(step.thread, owner);
        seen.push_back(step.done);
    });
    Outcome outcome = test::waitFor(job.result());
    // Progress and result pass through the same queue in the order they were posted, so all three
    // steps have arrived by now.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(outcome.values);
    EXPECT_EQ(*outcome.values, (std::vector<int>{30, 10, 20}));
    EXPECT_NE(outcome.thread, owner);
    EXPECT_TRUE(job.isFinished());
    // The result is posted before the thread ends, so having it does not mean the thread is gone;
    // wait() blocks until it is.
    EXPECT_TRUE(job.wait());
    EXPECT_THROW(test::waitFor(job.result()), std::logic_error); // taken once
}

TEST(Worker, TheJobsExceptionReachesTheOwner)
{
    // The return type is spelled out: a body that only throws would be deduced as void and fail
    // the constructor's check against int.
    Worker<int> job(QStringLiteral("fail"),
                    [](WorkerContext<NoProgress>&) -> int { throw ParseError("line 3: bad header"); });
    try {
        test::waitFor(job.result());
        FAIL() << "no exception";
    } catch (const ParseError& error) {
        EXPECT_STREQ(error.what(), "line 3: bad header");
    }
}

namespace {

// Suspends until the timer fires, then names the thread it resumed on. The worker thread takes the
// job's name as its object name, so a job named "loop" answers "ticked on loop".
QCoro::Task<QString> tickOnThisLoop()
{
    // A timer only fires where an event loop runs.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
    co_return QStringLiteral("ticked on ") + QThread::currentThread()->objectName();
}

} // namespace

TEST(Worker, ACoroutineJobRunsOnItsOwnEventLoop)
{
    auto job = runInWorker(QStringLiteral("loop"), [](WorkerContext<NoProgress>&) { return tickOnThisLoop(); });
    EXPECT_EQ(test::waitFor(std::move(job)), QStringLiteral("ticked on loop"));

    EXPECT_EQ(test::waitFor(runInWorker(QStringLiteral("sum"), [](WorkerContext<NoProgress>&) { return 42; })), 42);
}

// The owner cancels from its first progress message. Messages the job had already sent are not
// delivered, result() fails as cancelled, and the job sees the flag and stops by itself.
TEST(Worker, CancelStopsMessagesAndTheJobStops)
{
    std::atomic<bool> sawCancel = false;
    Worker<int, Step> job(QStringLiteral("cancel"), [&sawCancel](WorkerContext<Step>& ctx) {
        int sent = 0;
        while (!ctx.isCancelled()) {
            if (sent < 100)
                ctx.reportProgress(Step{++sent, nullptr});
            QThread::yieldCurrentThread();
        }
        sawCancel = true;
        // By the time this error reaches the owner's thread, cancel() has already marked the job
        // done, so it is dropped.
        ctx.throwIfCancelled();
        return sent;
    });
    int delivered = 0;
    job.onProgress([&](Step) {
        ++delivered;
        job.cancel();
    });
    EXPECT_THROW(test::waitFor(job.result()), WorkerCancelledException);
    EXPECT_TRUE(job.isCancelled());
    EXPECT_TRUE(job.wait());
    EXPECT_TRUE(sawCancel);
    QCoreApplication::processEvents(); // whatever the job still had in flight
    EXPECT_EQ(delivered, 1);
}

TEST(Worker, CancelWakesAWaitingResult)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    Worker<int> job(QStringLiteral("blocked"), [released](WorkerContext<NoProgress>&) {
        released.wait();
        return 1;
    });
    // Fires once the owner's loop turns, when result() is already suspended, so cancel() has a
    // waiter to wake.
    QTimer::singleShot(0, [&] { job.cancel(); });
    EXPECT_THROW(test::waitFor(job.result()), WorkerCancelledException);
    // Released only now, so the exception above came while the job was still blocked. Without this
    // the thread would never end and wait() would hang.
    release.set_value();
    EXPECT_TRUE(job.wait());
}

// Dropping the handle cancels the job; the thread then finishes and cleans up on its own.
TEST(Worker, DroppingTheHandleCancelsTheJob)
{
    std::promise<bool> ended;
    auto endedFuture = ended.get_future();
    {
        Worker<void, Step> job(QStringLiteral("dropped"), [&ended](WorkerContext<Step>& ctx) {
            while (!ctx.isCancelled())
                ctx.reportProgress(Step{});
            ended.set_value(true);
        });
        // The owner's loop does not turn before the handle is gone, so whatever the job posted is
        // still queued and must be refused on delivery.
        job.onProgress([](Step) { FAIL() << "progress after the handle went"; });
    }
    EXPECT_TRUE(endedFuture.get());
    // Let the finished thread's clean-up run, with the progress it left queued.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}
