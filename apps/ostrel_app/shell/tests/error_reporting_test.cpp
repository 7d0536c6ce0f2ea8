// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/error_reporting.h"

#include "core/run_detached.h"
#include "http/http_client.h"
#include "http/http_exception.h"
#include "settings/local_settings_store.h"
#include "settings/settings_updates.h"
#include "shell/error_hooks.h"
#include "support/fake_http_server.h"
#include "support/qt_print.h"
#include "support/ready_task.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// A stream address of a panel the user added: its path carries the user name and password.
const QString kPanelStream = QStringLiteral("http://panel.example.net:8080/live/alice/s3cret-pw/9001.ts?token=tk-77");

// Texts that must never reach the collector.
const QStringList kSecrets = {
    "alice", "s3cret-pw", "tk-77", "panel.example.net", "bob@example.com", "src_4f2a", "France 2", "eyJhbGciOi.secret",
};

// The crash-report collector on 127.0.0.1, and reporting as start-up leaves it for each case.
class ErrorReportingTest : public ::testing::Test {
protected:
    // Only installs the options; reporting itself stays off until a test calls turnOn(), so a test
    // that skips it sees what an app without consent would do.
    ErrorReportingTest()
    {
        // The path must agree with the one in the reporting address below, whose key travels in
        // the query and is no part of the route.
        collector.route("POST", "/api/store", FakeResponse::json(R"({"id":"ok"})"));
        // The address is read from the running server, so the options always point at this test's
        // own collector. The "stable" channel given here is what later shows up in events as the
        // environment "production".
        ErrorReportBuildValues build{collector.url("/api/store?key=k1").toString(), "stable", "", "0.25"};
        options = buildErrorReportOptions(PackageInfo{"1.4.0", "57"}, build, "linux");
        setErrorReportOptions(options);
    }

    // Reporting state is shared by the whole process, so each test has to put it back. The
    // collector is a member and is destroyed only after this body, so a post that ends while
    // reporting shuts down still finds its server.
    ~ErrorReportingTest() override
    {
        // Reporting stops first, while its options are still set; clearing them first would pull
        // them from under a running client.
        test::waitFor(setCrashReportingEnabled(false));
        setErrorReportOptions(std::nullopt);
    }

    // Waits for the start to finish before it checks. The ASSERT leaves only this helper, so after
    // a failed start the calling test still runs on, with the failure recorded.
    void turnOn()
    {
        test::waitFor(setCrashReportingEnabled(true));
        ASSERT_TRUE(crashReportingEnabled());
    }

    // Every event the collector received, once no post is in flight.
    QList<QJsonObject> sentEvents()
    {
        // Without the flush, a post still under way would be missing from the list. Tests that
        // read collector.lastRequest() rely on having called this method first.
        test::waitFor(crashReportClient().flush());
        QList<QJsonObject> events;
        // Covers all requests since the test began, not just the new ones. A body that is no valid
        // JSON still adds an empty object, so it shows up in the count.
        for (const RecordedRequest& request : collector.requests())
            events.append(QJsonDocument::fromJson(request.body).object());
        return events;
    }

    // Unlike sentEvents() this doesn't flush: the client must have no post waiting at the moment
    // of the call. The turn of the event loop then lets a request that already left reach the
    // collector before it is counted.
    void expectNothingSent()
    {
        EXPECT_EQ(crashReportClient().pendingCount(), 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(collector.requestCount(), 0);
    }

    // Searches the raw bytes rather than parsed fields, so a secret is found wherever it sits: in
    // a key, a tag, a breadcrumb or the text of an error.
    static void expectNoSecret(const QByteArray& body)
    {
        for (const QString& secret : kSecrets)
            EXPECT_FALSE(body.contains(secret.toUtf8())) << secret.toStdString() << " in " << body.toStdString();
    }

    FakeHttpServer collector;
    // Kept so that a test can pass the same options to start-up, or change a copy of them.
    ErrorReportOptions options;
};

} // namespace

