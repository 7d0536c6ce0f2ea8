// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "clock/clock.h"
#include "clock/fake_clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <coroutine>
#include <vector>

using namespace ostrel;
using namespace std::chrono_literals;

// Tests the timers and clocks in two ways. The FakeScheduler cases move time by hand and check
// exact due times, order and cancelling; the QtScheduler cases run a real event loop and wait for
// a flag or count, with a limit of two seconds. The last case compares the system clock with the
// standard library's.
TEST(FakeScheduler, FiresTimersInDueOrderAndMovesTheClock)
{
    FakeClock clock(Micros(0));
    FakeScheduler scheduler(clock);
    std::vector<std::pair<int, Micros>> fired;
    scheduler.singleShot(300ms, [&] { fired.push_back({3, clock.now()}); });
    scheduler.singleShot(100ms, [&] { fired.push_back({1, clock.now()}); });
    scheduler.singleShot(100ms, [&] { fired.push_back({2, clock.now()}); });

    // One millisecond short of the first due time.
    scheduler.advance(99ms);
    EXPECT_TRUE(fired.empty());
    // Moves time from 99 to 349 ms, past the timers at 100 and 300 ms. The clock must end at 349
    // ms, not at the last timer's due time.
    scheduler.advance(250ms);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0], std::make_pair(1, Micros(100'000)));
    EXPECT_EQ(fired[1], std::make_pair(2, Micros(100'000)));
    EXPECT_EQ(fired[2], std::make_pair(3, Micros(300'000)));
    EXPECT_EQ(clock.now(), Micros(349'000));
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST(FakeScheduler, PeriodicTimerRepeatsUntilCancelledFromItsOwnCallback)
{
    FakeClock clock(Micros(0));
    FakeScheduler scheduler(clock);
    int ticks = 0;
    TimerHandle handle;
    // The handle is declared first so that the callback can capture it by reference and cancel its
    // own timer.
    handle = scheduler.periodic(60s, [&] {
        if (++ticks == 3)
            handle.cancel();
    });
    // Ten periods long, but only the ticks at 60, 120 and 180 s run. The entry for 240 s is
    // already queued when the third tick cancels, and is dropped when reached.
    scheduler.advance(10min);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(handle.isActive());
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST(FakeScheduler, TimersScheduledByCallbacksFireWithinTheSameAdvance)
{
    FakeClock clock(Micros(0));
    FakeScheduler scheduler(clock);
    std::vector<Millis> delays;
    // A back-off chain: each attempt schedules the next with a doubled delay.
    std::function<void(Millis)> attempt = [&](Millis delay) {
        delays.push_back(delay);
        if (delay < 40s)
            scheduler.singleShot(delay * 2, [&, delay] { attempt(delay * 2); });
    };
    scheduler.singleShot(5s, [&] { attempt(5s); });
    // The attempts run at 5, 15, 35 and 75 s. The last falls exactly on the target, which
    // advance() still fires.
    scheduler.advance(5s + 10s + 20s + 40s);
    EXPECT_EQ(delays, (std::vector<Millis>{5s, 10s, 20s, 40s}));
    EXPECT_EQ(scheduler.nextDelay(), Millis(-1));
}

TEST(FakeScheduler, CancelledTimerNeverFiresAndCancelIsIdempotent)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    bool fired = false;
    TimerHandle handle = scheduler.singleShot(1s, [&] { fired = true; });
    EXPECT_EQ(scheduler.nextDelay(), 1s);
    handle.cancel();
    handle.cancel();
    scheduler.advance(5s);
    EXPECT_FALSE(fired);
    // A default handle has no state, so cancelling it must do nothing.
    TimerHandle().cancel();
}

namespace {
// The return type of a coroutine that nobody awaits. It starts at once, and as it does not suspend
// at its end, its frame frees itself; the result has to come out through a pointer.
struct Detached {
    struct promise_type {
        Detached get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() { }
        void unhandled_exception() { std::terminate(); }
    };
};

Detached sleepThenMark(Scheduler* scheduler, Millis delay, bool* done)
{
    co_await scheduler->sleep(delay);
    *done = true;
}
} // namespace

TEST(FakeScheduler, SleepResumesTheCoroutineWhenTimeAdvances)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    bool done = false;
    sleepThenMark(&scheduler, 2s, &done);
    // One millisecond short of the 2 s pause, so the coroutine must still be suspended; the next
    // step lands on the due time.
    scheduler.advance(1999ms);
    EXPECT_FALSE(done);
    scheduler.advance(1ms);
    EXPECT_TRUE(done);
}

TEST(QtScheduler, SingleShotFiresOnTheEventLoopAndCancelStopsIt)
{
    QtScheduler scheduler;
    int fired = 0;
    int cancelledFired = 0;
    bool later = false;
    scheduler.singleShot(5ms, [&] { ++fired; });
    TimerHandle cancelled = scheduler.singleShot(5ms, [&] { ++cancelledFired; });
    cancelled.cancel();
    // Timers fire in the order of their deadlines: once a later one has fired, the cancelled
    // one would have too.
    scheduler.singleShot(15ms, [&] { later = true; });
    QTRY_VERIFY_WITH_TIMEOUT(later, 2000);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelledFired, 0);
}

TEST(QtScheduler, PeriodicKeepsFiringUntilCancelled)
{
    QtScheduler scheduler;
    int ticks = 0;
    TimerHandle handle = scheduler.periodic(2ms, [&] { ++ticks; });
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 2000);
    handle.cancel();
    // Taken after cancel() with no event loop in between, so any later tick would show as a
    // difference.
    const int seen = ticks;
    bool later = false;
    scheduler.singleShot(10ms, [&] { later = true; }); // past several periods
    QTRY_VERIFY_WITH_TIMEOUT(later, 2000);
    EXPECT_EQ(ticks, seen);
}

TEST(SystemClock, IsNearTheWallClock)
{
    const auto now = Clock::system().now();
    const auto wall = std::chrono::duration_cast<Micros>(std::chrono::system_clock::now().time_since_epoch());
    // The absolute difference, with a second of tolerance for the time between the two reads.
    EXPECT_LT(std::chrono::abs(wall - now), Micros(1'000'000));
}
