// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "async/tests/async_test_support.h"
#include "async/timeout_race.h"
#include "async/turn_chain.h"
#include "clock/fake_clock.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

using namespace ostrel;
using namespace ostrel::testing;
using namespace std::chrono_literals;

namespace {

// Checks the order of turns through a shared log: each operation enters the chain, notes its
// start, waits for a OneShot the test sets, and notes its end. An operation keeps its Turn as a
// local, so the turn lasts until the body returns or throws. Setting a release resumes the
// operation inside the call, and the expectations right after it rely on the next turn starting
// there too.
struct Log {
    QStringList lines;
};

// One operation in its turn: notes its start, waits for `release`, then ends or throws.
QCoro::Task<void> operation(TurnChain* chain, QString name, OneShot<bool> release, std::shared_ptr<Log> log)
{
    // The chain pointer is used only for this call, so an operation already in line does not touch
    // it again after the TurnChain is destroyed.
    const TurnChain::Turn turn = co_await chain->enter();
    log->lines.append(name + QStringLiteral(" starts"));
    // The released value picks the ending: true throws, but only after the end is logged, so a
    // failed turn still leaves both its lines.
    const bool fails = co_await release.wait();
    log->lines.append(name + QStringLiteral(" ends"));
    if (fails)
        throw std::runtime_error("failed turn");
}

} // namespace

TEST(TurnChain, TurnsRunOneAfterAnotherInCallOrderAndAFailureDoesNotBlock)
{
    TurnChain chain;
    auto log = std::make_shared<Log>();
    OneShot<bool> first, second, third;
    auto a = observe(operation(&chain, QStringLiteral("a"), first, log));
    auto b = observe(operation(&chain, QStringLiteral("b"), second, log));
    auto c = observe(operation(&chain, QStringLiteral("c"), third, log));
    EXPECT_EQ(log->lines, QStringList{QStringLiteral("a starts")});
    EXPECT_FALSE(chain.isIdle());

    // The third is released first: it still waits for its turn.
    third.set(false);
    first.set(true);
    EXPECT_EQ(a->error, "failed turn");
    // Only b is released here, yet c starts and ends as well, because its release was set earlier
    // and its wait finds the answer there.
    second.set(false);
    EXPECT_EQ(log->lines,
              (QStringList{QStringLiteral("a starts"), QStringLiteral("a ends"), QStringLiteral("b starts"),
                           QStringLiteral("b ends"), QStringLiteral("c starts"), QStringLiteral("c ends")}));
    EXPECT_TRUE(b->done && c->done);
    EXPECT_TRUE(chain.isIdle());
}

TEST(TurnChain, ATurnAskedForAndDroppedIsPassedOn)
{
    TurnChain chain;
    auto log = std::make_shared<Log>();
    OneShot<bool> first, last;
    auto a = observe(operation(&chain, QStringLiteral("a"), first, log));
    {
        // Stands in line between a and c with nobody to take the turn; c can start only if that
        // turn is given up when it comes.
        QCoro::Task<TurnChain::Turn> dropped = chain.enter();
    }
    auto c = observe(operation(&chain, QStringLiteral("c"), last, log));
    first.set(false);
    EXPECT_EQ(log->lines.last(), QStringLiteral("c starts"));
    last.set(false);
    EXPECT_TRUE(chain.isIdle());
}

TEST(TurnChain, AWaitThatTimedOutPassesItsLateTurnOn)
{
    FakeClock clock(Micros(0));
    FakeScheduler scheduler(clock);
    auto chain = std::make_unique<TurnChain>();
    auto log = std::make_shared<Log>();
    OneShot<bool> first, last;
    auto a = observe(operation(chain.get(), QStringLiteral("a"), first, log));
    // No late handler is passed, so when the turn arrives after the time-out, feedOneShot() just
    // lets the Turn go out of scope.
    auto impatient = observe(
        withTimeout(chain->enter(), &scheduler, 100ms, std::make_exception_ptr(std::runtime_error("timed out"))));
    auto c = observe(operation(chain.get(), QStringLiteral("c"), last, log));
    // Goes past the 100ms limit while a still holds its turn, so the time-out comes before the
    // second turn.
    scheduler.advance(200ms);
    EXPECT_EQ(impatient->error, "timed out");

    // Turns outlive their chain.
    chain.reset();
    // One call carries the whole hand-over: a ends, the late turn is dropped, and c starts.
    first.set(false);
    EXPECT_EQ(log->lines.last(), QStringLiteral("c starts"));
    last.set(false);
    EXPECT_TRUE(c->done);
}
