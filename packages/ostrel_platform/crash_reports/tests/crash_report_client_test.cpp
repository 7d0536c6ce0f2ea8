// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "crash_reports/crash_report_client.h"

#include "clock/fake_clock.h"
#include "support/fake_http_server.h"
#include "support/listed_proxies.h"

#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>

#include <stdexcept>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// A collector on 127.0.0.1 and a client whose clock and timers the test drives.
class CrashReportClientTest : public ::testing::Test {
protected:
    // Gives each test a collector that answers with success; tests that need a failing or silent
    // one route the same path again.
    CrashReportClientTest() { server.route("POST", "/api/store", FakeResponse::json(R"({"id":"ok"})")); }

    // A valid baseline that tests copy and then change, so a different outcome comes from the
    // fields they touched. The 5 s timeout is what the deadline test counts against.
    CrashReportOptions options() const
    {
        CrashReportOptions options;
        options.address = server.url("/api/store?key=k1").toString();
        options.release = "ostrel_app@0.1.0+1";
        options.environment = "beta";
        options.dist = "linux-direct";
        options.sendTimeout = 5s;
        return options;
    }

    // Parses the body of the recorded request at that position. The post is asynchronous, so tests
    // wait for flush() before calling this.
    const QJsonObject sentEvent(int index = 0) const
    {
        return QJsonDocument::fromJson(server.requests().at(index).body).object();
    }

    FakeHttpServer server;
    FakeClock clock{Micros(1'767'225'600'123'000)}; // 2026-01-01T00:00:00.123Z
    // Members are built in this order and destroyed in reverse: the scheduler needs the clock, the
    // client needs both, and the client must go first.
    FakeScheduler scheduler{clock};
    CrashReportClient client{clock, scheduler};
};

} // namespace

TEST_F(CrashReportClientTest, PostsACapturedErrorAsJsonWithScopeBreadcrumbsAndFingerprint)
{
    ASSERT_TRUE(client.start(options()));
    // Set on the run's scope, so these tags are expected on this event and would also be on later
    // ones.
    client.scope().setTag("platform", "linux");
    client.scope().setTag("surface", "unknown");
    client.scope().setContext("ostrel_app", {{"app_version", "0.1.0"}, {"build_number", "1"}});
    // The zero timestamp asks the client to stamp the breadcrumb; the fake clock's time is
    // expected for it below.
    client.addBreadcrumb({Micros(0), "navigation", "route", "/home", CrashReportLevel::info, {{"from", "/"}}});

    CrashReportException exception;
    exception.type = "OstrelApiException";
    // The dash and the accented letter check that text outside ASCII survives the trip as UTF-8.
    exception.value = "HTTP_500 — échec";
    exception.stackFrames = {"ApiClient::send", "SyncEngine::push"};
    // The callback works on a scope that already holds the run's tags and contexts, so what it
    // sets is added to them for this event.
    const QString id = client.captureException(exception, [](CrashReportScope& scope) {
        scope.setTag("operation", "sync_push");
        scope.setFingerprint({"{{ default }}", "sync"});
        scope.setContext("ostrel_handled_error", {{"message", "push failed"}});
    });
    ASSERT_EQ(id.size(), 32);
    // Without this wait the request count below could be read before the post arrives.
    test::waitFor(client.flush());

    ASSERT_EQ(server.requestCount(), 1);
    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.path, "/api/store");
    EXPECT_EQ(request.queryValue("key"), "k1");
    EXPECT_EQ(request.header("content-type"), "application/json");

    const QJsonObject event = sentEvent();
    EXPECT_EQ(event["event_id"].toString(), id);
    EXPECT_EQ(event["timestamp"].toString(), "2026-01-01T00:00:00.123Z");
    // Neither the capture nor the scope names a level, so the error level is expected.
    EXPECT_EQ(event["level"].toString(), "error");
    EXPECT_EQ(event["release"].toString(), "ostrel_app@0.1.0+1");
    EXPECT_EQ(event["environment"].toString(), "beta");
    EXPECT_EQ(event["dist"].toString(), "linux-direct");
    // Compares the whole object, so a surplus tag fails the test as well as a missing one. Two
    // tags come from the run and one from the callback.
    EXPECT_EQ(event["tags"].toObject(),
              (QJsonObject{{"platform", "linux"}, {"surface", "unknown"}, {"operation", "sync_push"}}));
    EXPECT_EQ(event["fingerprint"].toArray(), (QJsonArray{"{{ default }}", "sync"}));
    EXPECT_EQ(event["contexts"]["ostrel_app"]["app_version"].toString(), "0.1.0");
    EXPECT_EQ(event["contexts"]["ostrel_handled_error"]["message"].toString(), "push failed");
    const QJsonObject thrown = event["exception"]["values"][0].toObject();
    EXPECT_EQ(thrown["type"].toString(), "OstrelApiException");
    EXPECT_EQ(thrown["value"].toString(), "HTTP_500 — échec");
    // Index 1 is the second frame given, which shows that the order was kept.
    EXPECT_EQ(thrown["stacktrace"]["frames"][1]["function"].toString(), "SyncEngine::push");
    const QJsonObject crumb = event["breadcrumbs"]["values"][0].toObject();
    EXPECT_EQ(crumb["category"].toString(), "route");
    EXPECT_EQ(crumb["message"].toString(), "/home");
    EXPECT_EQ(crumb["data"]["from"].toString(), "/");
    EXPECT_EQ(crumb["timestamp"].toString(), "2026-01-01T00:00:00.123Z");

