// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "method_channel/method_channel.h"
#include "peer_library.h"

#include "clock/fake_clock.h"

#include "support/ready_task.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace ostrel;
using namespace std::chrono_literals;

namespace {

// Each case owns its channel name and leaves no handler behind.
class MethodChannelTest : public ::testing::Test {
protected:
    // The registry outlives the fixture, so a handler left here would still answer in the next
    // test.
    void TearDown() override { channel.setMethodCallHandler({}); }
    MethodChannel channel{QStringLiteral("app.ostrel/ota_desktop")};
};

// Gives one answer of each kind: a null success, a success with a value, an error with details,
// and "not implemented" for any other method name.
QCoro::Task<MethodResult> answerUpdaterCall(MethodCall call)
{
    if (call.method == "checkForUpdates")
        co_return MethodResult::success();
    if (call.method == "echo")
        co_return MethodResult::success(call.arguments);
    if (call.method == "refuse")
        co_return MethodResult::error("sparkle_not_configured", "Sparkle is not configured for this build.",
                                      QVariantMap{{"retry", false}});
    co_return MethodResult::notImplemented();
}

QCoro::Task<MethodResult> throwFromHandler(MethodCall call)
{
    if (call.method == "std")
        throw std::runtime_error("Desktop updater is unavailable.");
    throw 42;
    // Not reached, but the co_return makes this function a coroutine, so both throws are kept in
    // the returned task and come out when it is awaited.
    co_return MethodResult::success();
}

// Answers what the handler holds, after a while, and only while that handler is still alive.
QCoro::Task<MethodResult> answerLaterFromHandler(Scheduler* scheduler, std::weak_ptr<const QString> held)
{
    // The frame holds only a weak pointer during this wait, so lock() finds the string afterwards
    // only if the handler's own capture still owns it.
    co_await scheduler->sleep(100ms);
    const std::shared_ptr<const QString> answer = held.lock();
    co_return answer ? MethodResult::success(*answer) : MethodResult::error("HANDLER_GONE", "The handler is gone.");
}

} // namespace

TEST_F(MethodChannelTest, AnotherChannelObjectOfTheSameNameReachesTheHandler)
{
    channel.setMethodCallHandler([](MethodCall call) { return answerUpdaterCall(std::move(call)); });

    // No handler is set through this object; its calls find the one set through the fixture's
    // channel by name alone.
    const MethodChannel caller(QStringLiteral("app.ostrel/ota_desktop"));
    const auto checked = test::waitFor(caller.invokeMethod("checkForUpdates"));
    ASSERT_TRUE(checked.isSuccess());
    EXPECT_TRUE(checked.value().isNull());

    // A non-ASCII string and a nested list show that arguments pass through both ways unchanged.
    const QVariantMap arguments{{"title", QStringLiteral("Ostrel é")}, {"list", QVariantList{1, 2}}};
    EXPECT_EQ(test::waitFor(caller.invokeMethod("echo", arguments)).value(), QVariant(arguments));

    const auto refused = test::waitFor(caller.invokeMethod("refuse"));
    ASSERT_TRUE(refused.isError());
    EXPECT_EQ(refused.errorCode(), "sparkle_not_configured");
    EXPECT_EQ(refused.errorMessage(), "Sparkle is not configured for this build.");
    EXPECT_EQ(refused.errorDetails().toMap().value("retry"), false);

    // Here a handler runs and does not know the method, while the neighbour channel below has no
    // handler at all; the caller sees the same kind of result.
    EXPECT_TRUE(test::waitFor(caller.invokeMethod("install")).isNotImplemented());
    // Names are exact: a neighbour channel has no handler.
    EXPECT_TRUE(test::waitFor(MethodChannel("app.ostrel/ota").invokeMethod("checkForUpdates")).isNotImplemented());
}

TEST_F(MethodChannelTest, WithoutAHandlerEveryCallIsNotImplemented)
{
    EXPECT_FALSE(channel.hasMethodCallHandler());
    EXPECT_TRUE(test::waitFor(channel.invokeMethod("checkForUpdates")).isNotImplemented());

    channel.setMethodCallHandler([](MethodCall) { return test::readyValue(MethodResult::success(1)); });
    EXPECT_TRUE(channel.hasMethodCallHandler());
    // Storing the empty function instead of removing the entry would make the next call throw
    // std::bad_function_call and answer HANDLER_FAILED.
    channel.setMethodCallHandler({});
    EXPECT_FALSE(channel.hasMethodCallHandler());
    EXPECT_TRUE(test::waitFor(channel.invokeMethod("checkForUpdates")).isNotImplemented());
}

TEST_F(MethodChannelTest, AThrowingHandlerAnswersAnError)
{
    channel.setMethodCallHandler([](MethodCall call) { return throwFromHandler(std::move(call)); });
    const auto standard = test::waitFor(channel.invokeMethod("std"));
    ASSERT_TRUE(standard.isError());
    EXPECT_EQ(standard.errorCode(), "HANDLER_FAILED");
    EXPECT_EQ(standard.errorMessage(), "Desktop updater is unavailable.");
    // Any method but "std" throws the int 42, which reaches the catch-all branch.
    EXPECT_EQ(test::waitFor(channel.invokeMethod("other")).errorCode(), "HANDLER_FAILED");
}

TEST_F(MethodChannelTest, APendingCallKeepsItsHandlerWhenTheHandlerIsReplaced)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    const QString answer = QStringLiteral("answer from the first handler, long enough to live on the heap");
    auto captured = std::make_shared<const QString>(answer);
    channel.setMethodCallHandler(
        [&scheduler, captured](MethodCall) { return answerLaterFromHandler(&scheduler, captured); });
    // Leaves the lambda's copy as the only owner, so the string lives exactly as long as the first
    // handler.
    captured.reset();

    // The call runs up to the handler's 100 ms sleep and stops there until the fake time is
    // advanced.
    auto pending = channel.invokeMethod("checkForUpdates");
    EXPECT_FALSE(pending.isReady());
    // The registry lets go of the first handler while its call sleeps. Only the pointer held by
    // that call keeps it alive; without it the answer would be HANDLER_GONE.
    channel.setMethodCallHandler([](MethodCall) { return test::readyValue(MethodResult::success(2)); });
    scheduler.advance(100ms);

    ASSERT_TRUE(pending.isReady());
    EXPECT_EQ(test::waitFor(std::move(pending)).value().toString(), answer);
    // A new call looks the name up again and so gets the second handler.
    EXPECT_EQ(test::waitFor(channel.invokeMethod("checkForUpdates")).value(), 2);
}

TEST(MethodChannel, AHandlerRegisteredInASharedLibraryAnswersTheProgram)
{
    // The library registers through a channel object of its own. If each side had its own
    // registry, the call below would come back as "not implemented".
    registerPeerEchoHandler();
    const auto answer = test::waitFor(MethodChannel("tests.ostrel/peer").invokeMethod("ping", 7));
    // Cleared before the assertions, because a failing ASSERT_TRUE returns at once and would leave
    // the handler registered.
    clearPeerEchoHandler();
    ASSERT_TRUE(answer.isSuccess());
    EXPECT_EQ(answer.value(), QVariant(QVariantList{"ping", 7}));
    EXPECT_TRUE(test::waitFor(MethodChannel("tests.ostrel/peer").invokeMethod("ping")).isNotImplemented());
}

TEST(MethodChannel, RefusesAnEmptyName) { EXPECT_THROW(MethodChannel{QString()}, std::invalid_argument); }
