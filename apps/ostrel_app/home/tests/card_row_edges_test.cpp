// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "home/card_row_edges.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

// Checks the limits themselves: offsets 1 and 99 of 100 still count as at the start and the end,
// and exactly 60 of 100 keeps the hero.
TEST(CardRowEdges, MoreThanAPixelInsideEitherEndAndTheHeroAwayPastSixtyPercent)
{
    EXPECT_EQ(scrollEdges(1, 0, 100), (ScrollEdges{false, true}));
    EXPECT_EQ(scrollEdges(1.5, 0, 100), (ScrollEdges{true, true}));
    EXPECT_EQ(scrollEdges(99, 0, 100), (ScrollEdges{true, false}));
    EXPECT_FALSE(heroScrolledAway(60, 100));
    EXPECT_TRUE(heroScrolledAway(60.5, 100));
}

} // namespace
