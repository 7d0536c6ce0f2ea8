// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/minimum_duration.h"

#include "clock/fake_clock.h"
#include "support/qt_print.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using namespace std::chrono_literals;

TEST(MinimumDuration, WaitsOnlyForWhatIsLeftOfTheMinimum)
{
    struct Case {
        const char* name;
        Millis sinceStart;
        Millis stillWaiting; // not done after this much more time
        Millis done; // done after this much more time
    };
    const Case cases[] = {
        {"started 500 ms ago", 500ms, -1ms, 0ms},
        {"started exactly 300 ms ago", 300ms, -1ms, 0ms},
        {"started 100 ms ago", 100ms, 199ms, 200ms},
        {"started now", 0ms, 299ms, 300ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock(Micros(1'000'000'000));
        FakeScheduler scheduler(clock);
        const Micros start = clock.now();
        clock.advance(c.sinceStart);
        bool done = false;
        auto waiting = test::markWhenDone(waitMinimumDuration(
                                              &scheduler, [&clock] { return clock.now(); }, start),
                                          &done);
        if (c.stillWaiting >= 0ms) {
            scheduler.advance(c.stillWaiting);
            EXPECT_FALSE(done);
            scheduler.advance(c.done - c.stillWaiting);
        }
        EXPECT_TRUE(done);
        EXPECT_EQ(scheduler.pendingCount(), 0);
    }
}

} // namespace
} // namespace ostrel