// Feeds blank, padded and out-of-range values, to pin down the fallback that each one gets.
TEST(ErrorReportOptions, FollowThePackageAndTheBuildValues)
{
    // The blank version and build number become 0.0.0 and 0, the address loses its spaces, "Beta "
    // is trimmed and lowered to "beta", and the rate 1.7 is cut to 1.0.
    const ErrorReportOptions options =
        buildErrorReportOptions(PackageInfo{"", "  "}, {" https://reports.ostrel.app/1 ", "Beta ", "", "1.7"}, "Linux");
    EXPECT_TRUE(options.enabled);
    EXPECT_EQ(options.reportingAddress, "https://reports.ostrel.app/1");
    EXPECT_EQ(options.release, "ostrel_app@0.0.0+0");
    EXPECT_EQ(options.releaseChannel, "beta");
    // The environment takes the channel's name here; with an empty channel, as below, it is
    // "production".
    EXPECT_EQ(options.environment, "beta");
    EXPECT_EQ(options.dist, "linux-direct");
    EXPECT_EQ(options.tracesSampleRate, 1.0);

    // An empty address alone is enough to leave reporting disabled, whatever the package says.
    EXPECT_FALSE(buildErrorReportOptions(PackageInfo{"1.0", "2"}, {"", "", "", "x"}, "macOS").enabled);
    EXPECT_EQ(buildErrorReportOptions(PackageInfo{"1.0", "2"}, {"", "", "", "x"}, "macOS").environment, "production");
    // Text that is no number gives the default rate of 0.1, whereas a number below the range is
    // cut to its nearest end: -3 becomes 0.0.
    EXPECT_EQ(errorReportTracesSampleRate("not a number"), 0.1);
    EXPECT_EQ(errorReportTracesSampleRate("-3"), 0.0);
    // With an empty first argument the result depends on the platform: "private" for Android,
    // while Linux gave "linux-direct" above.
    EXPECT_EQ(appDistribution("", "android"), "private");
    EXPECT_EQ(appPlatformName("Plan9"), "unknown");
}

