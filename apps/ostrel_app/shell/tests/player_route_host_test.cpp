// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/player_route_host.h"

#include "model/current_live_channel.h"

#include "sessions_test_support.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

void runPostedCalls()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

CurrentLiveChannel alpha()
{
    CurrentLiveChannel current;
    current.channel.id = QStringLiteral("alpha");
    return current;
}

// The page's clean-up runs after the frame: it clears what it left playing, and is dropped when
// the state it would clear has gone first (a run that ends with the page).
TEST(PlayerRouteHost, ItsCleanUpClearsTheChannelAfterTheFrameUnlessItsStateHasGone)
{
    SessionsRun run;
    run.container->notifier(currentLiveChannelState).setState(alpha());
    {
        PlayerRouteHost host;
        host.attach(*run.container);
    }
    EXPECT_TRUE(run.container->read(currentLiveChannelState)) << "cleared before the frame";
    runPostedCalls();
    EXPECT_FALSE(run.container->read(currentLiveChannelState));

    run.container->notifier(currentLiveChannelState).setState(alpha());
    {
        PlayerRouteHost host;
        host.attach(*run.container);
    }
    run.container.reset();
    // Reading the destroyed state here is what the sanitized run catches.
    runPostedCalls();
}

} // namespace
