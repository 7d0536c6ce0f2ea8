// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "clock/fake_clock.h"
#include "shell/desktop_top_bar_count.h"
#include "state/state_container.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

// A shell with both flags set adds one to the count held in the container, and clearing either
// flag takes that one away, so the count runs 2, 1, 0.
TEST(DesktopTopBarCount, TwoShellsCountTwoHidingOneCountsOneAndNeverBelowZero)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    StateContainer container(scheduler);
    DesktopTopBarCount first;
    DesktopTopBarCount second;
    first.attach(container);
    second.attach(container);
    for (DesktopTopBarCount* shell : {&first, &second}) {
        shell->setShown(true);
        shell->setStageVisible(true);
    }
    // Repeats a state the first shell already has, and the count must stay at 2 rather than reach
    // 3.
    first.setShown(true);
    EXPECT_EQ(container.read(desktopTopBarCount), 2);
    second.setShown(false);
    EXPECT_EQ(container.read(desktopTopBarCount), 1);
    first.setStageVisible(false);
    EXPECT_EQ(container.read(desktopTopBarCount), 0);

    // A registration that leaves a count already at zero leaves it there.
    first.setStageVisible(true);
    // Forces the count from 1 to 0 while the first shell is still registered, so its withdrawal
    // would otherwise give -1.
    container.notifier(desktopTopBarCount).setState(0);
    first.setShown(false);
    EXPECT_EQ(container.read(desktopTopBarCount), 0);
}

} // namespace
