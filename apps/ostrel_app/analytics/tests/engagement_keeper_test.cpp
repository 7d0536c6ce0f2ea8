// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "analytics/engagement_keeper.h"
#include "clock/fake_clock.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

TEST(EngagementKeeper, PingsOnlyForActivityUnderFiveMinutesOldAndRestsWhenDisabled)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    int pings = 0;
    EngagementKeeper keeper(clock, scheduler, [&pings] { ++pings; });

    // Activity exactly 5 minutes before the timer fires: no ping, the keeper rests.
    keeper.activity();
    EXPECT_TRUE(keeper.armed());
    scheduler.advance(Millis(300000));
    EXPECT_EQ(pings, 0);
    EXPECT_FALSE(keeper.armed());

    // One microsecond later: 299,999,999 µs old when it fires, so it pings and re-arms.
    keeper.activity();
    clock.advance(Micros(1));
    keeper.activity();
    scheduler.advance(Millis(300000));
    EXPECT_EQ(pings, 1);
    EXPECT_TRUE(keeper.armed());

    // Backgrounding cancels the timer; coming back arms nothing until the next activity.
    keeper.setEnabled(false);
    EXPECT_FALSE(keeper.armed());
    keeper.setEnabled(true);
    EXPECT_FALSE(keeper.armed());
    keeper.activity();
    EXPECT_TRUE(keeper.armed());
}

} // namespace
