// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "async/one_shot.h"
#include "async/tests/async_test_support.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <stdexcept>

using namespace ostrel;
using namespace ostrel::testing;

// Drives OneShot by hand on one thread without an event loop: set() and fail() resume the waiters
// inside the call, so each expectation can stand right after it. Two kinds of waiter take part:
// QCoro tasks, which run to their end even when dropped, and OwnedFrame coroutines, which die with
// their owner. The helper coroutines take the OneShot by value, so their frames share its state,
// and they write what they got into a shared int where 0 means never resumed.
TEST(OneShot, WaitersBeforeAndAfterTheSetGetTheFirstAnswer)
{
    OneShot<QString> answer;
    auto first = observe(answer.wait());
    auto second = observe(answer.wait());
    EXPECT_FALSE(first->done);

    EXPECT_TRUE(answer.set(QStringLiteral("one")));
    EXPECT_FALSE(answer.set(QStringLiteral("late")));
    EXPECT_FALSE(answer.fail(std::make_exception_ptr(std::runtime_error("late"))));
    // Asked for after the set, so await_ready() is already true and the task ends inside observe()
    // without joining the waiter list.
    auto after = observe(answer.wait());

    for (const auto& waiter : {first, second, after}) {
        ASSERT_TRUE(waiter->done);
        EXPECT_EQ(waiter->value, QStringLiteral("one"));
    }
}

TEST(OneShot, AFailureReachesEveryWaiterAndALateValueIsDropped)
{
    OneShot<int> answer;
    auto before = observe(answer.wait());
    EXPECT_TRUE(answer.fail(std::make_exception_ptr(std::runtime_error("gone"))));
    EXPECT_FALSE(answer.set(7));
    auto after = observe(answer.wait());
    for (const auto& waiter : {before, after}) {
        ASSERT_TRUE(waiter->done);
        EXPECT_FALSE(waiter->value);
        EXPECT_EQ(waiter->error, "gone");
    }
}

namespace {

// Awaits the OneShot itself, so the Awaiter lives in this frame and destroying the frame takes its
// handle off the list.
OwnedFrame waitInto(OneShot<int> answer, std::shared_ptr<int> seen) { *seen = co_await answer; }

QCoro::Task<void> waitThenDrop(OneShot<int> answer, std::shared_ptr<std::optional<OwnedFrame>> other,
                               std::shared_ptr<int> seen)
{
    *seen = co_await answer;
    // Runs while wake() is still looping: the other frame's Awaiter erases itself from the live
    // list, and the loop then finds it empty.
    other->reset();
}

QCoro::Task<void> waitFor(OneShot<int> answer, std::shared_ptr<int> seen) { *seen = co_await answer.wait(); }

} // namespace

TEST(OneShot, AWaiterDestroyedWhileWaitingIsNotResumed)
{
    OneShot<int> answer;
    auto seen = std::make_shared<int>(0);
    {
        OwnedFrame frame = waitInto(answer, seen);
    }
    EXPECT_TRUE(answer.set(5));
    EXPECT_EQ(*seen, 0);
}

TEST(OneShot, AWaiterMayDestroyAnotherWhenItIsResumed)
{
    OneShot<int> answer;
    auto firstSeen = std::make_shared<int>(0);
    auto secondSeen = std::make_shared<int>(0);
    auto second = std::make_shared<std::optional<OwnedFrame>>();
    // The first waiter in line destroys the second's frame before its turn to resume.
    waitThenDrop(answer, second, firstSeen);
    // Must come second, because waiters resume in the order they joined; placed first, this one
    // would have seen 9 before it could be destroyed.
    second->emplace(waitInto(answer, secondSeen));

    EXPECT_TRUE(answer.set(9));
    EXPECT_EQ(*firstSeen, 9);
    EXPECT_EQ(*secondSeen, 0);
}

TEST(OneShot, ADroppedWaitingTaskStillEndsAndTheHandleMayGoFirst)
{
    auto seen = std::make_shared<int>(0);
    auto answer = std::make_unique<OneShot<int>>();
    // A copy shares the state, so it can still set the answer after the other handle is gone.
    OneShot<int> setter = *answer;
    {
        QCoro::Task<void> dropped = waitFor(*answer, seen);
    }
    answer.reset();
    EXPECT_TRUE(setter.set(3));
    EXPECT_EQ(*seen, 3);
}

TEST(OneShot, AVoidAnswerWakesItsWaiters)
{
    OneShot<void> done;
    auto waiter = observe(done.wait());
    EXPECT_FALSE(done.isSet());
    EXPECT_TRUE(done.set());
    EXPECT_TRUE(done.isSet());
    EXPECT_TRUE(waiter->done);
    EXPECT_TRUE(waiter->value);
}