// Plants private values in each part of a report that takes free text, then checks both that none
// is left in the body and that the useful remainder is still readable.
TEST_F(ErrorReportingTest, TheCollectorReceivesAScrubbedEvent)
{
    turnOn();
    // Tagged after the start, so it goes to a client that is already running; the opposite order
    // has its own test further down.
    test::waitFor(tagErrorReportSurface(AppSurface::desktop));
    // The stream address appears in the message as well as in the data, and the query once more
    // under its own key. Cleaning only the "url" entry would therefore not be enough.
    crashReportClient().addBreadcrumb({Micros(0),
                                       "http",
                                       "http",
                                       "GET " + kPanelStream,
                                       CrashReportLevel::info,
                                       {{"url", kPanelStream}, {"http.query", "token=tk-77"}, {"status_code", 401}}});

    // The text of an exception can quote an address or an email, so it has to be scrubbed like the
    // report's own fields.
    const auto error = std::make_exception_ptr(
        std::runtime_error(("GET " + kPanelStream + " failed for bob@example.com").toStdString()));
    AppErrorReport report;
    report.tags = {{"error_origin", "source_index"}, {"source_url", kPanelStream}};
    // Of these four entries only "reason" is expected to arrive. The other three are dropped by
    // their key, and "reason" is kept with its text scrubbed.
    report.extras = {{"source_id", "src_4f2a"},
                     {"channel_name", "France 2"},
                     {"source_name", "My panel"},
                     {"reason", "login refused: password=s3cret-pw at " + kPanelStream}};
    // The last part holds a source id. It arrives masked, so reports about different sources fall
    // into the same group.
    report.fingerprint = {"source", "index", "src_4f2a"};
    report.message = "Indexing failed with Authorization: Bearer eyJhbGciOi.secret";
    reportAppError(error, report);

    const QList<QJsonObject> events = sentEvents();
    // Must be an ASSERT, since first() on an empty list is not allowed.
    ASSERT_EQ(events.size(), 1);
    const QJsonObject event = events.first();
    expectNoSecret(collector.lastRequest().body);

    EXPECT_EQ(event["release"].toString(), "ostrel_app@1.4.0+57");
    EXPECT_EQ(event["environment"].toString(), "production");
    EXPECT_EQ(event["level"].toString(), "error");
    const QJsonObject tags = event["tags"].toObject();
    EXPECT_EQ(tags["error_origin"].toString(), "source_index");
    // Scheme and file name survive. Host and port turn into one marker, the path segments between
    // them and the file name shrink to an ellipsis, and the query is gone.
    EXPECT_EQ(tags["source_url"].toString(), "http://[source-host]/\u2026/9001.ts");
    EXPECT_EQ(tags["surface"].toString(), "desktop");
    EXPECT_EQ(tags["platform"].toString(), "linux");
    EXPECT_EQ(tags["dist"].toString(), "linux-direct");
    // The default marker is put in front of the given parts, so they refine the collector's own
    // grouping instead of replacing it.
    EXPECT_EQ(event["fingerprint"].toArray(), QJsonArray({"{{ default }}", "source", "index", "src_***"}));

    const QJsonObject handled = event["contexts"]["ostrel_handled_error"].toObject();
    // keys() returns the names sorted, so the expected list has to be in alphabetical order.
    // Comparing the full list also catches an extra entry that got through.
    EXPECT_EQ(handled.keys(), QStringList({"message", "reason"}));
    EXPECT_EQ(handled["reason"].toString(),
              "login refused: password=[Filtered] at http://[source-host]/\u2026/9001.ts");
    // Only the start is compared, as what takes the token's place isn't pinned here; that the
    // token is gone was checked on the whole body above.
    EXPECT_TRUE(handled["message"].toString().startsWith("Indexing failed with Authorization: "));
    EXPECT_EQ(event["contexts"]["ostrel_app"]["release"].toString(), "ostrel_app@1.4.0+57");
    EXPECT_EQ(event["contexts"]["ostrel_surface"]["surface"].toString(), "desktop");

    const QJsonObject exception = event["exception"]["values"][0].toObject();
    EXPECT_EQ(exception["type"].toString(), "std::runtime_error");
    EXPECT_EQ(exception["value"].toString(), "GET http://[source-host]/\u2026/9001.ts failed for [redacted-email]");

    const QJsonObject breadcrumb = event["breadcrumbs"]["values"][0].toObject();
    // The query entry is removed together with its key, while the status code passes as a number.
    EXPECT_EQ(breadcrumb["data"].toObject().keys(), QStringList({"status_code", "url"}));
    EXPECT_EQ(breadcrumb["data"]["url"].toString(), "http://[source-host]/\u2026/9001.ts");
    EXPECT_EQ(breadcrumb["data"]["status_code"].toInt(), 401);
}

// No breadcrumb is added by hand here: the app's HTTP client has to leave them itself, for a
// request that was answered and for one that was not.
TEST_F(ErrorReportingTest, TheAppsRequestsGoAlongAsScrubbedBreadcrumbs)
{
    turnOn();
    // Leaves just the two requests below to count, whatever was recorded up to the start.
    crashReportClient().clearBreadcrumbs();
    // A server of its own, so these requests don't end up among the collector's and get counted as
    // events.
    FakeHttpServer panel;
    panel.setFallback([](const RecordedRequest&) { return FakeResponse::text("no", 403); });
    const QString stream = QStringLiteral("/live/alice/s3cret-pw/9001.ts?token=tk-77");
    HttpClient http;
    HttpRequest asked = HttpRequest::get(panel.url(stream));
    // Lets the 403 come back as a normal response, so its status can be compared; the request to
    // the closed port below takes the path through an exception.
    asked.throwOnHttpError = false;
    EXPECT_EQ(test::waitFor(http.send(asked)).status, 403);
    try {
        // Nothing listens on that port, so there is no status to record. The exception is expected
        // and ignored, and the breadcrumb it leaves is checked at the end.
        test::waitFor(http.get(FakeHttpServer::closedPortUrl(stream)));
    } catch (const HttpException&) {
    }
    reportAppError(std::make_exception_ptr(std::runtime_error("boom")), AppErrorReport{});

    const QList<QJsonObject> events = sentEvents();
    ASSERT_EQ(events.size(), 1);
    expectNoSecret(collector.lastRequest().body);
    const QJsonArray crumbs = events.first()["breadcrumbs"]["values"].toArray();
    // Has to stop the test on a mismatch, because the loop uses the same index for a list of
    // exactly two expectations.
    ASSERT_EQ(crumbs.size(), 2) << "the report's own post is no breadcrumb";
    struct Expected {
        QStringList keys;
        QString level;
    };
    // In the order of the requests: the answered one carries a status code, the refused one a
    // reason in its place. Both count as warnings.
    const QList<Expected> expected = {{{"method", "status_code", "url"}, "warning"},
                                      {{"method", "reason", "url"}, "warning"}};
    for (qsizetype i = 0; i < crumbs.size(); ++i) {
        const QJsonObject crumb = crumbs.at(i).toObject();
        EXPECT_EQ(crumb["category"].toString(), "http");
        EXPECT_EQ(crumb["level"].toString(), expected.at(i).level);
        EXPECT_EQ(crumb["data"].toObject().keys(), expected.at(i).keys);
        EXPECT_EQ(crumb["data"]["url"].toString(), "http://[source-host]/\u2026/9001.ts");
        EXPECT_EQ(crumb["data"]["method"].toString(), "GET");
    }
    EXPECT_EQ(crumbs.at(0)["data"]["status_code"].toInt(), 403);
    EXPECT_EQ(crumbs.at(1)["data"]["reason"].toString(), "refused");
}

