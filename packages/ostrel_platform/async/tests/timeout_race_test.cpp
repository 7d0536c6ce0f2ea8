// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "async/tests/async_test_support.h"
#include "async/timeout_race.h"
#include "clock/fake_clock.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace ostrel;
using namespace ostrel::testing;
using namespace std::chrono_literals;

namespace {

// Races withTimeout against a clock the tests move themselves: the task's answer comes from a
// OneShot, the limit from a timer on the FakeScheduler, and advance() lets them fall due. The
// failure for the limit is made up front and handed in, so its text in Outcome::error tells a
// time-out from the task's own failure. pendingCount() shows whether a race still has a timer
// waiting.
std::exception_ptr timedOut() { return std::make_exception_ptr(std::runtime_error("timed out")); }

} // namespace

TEST(WithTimeout, TheFirstOfTheAnswerAndTheLimitWins)
{
    struct Case {
        const char* name;
        // Measured against the 500ms limit used below: 100ms beats it, 900ms comes after it.
        Millis answerAt;
        bool fails;
        std::optional<QString> value;
        std::string error;
        std::vector<QString> late;
    };
    const std::vector<Case> cases = {
        {"answer first", 100ms, false, QStringLiteral("ok"), "", {}},
        {"failure first", 100ms, true, std::nullopt, "refused", {}},
        {"limit first, late answer handed over", 900ms, false, std::nullopt, "timed out", {QStringLiteral("ok")}},
        {"limit first, late failure dropped", 900ms, true, std::nullopt, "timed out", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock(Micros(0));
        FakeScheduler scheduler(clock);
        OneShot<QString> reply;
        std::vector<QString> late;
        // The late handler refers to a local vector, so the task must end within this iteration;
        // the 1s advance covers the 900ms cases too.
        auto out = observe(withTimeout(reply.wait(), &scheduler, 500ms, timedOut(),
                                       [&late](QString value) { late.push_back(value); }));
        scheduler.singleShot(c.answerAt, [&] {
            if (c.fails)
                reply.fail(std::make_exception_ptr(std::runtime_error("refused")));
            else
                reply.set(QStringLiteral("ok"));
        });
        scheduler.advance(1s);
        ASSERT_TRUE(out->done);
        EXPECT_EQ(out->value, c.value);
        EXPECT_EQ(out->error, c.error);
        EXPECT_EQ(late, c.late);
        EXPECT_EQ(scheduler.pendingCount(), 0);
    }
}

TEST(WithTimeout, AnAnswerAlreadyThereStartsNoTimer)
{
    FakeClock clock(Micros(0));
    FakeScheduler scheduler(clock);
    OneShot<int> reply;
    // Set before the race, so feedOneShot() runs straight through and withTimeout sees the answer
    // before it would ask for a timer.
    reply.set(4);
    auto out = observe(withTimeout(reply.wait(), &scheduler, 500ms, timedOut()));
    EXPECT_EQ(out->value, 4);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST(WithTimeout, AWaiterDroppedBeforeTheAnswerLeavesNoTimerBehind)
{
    FakeClock clock(Micros(0));
    FakeScheduler scheduler(clock);
    OneShot<int> reply;
    {
        QCoro::Task<int> dropped = withTimeout(reply.wait(), &scheduler, 500ms, timedOut());
    }
    // Dropping the task does not end its frame, so the timer stays until the answer or the limit.
    EXPECT_EQ(scheduler.pendingCount(), 1);
    // Resumes the dropped frame, which cancels the timer and ends.
    reply.set(1);
    EXPECT_EQ(scheduler.pendingCount(), 0);
    scheduler.advance(1s);
}

TEST(WithTimeout, AVoidTaskTimesOutAndItsLateEndIsHarmless)
{
    FakeClock clock(Micros(0));
    FakeScheduler scheduler(clock);
    OneShot<void> done;
    auto out = observe(withTimeout(done.wait(), &scheduler, 500ms, timedOut()));
    scheduler.advance(600ms);
    EXPECT_EQ(out->error, "timed out");
    // True because this is the task's own OneShot, set for the first time. The one inside
    // withTimeout already holds the time-out, so feedOneShot() has its set() refused and, with no
    // late handler given, calls nothing.
    EXPECT_TRUE(done.set());
}
