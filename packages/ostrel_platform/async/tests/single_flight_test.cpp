// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "async/single_flight.h"
#include "async/tests/async_test_support.h"
#include "async/timeout_race.h"
#include "clock/fake_clock.h"

#include <gtest/gtest.h>

#include <QString>

#include <map>
#include <memory>
#include <stdexcept>

using namespace ostrel;
using namespace ostrel::testing;
using namespace std::chrono_literals;

namespace {

// Runs started per key, each answered by hand.
struct Runs {
    // One entry per run started, in order, so [key][1] is that key's second run. The stored
    // OneShot shares its state with the run's task, and setting it ends the run.
    std::map<QString, std::vector<OneShot<int>>> started;
    // The returned callable points back at this Runs, which must outlive it. An entry is added
    // when it is called, not when it is made, so a joiner's unused starter leaves no trace.
    auto starter(QString key)
    {
        return [this, key] {
            OneShot<int> reply;
            started[key].push_back(reply);
            return reply.wait();
        };
    }
};

} // namespace

TEST(SingleFlight, CallersOfOneKeyShareOneRunAndTheNextCallStartsAfresh)
{
    SingleFlight<int, QString> flight;
    Runs runs;
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    auto first = observe(flight.run(a, runs.starter(a)));
    auto joiner = observe(flight.run(a, runs.starter(a)));
    auto other = observe(flight.run(b, runs.starter(b)));
    ASSERT_EQ(runs.started[a].size(), 1u);
    ASSERT_EQ(runs.started[b].size(), 1u);

    // Resumes drive(), which erases the key and then wakes both callers, all before set() returns.
    runs.started[a][0].set(1);
    EXPECT_EQ(first->value, 1);
    EXPECT_EQ(joiner->value, 1);
    EXPECT_FALSE(other->done);
    EXPECT_FALSE(flight.isRunning(a));
    EXPECT_TRUE(flight.isRunning(b));

    auto again = observe(flight.run(a, runs.starter(a)));
    ASSERT_EQ(runs.started[a].size(), 2u);
    runs.started[a][1].set(2);
    EXPECT_EQ(again->value, 2);
    runs.started[b][0].set(3);
    EXPECT_EQ(other->value, 3);
}

TEST(SingleFlight, AFailureReachesEveryCallerAndFreesTheKey)
{
    // With the default key, run() takes the starter alone; the {} below is only the empty QString
    // under which Runs files the entries.
    SingleFlight<int> flight;
    Runs runs;
    auto first = observe(flight.run(runs.starter({})));
    auto joiner = observe(flight.run(runs.starter({})));
    runs.started[{}][0].fail(std::make_exception_ptr(std::runtime_error("down")));
    EXPECT_EQ(first->error, "down");
    EXPECT_EQ(joiner->error, "down");
    EXPECT_FALSE(flight.isRunning());
}

namespace {

// Holds plain pointers, so the flight and the runs must outlive this coroutine's last resumption.
QCoro::Task<void> joinAndCallAgain(SingleFlight<int>* flight, Runs* runs, std::shared_ptr<int> seen)
{
    *seen = co_await flight->run(runs->starter({}));
    // The run this caller joined has ended, so this call starts the next.
    QCoro::Task<int> next = flight->run(runs->starter({}));
}

} // namespace

TEST(SingleFlight, ACallerResumedByTheAnswerStartsANewRun)
{
    SingleFlight<int> flight;
    Runs runs;
    auto seen = std::make_shared<int>(0);
    joinAndCallAgain(&flight, &runs, seen);
    // The second run starts inside this call: drive() erases the key before it answers, so the
    // resumed caller finds no run to join. The nested push_back may also reallocate the vector
    // that holds the OneShot being set, which works because wake() keeps its own reference to the
    // state.
    runs.started[{}][0].set(8);
    EXPECT_EQ(*seen, 8);
    EXPECT_EQ(runs.started[{}].size(), 2u);
    EXPECT_TRUE(flight.isRunning());
    // Lets the second run reach its end, since a QCoro frame frees itself only by finishing.
    runs.started[{}][1].set(0);
}

TEST(SingleFlight, DroppedAndTimedOutCallersLeaveTheOthersTheirAnswer)
{
    FakeClock clock(Micros(0));
    FakeScheduler scheduler(clock);
    auto flight = std::make_unique<SingleFlight<int>>();
    Runs runs;
    {
        // This caller starts the run and leaves; drive() has its own frame, so the run goes on for
        // the two that join below.
        QCoro::Task<int> dropped = flight->run(runs.starter({}));
    }
    auto impatient = observe(withTimeout(flight->run(runs.starter({})), &scheduler, 100ms,
                                         std::make_exception_ptr(std::runtime_error("timed out"))));
    auto patient = observe(flight->run(runs.starter({})));
    // Passes the 100ms limit, which fails only the OneShot inside withTimeout; the shared run is
    // untouched.
    scheduler.advance(200ms);
    EXPECT_EQ(impatient->error, "timed out");

    // The flight itself may go before its run ends.
    flight.reset();
    // drive() can no longer lock the map, skips the erase and still answers the patient caller.
    runs.started[{}][0].set(6);
    EXPECT_EQ(patient->value, 6);
    EXPECT_EQ(runs.started[{}].size(), 1u);
}