// Hands the event straight to the client, past reportAppError(), so the request data must be
// scrubbed on the client's own way out.
TEST_F(ErrorReportingTest, RequestHeadersLoseCredentialsBeforeSending)
{
    turnOn();
    CrashReportEvent event;
    event.message = "request to the account server failed";
    // Query, fragment and cookie are each given twice, within the address or headers and as
    // separate fields, so removing one copy is not enough.
    event.request = CrashReportRequest{"https://api.ostrel.app/v1/me?code=123#frag",
                                       "GET",
                                       {{"Authorization", "Bearer eyJhbGciOi.secret"},
                                        {"Cookie", "sid=1"},
                                        {"X-Api-Key", "k"},
                                        {"Accept", "application/json"},
                                        {"X-Forwarded-For", "203.0.113.9"}},
                                       {},
                                       "code=123",
                                       "frag",
                                       "sid=1"};
    ASSERT_FALSE(crashReportClient().captureEvent(event).isEmpty());

    const QList<QJsonObject> events = sentEvents();
    ASSERT_EQ(events.size(), 1);
    const QByteArray body = collector.lastRequest().body;
    expectNoSecret(body);
    // These two values are not among kSecrets, so expectNoSecret() doesn't cover them.
    EXPECT_FALSE(body.contains("sid=1"));
    EXPECT_FALSE(body.contains("203.0.113.9"));
    const QJsonObject request = events.first()["request"].toObject();
    EXPECT_EQ(request["url"].toString(), "https://api.ostrel.app/v1/me");
    // Headers travel as pairs of name and value. Three of the five are dropped whole, "Accept"
    // passes unchanged, and the forwarded address keeps its name but has its value masked.
    EXPECT_EQ(request["headers"].toArray(),
              QJsonArray({QJsonArray{"Accept", "application/json"}, QJsonArray{"X-Forwarded-For", "[ip]"}}));
    // The keys themselves must be absent, not just emptied.
    EXPECT_FALSE(request.contains("query_string"));
    EXPECT_FALSE(request.contains("cookies"));
}

