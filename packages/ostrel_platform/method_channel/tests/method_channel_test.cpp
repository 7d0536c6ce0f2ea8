#include "method_channel/method_channel.h"
#include "peer_library.h"

#include "clock/fake_clock.h"

#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ostrel;
using namespace std::chrono_literals;

namespace {

// Each case owns its channel name and leaves no handler behind.
class MethodChannelTest : public ::testing::Test {
protected:
    void TearDown() override { channel.setMethodCallHandler({}); }
    MethodChannel channel{QStringLiteral("app.ostrel/ota_desktop")};
};

} // namespace

TEST_F(MethodChannelTest, AnotherChannelObjectOfTheSameNameReachesTheHandler)
{
    channel.setMethodCallHandler([](MethodCall call) -> QCoro::Task<MethodResult> {
        if (call.method == "checkForUpdates")
            co_return MethodResult::success();
        if (call.method == "echo")
            co_return MethodResult::success(call.arguments);
        if (call.method == "refuse")
            co_return MethodResult::error("sparkle_not_configured", "Sparkle is not configured for this build.",
                                          QVariantMap{{"retry", false}});
        co_return MethodResult::notImplemented();
    });

    const MethodChannel caller(QStringLiteral("app.ostrel/ota_desktop"));
    const auto checked = test::waitFor(caller.invokeMethod("checkForUpdates"));
    ASSERT_TRUE(checked.isSuccess());
    EXPECT_TRUE(checked.value().isNull());

    const QVariantMap arguments{{"title", QStringLiteral("Ostrel é")}, {"list", QVariantList{1, 2}}};
    EXPECT_EQ(test::waitFor(caller.invokeMethod("echo", arguments)).value(), QVariant(arguments));

    const auto refused = test::waitFor(caller.invokeMethod("refuse"));
    ASSERT_TRUE(refused.isError());
    EXPECT_EQ(refused.errorCode(), "sparkle_not_configured");
    EXPECT_EQ(refused.errorMessage(), "Sparkle is not configured for this build.");
    EXPECT_EQ(refused.errorDetails().toMap().value("retry"), false);

    EXPECT_TRUE(test::waitFor(caller.invokeMethod("install")).isNotImplemented());
    // Names are exact: a neighbour channel has no handler.
    EXPECT_TRUE(test::waitFor(MethodChannel("app.ostrel/ota").invokeMethod("checkForUpdates")).isNotImplemented());
}

TEST_F(MethodChannelTest, WithoutAHandlerEveryCallIsNotImplemented)
{
    EXPECT_FALSE(channel.hasMethodCallHandler());
    EXPECT_TRUE(test::waitFor(channel.invokeMethod("checkForUpdates")).isNotImplemented());

    channel.setMethodCallHandler([](MethodCall) -> QCoro::Task<MethodResult> { co_return MethodResult::success(1); });
    EXPECT_TRUE(channel.hasMethodCallHandler());
    channel.setMethodCallHandler({});
    EXPECT_FALSE(channel.hasMethodCallHandler());
    EXPECT_TRUE(test::waitFor(channel.invokeMethod("checkForUpdates")).isNotImplemented());
}

TEST_F(MethodChannelTest, AThrowingHandlerAnswersAnError)
{
    channel.setMethodCallHandler([](MethodCall call) -> QCoro::Task<MethodResult> {
        if (call.method == "std")
            throw std::runtime_error("Desktop updater is unavailable.");
        throw 42;
        co_return MethodResult::success();
    });
    const auto standard = test::waitFor(channel.invokeMethod("std"));
    ASSERT_TRUE(standard.isError());
    EXPECT_EQ(standard.errorCode(), "HANDLER_FAILED");
    EXPECT_EQ(standard.errorMessage(), "Desktop updater is unavailable.");
    EXPECT_EQ(test::waitFor(channel.invokeMethod("other")).errorCode(), "HANDLER_FAILED");
}

TEST_F(MethodChannelTest, APendingCallKeepsItsHandlerWhenTheHandlerIsReplaced)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    const QString captured = QStringLiteral("answer from the first handler, long enough to live on the heap");
    channel.setMethodCallHandler([&scheduler, captured](MethodCall) -> QCoro::Task<MethodResult> {
        co_await scheduler.sleep(100ms);
        co_return MethodResult::success(captured);
    });

    auto pending = channel.invokeMethod("checkForUpdates");
    EXPECT_FALSE(pending.isReady());
    channel.setMethodCallHandler([](MethodCall) -> QCoro::Task<MethodResult> { co_return MethodResult::success(2); });
    scheduler.advance(100ms);

    ASSERT_TRUE(pending.isReady());
    EXPECT_EQ(test::waitFor(std::move(pending)).value().toString(), captured);
    EXPECT_EQ(test::waitFor(channel.invokeMethod("checkForUpdates")).value(), 2);
}

TEST(MethodChannel, AHandlerRegisteredInASharedLibraryAnswersTheProgram)
{
    registerPeerEchoHandler();
    const auto answer = test::waitFor(MethodChannel("tests.ostrel/peer").invokeMethod("ping", 7));
    clearPeerEchoHandler();
    ASSERT_TRUE(answer.isSuccess());
    EXPECT_EQ(answer.value(), QVariant(QVariantList{"ping", 7}));
    EXPECT_TRUE(test::waitFor(MethodChannel("tests.ostrel/peer").invokeMethod("ping")).isNotImplemented());
}

TEST(MethodChannel, RefusesAnEmptyName) { EXPECT_THROW(MethodChannel{QString()}, std::invalid_argument); }