    // What the capture prepared belonged to that event only.
    client.captureMessage("later", CrashReportLevel::warning);
    test::waitFor(client.flush());
    const QJsonObject later = sentEvent(1);
    EXPECT_EQ(later["message"]["formatted"].toString(), "later");
    EXPECT_EQ(later["level"].toString(), "warning");
    EXPECT_FALSE(later["tags"].toObject().contains("operation"));
    // The run's scope has no fingerprint, and toJson leaves the key out for an empty list.
    EXPECT_FALSE(later.contains("fingerprint"));
    EXPECT_FALSE(later["contexts"].toObject().contains("ostrel_handled_error"));
}

TEST_F(CrashReportClientTest, WithoutAnAddressNothingIsSentOrKept)
{
    struct Case {
        const char* name;
        QString address;
        bool enabled;
    };
    // The first two and the last two cases fail on the address alone; "switched off" has a working
    // address, so only the flag can stop it.
    const Case cases[] = {
        {"empty", "", true},
        {"blank", "   ", true},
        {"switched off", server.url("/api/store").toString(), false},
        {"not http", "ftp://127.0.0.1/store", true},
        {"no host", "https:///store", true},
    };
    for (const Case& c : cases) {
        // A fresh client for each case, so none inherits state from the one before.
        CrashReportClient disabled(clock, scheduler);
        CrashReportOptions opts = options();
        opts.address = c.address;
        opts.enabled = c.enabled;
        EXPECT_FALSE(disabled.start(opts)) << c.name;
        EXPECT_FALSE(disabled.isEnabled()) << c.name;
        disabled.addBreadcrumb({Micros(0), "default", "c", "m", CrashReportLevel::info, {}});
        EXPECT_TRUE(disabled.breadcrumbs().isEmpty()) << c.name;
        // An empty id is how a capture tells its caller that no event was accepted.
        EXPECT_TRUE(disabled.captureMessage("boom").isEmpty()) << c.name;
        EXPECT_EQ(disabled.pendingCount(), 0) << c.name;
        // Flushing must also finish when there is nothing to wait for.
        test::waitFor(disabled.flush());
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(CrashReportClientTest, BreadcrumbsAreABoundedRingPassedThroughTheirHook)
{
    CrashReportOptions opts = options();
    opts.maxBreadcrumbs = 3;
    // Covers three outcomes of the hook: no answer drops the breadcrumb, an exception drops it too
    // without reaching the caller, and otherwise the changed copy is kept.
    opts.beforeBreadcrumb = [](CrashReportBreadcrumb crumb) -> std::optional<CrashReportBreadcrumb> {
        if (crumb.category == "secret")
            return std::nullopt;
        if (crumb.category == "broken")
            throw std::runtime_error("hook failed");
        crumb.data.remove("http.query");
        return crumb;
    };
    ASSERT_TRUE(client.start(opts));
    for (int i = 1; i <= 5; ++i)
        client.addBreadcrumb(
            {Micros(0), "http", "net", QString::number(i), CrashReportLevel::info, {{"http.query", "a=1"}}});
    // These two are refused by the hook and must not use up a place in the ring. If they did, "3"
    // and "4" would be pushed out and the checks below would fail.
    client.addBreadcrumb({Micros(0), "default", "secret", "x", CrashReportLevel::info, {}});
    client.addBreadcrumb({Micros(0), "default", "broken", "y", CrashReportLevel::info, {}});

    const auto crumbs = client.breadcrumbs();
    // Five breadcrumbs went into a ring of three: "1" and "2" were pushed out, leaving "3", "4"
    // and "5", oldest first.
    ASSERT_EQ(crumbs.size(), 3);
    EXPECT_EQ(crumbs[0].message, "3");
    EXPECT_EQ(crumbs[2].message, "5");
    EXPECT_FALSE(crumbs[2].data.contains("http.query"));

    client.captureMessage("m");
    test::waitFor(client.flush());
    EXPECT_EQ(sentEvent()["breadcrumbs"]["values"].toArray().size(), 3);
}

TEST_F(CrashReportClientTest, TheSendHookChangesOrDropsEvents)
{
    CrashReportOptions opts = options();
    // The message picks the outcome: "drop" answers none, "throw" fails, and anything else is
    // scrubbed and sent.
    opts.beforeSend = [](CrashReportEvent event) -> std::optional<CrashReportEvent> {
        if (event.message == "drop")
            return std::nullopt;
        if (event.message == "throw")
            throw std::runtime_error("scrub failed");
        event.tags.remove("user_email");
        event.message = "[scrubbed]";
        return event;
    };
    ASSERT_TRUE(client.start(opts));
    // The hook can only remove this tag if the scope was applied to the event before the hook ran.
    client.scope().setTag("user_email", "someone@example.com");

    EXPECT_TRUE(client.captureMessage("drop").isEmpty());
    EXPECT_TRUE(client.captureMessage("throw").isEmpty());
    EXPECT_FALSE(client.captureMessage("keep someone@example.com").isEmpty());
    test::waitFor(client.flush());

    // Three captures, one request: the dropped event and the one whose hook threw never left.
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(sentEvent()["message"]["formatted"].toString(), "[scrubbed]");
    // Searches the raw body, so the address is caught wherever it might remain, be it tag, message
    // or another field.
    EXPECT_FALSE(server.lastRequest().body.contains("someone@example.com"));
}

TEST_F(CrashReportClientTest, SampleRateKeepsThatShareOfEvents)
{
    struct Case {
        double rate;
        int expectedSent;
    };
    // Draws alternate 0.2, 0.7: half of them fall under 0.5.
    for (const Case c : {Case{0.0, 0}, Case{0.5, 2}, Case{1.0, 4}, Case{1.7, 4}, Case{-3.0, 0}}) {
        // The server is shared by the cases, so its count has to start from zero for each.
        server.clearRequests();
        CrashReportClient sampled(clock, scheduler);
        // Counts per case, so every case begins with the 0.2 draw.
        int draw = 0;
        sampled.setRandomSource([&draw] { return (draw++ % 2 == 0) ? 0.2 : 0.7; });
        CrashReportOptions opts = options();
        // At 0.5 the four draws 0.2, 0.7, 0.2, 0.7 let two events through. The out-of-range rates
        // act as the nearest bound: 1.7 sends all four, -3.0 none.
        opts.sampleRate = c.rate;
        ASSERT_TRUE(sampled.start(opts));
        for (int i = 0; i < 4; ++i)
            sampled.captureMessage("m");
        test::waitFor(sampled.flush());
        EXPECT_EQ(server.requestCount(), c.expectedSent) << "rate " << c.rate;
    }
}

TEST_F(CrashReportClientTest, CollectorFailuresAreNotRetried)
{
    server.route("POST", "/api/store", FakeResponse::text("down", 503));
    ASSERT_TRUE(client.start(options()));
    // The id only says that the event was accepted for sending; the 503 that follows is not
    // reported to the caller.
    EXPECT_FALSE(client.captureMessage("one").isEmpty());
    test::waitFor(client.flush());
    EXPECT_EQ(server.requestCount(), 1);

    CrashReportClient refused(clock, scheduler);
    CrashReportOptions opts = options();
    // Nothing listens on this port, so the post fails at connecting rather than with an HTTP
    // status.
    opts.address = FakeHttpServer::closedPortUrl("/api/store").toString();
    ASSERT_TRUE(refused.start(opts));
    EXPECT_FALSE(refused.captureMessage("two").isEmpty());
    test::waitFor(refused.flush());
    // A failed post must give its place back, or failures would count against maxPendingEvents for
    // good.
    EXPECT_EQ(refused.pendingCount(), 0);
}

// Reports travel the way the app's other requests do: the app's HTTP client, with the proxies
// the system lists tried in order, a collector's redirect not followed.
TEST_F(CrashReportClientTest, ReportsGoThroughTheAppsHttpClient)
{
    // The first proxy listed points at a closed port and the second at the fake server, so a
    // report arrives only if the client moves on after the first fails.
    const quint16 closed = quint16(FakeHttpServer::closedPortUrl().port());
    // The application proxy factory is process-wide, and Qt takes ownership of the object passed
    // in.
    QNetworkProxyFactory::setApplicationProxyFactory(
        new ListedProxies({QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), closed),
                           QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.port())}));
    CrashReportClient proxied(clock, scheduler);
    CrashReportOptions opts = options();
    // This host is not meant to be reached: the proxy receives the full URL as the request target,
    // which is what the check on target looks for.
    opts.address = QStringLiteral("http://collector.example/api/store?key=k1");
    ASSERT_TRUE(proxied.start(opts));
    server.setFallback([](const RecordedRequest&) { return FakeResponse::json(R"({"id":"ok"})"); });
    EXPECT_FALSE(proxied.captureMessage("through the second proxy").isEmpty());
    test::waitFor(proxied.flush());
    // Put back before the ASSERT below, which leaves the test at once when it fails and would
    // carry the proxies into later tests.
    QNetworkProxyFactory::setApplicationProxyFactory(nullptr);
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.lastRequest().target, "http://collector.example/api/store?key=k1");

    // The redirect leads to a route that works, so following it would show up as one more request.
    server.route("POST", "/moved",
                 FakeResponse::text("", 307).withHeader("Location", server.url("/api/store").toString().toUtf8()));
    opts.address = server.url("/moved").toString();
    ASSERT_TRUE(client.start(opts));
    EXPECT_FALSE(client.captureMessage("not followed").isEmpty());
    test::waitFor(client.flush());
    // One request came through the proxy and one went to /moved; a third would mean the redirect
    // was followed.
    EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(CrashReportClientTest, ASilentCollectorIsCutOffAtTheDeadlineAndExtraEventsAreDropped)
{
    // This test never opens the gate, so the posts stay in flight until the client gives up on
    // them.
    server.route("POST", "/api/store", FakeResponse::json("{}").withHeadGate("never"));
    CrashReportOptions opts = options();
    // "a" and "b" take both places, so "c" finds none and gets an empty id.
    opts.maxPendingEvents = 2;
    ASSERT_TRUE(client.start(opts));

    EXPECT_FALSE(client.captureMessage("a").isEmpty());
    EXPECT_FALSE(client.captureMessage("b").isEmpty());
    EXPECT_TRUE(client.captureMessage("c").isEmpty()); // dropped, not queued
    // The sockets are real and do not follow the fake clock, so both posts must have arrived
    // before time is moved.
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(client.pendingCount(), 2);

    // Asked for while both posts are in flight, so it can only finish once the deadline has ended
    // them.
    auto flushed = client.flush();
    // One millisecond short of the 5 s timeout nothing may be cut off; the next step reaches
    // exactly 5000 ms and ends both posts.
    scheduler.advance(4999ms);
    EXPECT_EQ(client.pendingCount(), 2);
    scheduler.advance(1ms);
    EXPECT_EQ(client.pendingCount(), 0);
    test::waitFor(std::move(flushed));
    // Still two: "c" was not sent once places came free, and the cut-off posts were not repeated.
    EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(CrashReportClientTest, CloseStopsReportingAndForgetsTheRunsScope)
{
    ASSERT_TRUE(client.start(options()));
    client.scope().setTag("surface", "desktop");
    client.addBreadcrumb({Micros(0), "default", "c", "before close", CrashReportLevel::info, {}});
    client.captureMessage("sent before close");
    test::waitFor(client.close()); // waits for the post in flight
    EXPECT_FALSE(client.isEnabled());
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(client.captureMessage("after close").isEmpty());

    // The same client object can be started again after close().
    ASSERT_TRUE(client.start(options()));
    client.captureMessage("restarted");
    test::waitFor(client.flush());
    ASSERT_EQ(server.requestCount(), 2);
    // Absent keys mean empty collections, so neither the tag nor the breadcrumb from before
    // close() outlived it.
    EXPECT_FALSE(sentEvent(1).contains("tags"));
    EXPECT_FALSE(sentEvent(1).contains("breadcrumbs"));
}

TEST(CrashReportException, NamesTheThrownType)
{
    // make_exception_ptr keeps the concrete type, so the name must be the derived class and not
    // std::exception.
    const auto exception = CrashReportException::fromException(std::make_exception_ptr(std::out_of_range("index 7")));
    EXPECT_EQ(exception.type, "std::out_of_range");
    EXPECT_EQ(exception.value, "index 7");
    // An int has no what(), so its name can only come from the runtime's type information.
    EXPECT_EQ(CrashReportException::fromException(std::make_exception_ptr(42)).type, "int");
}