TEST_F(ErrorReportingTest, NothingIsSentWhileReportingIsOff)
{
    // Options with an address, but reporting never switched on.
    reportAppError(std::make_exception_ptr(std::runtime_error("boom")), {.message = "before"});
    // The second way to report is tried too, as each could miss the check on its own.
    reportOperationFailure(std::make_exception_ptr(std::runtime_error("boom")), "secure_storage_read_session");
    expectNothingSent();

    // Switched on, then off again: the later reports are dropped, not queued.
    turnOn();
    test::waitFor(setCrashReportingEnabled(false));
    EXPECT_FALSE(crashReportingEnabled());
    reportAppError(std::make_exception_ptr(std::runtime_error("boom")), {.message = "after"});
    expectNothingSent();
    // Switching on again would let out anything that had been held back, so an empty list shows
    // that the report was dropped.
    test::waitFor(setCrashReportingEnabled(true));
    EXPECT_TRUE(sentEvents().isEmpty());

    // Without a reporting address it never starts.
    test::waitFor(setCrashReportingEnabled(false));
    // Changes a copy; the fixture's own options stay as they were.
    ErrorReportOptions noAddress = options;
    noAddress.enabled = false;
    noAddress.reportingAddress.clear();
    // Installed while reporting is off, so the next switch-on is the first to use them.
    setErrorReportOptions(noAddress);
    test::waitFor(setCrashReportingEnabled(true));
    EXPECT_FALSE(crashReportingEnabled());
    reportAppError(std::make_exception_ptr(std::runtime_error("boom")));
    expectNothingSent();
}

// The app has to run in both cases; consent decides only whether reporting runs beside it.
TEST_F(ErrorReportingTest, StartUpRunsTheAppWithReportingOnlyWithConsent)
{
    bool ran = false;
    const auto runApp = [&ran] {
        ran = true;
        return test::readyDone();
    };
    test::waitFor(startWithErrorReporting(false, options, runApp));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(crashReportingEnabled());

    // Reset, or the second check would pass on the first run's result.
    ran = false;
    test::waitFor(startWithErrorReporting(true, options, runApp));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(crashReportingEnabled());
    // No surface has been tagged in this test, so the scope starts with a placeholder value. The
    // version tag leaves out the build number, which appears only in the release.
    EXPECT_EQ(crashReportClient().scope().tags().value("surface"), "unknown");
    EXPECT_EQ(crashReportClient().scope().tags().value("app_version"), "1.4.0");
}

TEST_F(ErrorReportingTest, SwitchingOnTwiceStartsOnceAndASurfaceResolvedEarlierIsTagged)
{
    // Resolved while reporting was off: remembered, and tagged once reporting starts.
    test::waitFor(tagErrorReportSurface(AppSurface::tv));
    turnOn();
    EXPECT_EQ(crashReportClient().scope().tags().value("surface"), "tv");
    EXPECT_EQ(crashReportClient().scope().contexts().value("ostrel_surface").value("surface"), "tv");

    // A second start would set the run's scope again.
    crashReportClient().scope().setTag("surface", "marker");
    // If this started the client anew, the tag would go from "marker" back to "tv".
    test::waitFor(setCrashReportingEnabled(true));
    EXPECT_EQ(crashReportClient().scope().tags().value("surface"), "marker");

    test::waitFor(setCrashReportingEnabled(false));
    EXPECT_FALSE(crashReportClient().isEnabled());
    // Switching off empties the scope too, so no tag of this run carries over into the next.
    EXPECT_TRUE(crashReportClient().scope().tags().isEmpty());
}

TEST_F(ErrorReportingTest, ReportsWithoutMessageOrExtrasCarryNoHandledContext)
{
    turnOn();
    // The only extra is a source id, which is filtered out. With no message either, nothing is
    // left for the context, and it must be omitted rather than sent empty.
    reportOperationFailure(std::make_exception_ptr(std::runtime_error("read failed")), "secure_storage_read_session",
                           {{"source_id", "src_4f2a"}}, true);
    // There is no exception to pass here: the code word serves both as the error's value and as
    // the message.
    reportOperationIssue("EPG_GUIDE_TRUNCATED",
                         {{"guide_id", "g1"}, {"dropped_programs", 120}, {"max_programs", 500000}}, "epg_refresh");

    const QList<QJsonObject> events = sentEvents();
    // The indexes below count on events arriving in the order they were reported.
    ASSERT_EQ(events.size(), 2);
    const QJsonObject failure = events[0];
    EXPECT_EQ(failure["tags"]["operation"].toString(), "secure_storage_read_session");
    EXPECT_EQ(failure["tags"]["fatal"].toString(), "true");
    EXPECT_FALSE(failure["contexts"].toObject().contains("ostrel_handled_error"));
    EXPECT_FALSE(failure.contains("fingerprint"));

    const QJsonObject issue = events[1];
    EXPECT_EQ(issue["tags"]["operation"].toString(), "epg_refresh");
    // An issue that is not fatal has no such tag at all, instead of one that says "false".
    EXPECT_FALSE(issue["tags"].toObject().contains("fatal"));
    EXPECT_EQ(issue["exception"]["values"][0]["value"].toString(), "EPG_GUIDE_TRUNCATED");
    const QJsonObject handled = issue["contexts"]["ostrel_handled_error"].toObject();
    EXPECT_EQ(handled["message"].toString(), "EPG_GUIDE_TRUNCATED");
    // The count stays a number in the context; sent as text, toInt() would give 0.
    EXPECT_EQ(handled["dropped_programs"].toInt(), 120);
    EXPECT_EQ(handled["guide_id"].toString(), "g1");
}

// Five failures go in and two come out. Refused connections and unknown hosts are left out, but a
// timeout is still reported.
TEST_F(ErrorReportingTest, FailingStateHoldersAreReportedUnlessTheNetworkFailed)
{
    turnOn();
    const FailureObserver observer = errorReportingFailureObserver();
    // Our own words for a failed lookup, carried in the text of another failure.
    observer(
        {"homeFeed", std::make_exception_ptr(std::runtime_error(
                         ("feed failed: " + httpTransportErrorText(QNetworkReply::HostNotFoundError)).toStdString()))});
    // These two are recognised by the kind of the exception, the one above by its text alone.
    observer({"homeFeed", std::make_exception_ptr(HttpException(HttpErrorKind::refused, "connection refused"))});
    observer({"homeFeed", std::make_exception_ptr(HttpException(HttpErrorKind::hostNotFound, "host not found"))});
    observer({"titleAliases(movie:603)", std::make_exception_ptr(std::runtime_error("bad alias row"))});
    observer({"homeFeed", std::make_exception_ptr(HttpException(HttpErrorKind::timeout, "no answer in 15000 ms"))});

    const QList<QJsonObject> events = sentEvents();
    ASSERT_EQ(events.size(), 2);
    // The argument is cut from the name, so failures for all titles share one tag and one group,
    // and the title's id isn't sent.
    EXPECT_EQ(events[0]["tags"]["provider"].toString(), "titleAliases(\u2026)");
    EXPECT_EQ(events[0]["tags"]["error_origin"].toString(), kStateFailureOrigin);
    EXPECT_EQ(events[0]["fingerprint"].toArray(),
              QJsonArray({"{{ default }}", kStateFailureOrigin, "titleAliases(\u2026)"}));
    EXPECT_EQ(events[0]["contexts"]["ostrel_handled_error"]["message"].toString(), kStateFailureMessage);
    EXPECT_EQ(events[1]["tags"]["provider"].toString(), "homeFeed");

    EXPECT_EQ(shortStateSourceName("guide(src_1, 2)"), "guide(\u2026)");
    // Without a closing bracket the name is returned unchanged.
    EXPECT_EQ(shortStateSourceName("guide(open"), "guide(open");
}

TEST_F(ErrorReportingTest, DetachedFailuresReachTheCollectorThroughTheRunsReporter)
{
    turnOn();
    CrashReportingErrorReporter reporter;
    // The co_return after the throw is never reached but makes the lambda a coroutine. Without it
    // the exception would leave the call itself, before runDetached() had a task to watch. The
    // lambda captures nothing, so the task doesn't depend on the temporary closure.
    runDetached(reporter, "player_teardown", []() -> QCoro::Task<void> {
        throw std::runtime_error("teardown failed");
        co_return;
    }());
    const QList<QJsonObject> events = sentEvents();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0]["tags"]["operation"].toString(), "player_teardown");
    EXPECT_EQ(events[0]["exception"]["values"][0]["value"].toString(), "teardown failed");
}

TEST_F(ErrorReportingTest, StacksReachTheCollectorThroughTheRunsReporter)
{
    turnOn();
    CrashReportingErrorReporter reporter;
    // The frames are given by the caller, and must arrive in the same order.
    reportPlatformError(reporter, std::make_exception_ptr(std::runtime_error("escaped")), {"onKey", "dispatch"});
    QQmlError qml;
    qml.setDescription(QStringLiteral("TypeError: x is undefined"));
    reportFrameworkError(reporter, {qml});

    const QList<QJsonObject> events = sentEvents();
    ASSERT_EQ(events.size(), 2);
    // A missing level in the JSON reads as an empty value, so an event without a stack gives an
    // empty list rather than a crash.
    const auto framesOf = [](const QJsonObject& event) {
        QStringList frames;
        for (const QJsonValue& frame : event["exception"]["values"][0]["stacktrace"]["frames"].toArray())
            frames << frame["function"].toString();
        return frames;
    };
    EXPECT_EQ(framesOf(events[0]), QStringList({"onKey", "dispatch"}));
    EXPECT_EQ(events[0]["tags"]["fatal"].toString(), "true");
    // A QML error has no stack of its own: the one that reported it, starting at the reporter.
    const QStringList reporting = framesOf(events[1]);
    ASSERT_FALSE(reporting.isEmpty());
    // Compares only the start of the name, since the rest of a symbol can differ between builds.
    EXPECT_TRUE(reporting.first().startsWith("ostrel::reportFrameworkError")) << reporting.join('\n').toStdString();
}

namespace {

// Keeps the published settings in memory while the repository works on real preferences, so a test
// can compare what the app sees with what was stored.
class PreferencesSettingsState : public SettingsState {
public:
    explicit PreferencesSettingsState(Preferences& preferences)
        : m_repository(preferences, m_reporter)
    {
    }
    // Empty until the first publish(), so callers also meet the state before any settings were
    // loaded.
    std::optional<LocalSettings> current() const override { return published; }
    void publish(const LocalSettings& settings) override { published = settings; }
    SettingsRepository repository() const override { return m_repository; }
    bool isSignedIn() const override { return signedIn; }
    // No client even when signedIn is true, so the flag changes only what the code under test asks
    // about the session.
    std::shared_ptr<ProfileSettingsClient> profileSettingsClient() const override { return nullptr; }
    void refreshGuides() override { }

    std::optional<LocalSettings> published;
    bool signedIn = false;

private:
    // Declared before the repository, which is built with it; members are initialised in this
    // order.
    test::RecordingReporter m_reporter;
    SettingsRepository m_repository;
};

} // namespace

// Reporting needs both the setting and the accepted terms. The test meets the two conditions one
// at a time, then takes the setting back.
TEST_F(ErrorReportingTest, ReportingWaitsForTheLegalTermsAndFollowsTheSetting)
{
    // Declared in order of dependence: the state refers to the preferences, and they use a file in
    // this directory, so the directory goes last.
    TempDir dir;
    Preferences preferences(dir.file("prefs.json"));
    PreferencesSettingsState state(preferences);

    test::waitFor(setCrashReportsSetting(&state, true));
    ASSERT_TRUE(state.published);
    EXPECT_TRUE(state.published->crashReports);
    EXPECT_EQ(preferences.readBool(settings_keys::crashReports), true);
    EXPECT_FALSE(crashReportingEnabled());

    int recorded = 0;
    const auto recorder = [&recorded] {
        recorded += 1;
        return test::readyDone();
    };
    // The setting was already on, so accepting the terms is what starts reporting.
    test::waitFor(acceptLegalTerms(&state, recorder));
    EXPECT_TRUE(state.published->legalAccepted);
    EXPECT_TRUE(crashReportingEnabled());
    EXPECT_EQ(recorded, 0); // signed out: nothing to record with the account

    test::waitFor(setCrashReportsSetting(&state, false));
    EXPECT_FALSE(crashReportingEnabled());
    EXPECT_EQ(preferences.readBool(settings_keys::crashReports), false);

    state.signedIn = true;
    test::waitFor(acceptLegalTerms(&state, recorder));
    EXPECT_FALSE(crashReportingEnabled()); // the setting still says no
    // Counts both acceptances together: the first, signed out, added nothing.
    EXPECT_EQ(recorded, 1);
}
