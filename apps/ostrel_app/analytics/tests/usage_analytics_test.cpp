// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Usage events against a fake analytics server on 127.0.0.1: what consent lets through, the
// tracking form's parameters in their order, and the visitor id's lifetime on a fake clock.
#include "analytics/usage_analytics.h"

#include "core/app_process_values.h"
#include "core/app_wide_state.h"
#include "settings/community_invite.h"
#include "settings/settings_state.h"
#include "sources/source_usage.h"

#include "shell/tests/sessions_test_support.h"
#include "support/fake_http_server.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

using Items = QList<std::pair<QString, QString>>;

// The query items of a tracking request in the order they were sent; "rand" only checked to
// be a whole number.
Items itemsOf(const RecordedRequest& request)
{
    Items items;
    // section('?', 1) keeps everything after the first question mark. The result is a list, not a
    // map, so the order and a name sent twice both stay visible.
    for (const auto& [name, value] :
         QUrlQuery(QString::fromUtf8(request.target).section('?', 1)).queryItems(QUrl::FullyDecoded))
        items.append({name, name == QStringLiteral("rand") ? QString("<n>") : QString(value)});
    return items;
}

// An app container whose analytics endpoint is overridden to the local server. The member order
// matters: stats comes before run because run's initializer needs stats.url(), and installed comes
// last, so it is released while the container is still there.
class AnalyticsRun {
public:
    AnalyticsRun()
        : run({analyticsEndpoint.overrideWithValue(analyticsEndpointFor(stats.url("/").toString()))})
    {
        // The path has to be the one that analyticsEndpointFor() sets. An empty 204 is enough,
        // since the tracker does not look at the response.
        stats.route("GET", QStringLiteral("/matomo.php"), FakeResponse::text("", 204));
        // dimensionsOf() reads these values when an event is sent: they become dimension1 "Linux"
        // and dimension2 "1.4.0", the latter without the build number. With no app version it
        // would send no dimensions at all.
        setCurrentPlatformName(QStringLiteral("linux"));
        setCurrentSurface(AppSurface::desktop);
        setCurrentAppVersion(QStringLiteral("1.4.0"));
        setCurrentVersionAndBuild(QStringLiteral("1.4.0+12"));
        buildUserAgent();
        installed = installUsageAnalytics(*run.container);
    }

    // Publishing does two things: it changes what consentGiven() reads for the next event, and it
    // reaches the listener of installUsageAnalytics(), so measurement = false also removes the
    // stored visitor id.
    void allow(bool legal, bool measurement)
    {
        LocalSettings settings;
        settings.legalAccepted = legal;
        settings.audienceMeasurement = measurement;
        run.container->notifier(settingsState).publish(settings);
    }
    // One usage event at a time, so that the requests arrive in the order of the events.
    bool sendsOne(const std::function<void()>& fire)
    {
        // Counted before firing, because the request arrives some time after fire() returns.
        const int before = stats.requestCount();
        fire();
        return waitUntil([&] { return stats.requestCount() == before + 1; });
    }

    FakeHttpServer stats;
    SessionsRun run;
    std::shared_ptr<void> installed;
};

// The steps build on each other: settings, stored visitor id and first-play markers carry over
// from one to the next, so moving a step changes what the later ones see.
TEST(UsageAnalytics, EventsGoOutInTheTrackingFormOnlyWithConsent)
{
    AnalyticsRun a;
    // One copy serves the whole test, because its functions look up the analytics and the consent
    // on each call and so follow the settings published later.
    const PlaybackUsage usage = a.run.container->read(playbackUsageSource);
    ASSERT_TRUE(usage.trackUsage && usage.activityPing && usage.trackFirstPlay);
    // trackFirstPlay is not among these: one call would set the guest's marker, and the first play
    // expected further down would then send nothing.
    const auto fireAll = [&] {
        usage.trackUsage(AnalyticsEvent{"playback", "stop", QStringLiteral("xtream:live"), 2.0});
        usage.activityPing();
        sendSourceUsage(*a.run.container, SourceUsageEvent{"add_ok", QStringLiteral("m3u"), {}});
    };

    // Terms not accepted, or measurement off: nothing leaves (the check is made before any wait).
    a.allow(false, true);
    fireAll();
    // Planted by hand so that the next allow() has an id to forget; the refused events never
    // reached the tracker, which is what would have made one.
    a.run.preferences.setText(AnalyticsVisitorIdStore::kIdKey, QStringLiteral("0123456789abcdef"));
    a.allow(true, false);
    fireAll();
    EXPECT_EQ(a.stats.requestCount(), 0);
    EXPECT_FALSE(a.run.preferences.readText(AnalyticsVisitorIdStore::kIdKey)) << "turning it off forgets the id";

    // Allowed, signed out: the guest's dimension and first play.
    a.allow(true, true);
    ASSERT_TRUE(a.sendsOne([&] {
        usage.trackUsage(AnalyticsEvent{"playback", "stop", QStringLiteral("m3u:live"), 2});
    }));
    // The request just sent made this id and stored it, so the stored value must equal the _id
    // item compared below.
    const QString id = a.run.preferences.readText(AnalyticsVisitorIdStore::kIdKey).value_or(QString());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(id).hasMatch()) << id.toStdString();
    const QString agent = currentUserAgent().value_or(QString());
    // The order is that of sendTrackerRequest(): the three fixed items, the event's own, the
    // visitor id, the dimensions by number, then rand and ua.
    EXPECT_EQ(itemsOf(a.stats.requests().last()), (Items{{"idsite", "1"},
                                                         {"rec", "1"},
                                                         {"apiv", "1"},
                                                         {"e_c", "playback"},
                                                         {"e_a", "stop"},
                                                         {"e_n", "m3u:live"},
                                                         {"e_v", "2"},
                                                         {"_id", id},
                                                         {"dimension1", "Linux"},
                                                         {"dimension2", "1.4.0"},
                                                         {"dimension3", QStringLiteral("invité")},
                                                         {"rand", "<n>"},
                                                         {"ua", agent}}));
    // toLongLong() gives 0 for text that is not a number, so this checks both the form and the
    // sign of the value that itemsOf() masks.
    EXPECT_TRUE(a.stats.requests().last().query.queryItemValue("rand").toLongLong() > 0);
    ASSERT_TRUE(a.sendsOne([&] { usage.activityPing(); }));
    EXPECT_EQ(itemsOf(a.stats.requests().last()).mid(0, 4),
              (Items{{"idsite", "1"}, {"rec", "1"}, {"apiv", "1"}, {"ping", "1"}}));
    ASSERT_TRUE(a.sendsOne([&] { usage.trackFirstPlay(QStringLiteral("m3u")); }));
    // mid(3, 3) skips idsite, rec and apiv, which start each request.
    EXPECT_EQ(itemsOf(a.stats.requests().last()).mid(3, 3),
              (Items{{"e_c", "activation"}, {"e_a", "first_play"}, {"e_n", "m3u:guest"}}));
    ASSERT_TRUE(a.sendsOne([&] {
        sendSourceUsage(*a.run.container, SourceUsageEvent{"add_result_viewed", QStringLiteral("m3u:success"), 42});
    }));
    EXPECT_EQ(itemsOf(a.stats.requests().last()).mid(3, 4),
              (Items{{"e_c", "source"}, {"e_a", "add_result_viewed"}, {"e_n", "m3u:success"}, {"e_v", "42"}}));
    // The About page's community row.
    ASSERT_TRUE(a.sendsOne([&] { reportDiscordOpened(*a.run.container); }));
    // This event has no value, so no e_v is sent and the fourth item is already _id, still the one
    // from the first request.
    EXPECT_EQ(itemsOf(a.stats.requests().last()).mid(3, 4),
              (Items{{"e_c", "community"}, {"e_a", "discord_opened"}, {"e_n", "about"}, {"_id", id}}));

    // Signed in: the account's recent devices (seen within 30 days) make dimension 3, and the
    // first play of the account is told once.
    const auto seen = [&](int daysAgo) {
        // The clock counts microseconds: dividing by 1000 gives milliseconds, and a day is
        // 86,400,000 of those.
        return QDateTime::fromMSecsSinceEpoch(a.run.clock.now().count() / 1000 - qint64(daysAgo) * 86'400'000, Qt::UTC)
            .toString(Qt::ISODateWithMs);
    };
    // With a 30-day limit, "a" (1 day) and "b" (29 days) count, the second "a" is a duplicate and
    // "c" (31 days) is too old. That leaves 2 distinct devices, hence dimension3 "2" below.
    a.run.server.http().route("GET", QStringLiteral("/v1/sync/devices"),
                              FakeResponse::json(QStringLiteral(R"({"devices":[{"device_id":"a","last_seen_at":"%1"},)"
                                                                R"({"device_id":"b","last_seen_at":"%2"},)"
                                                                R"({"device_id":"a","last_seen_at":"%2"},)"
                                                                R"({"device_id":"c","last_seen_at":"%3"}]})")
                                                     .arg(seen(1), seen(29), seen(31))
                                                     .toUtf8()));
    // The devices route has to be in place by now: the list is asked for with the first event
    // after sign-in, and even a failed answer is kept for that account.
    a.run.signInWithProfile();
    // The marker is kept per account, so the guest's first play earlier does not hold this one
    // back.
    ASSERT_TRUE(a.sendsOne([&] { usage.trackFirstPlay(QStringLiteral("xtream")); }));
    const Items signedIn = itemsOf(a.stats.requests().last());
    EXPECT_EQ(signedIn.mid(3, 3), (Items{{"e_c", "activation"}, {"e_a", "first_play"}, {"e_n", "xtream"}}));
    EXPECT_TRUE(signedIn.contains(std::pair<QString, QString>("dimension3", "2")));
    const int count = a.stats.requestCount();
    // This call finds the marker and sends nothing. A request that never comes cannot be waited
    // for, so the ping after it gives sendsOne() something to see.
    usage.trackFirstPlay(QStringLiteral("xtream"));
    ASSERT_TRUE(a.sendsOne([&] { usage.activityPing(); }));
    EXPECT_EQ(a.stats.requestCount(), count + 1) << "the account's first play goes once";
}

// Uses a bare tracker without consent, dimensions or user agent, so that only the id store and the
// clock decide the outcome.
TEST(UsageAnalytics, TheVisitorIdIsKeptUntilItIs395DaysOld)
{
    FakeHttpServer stats;
    stats.route("GET", QStringLiteral("/matomo.php"), FakeResponse::text("", 204));
    SessionsRun run;
    // Store and tracker share run.clock, so advancing it ages the id.
    auto ids = std::make_shared<AnalyticsVisitorIdStore>(run.preferences, run.clock);
    UsageTracker::Config config;
    config.http = run.http;
    config.endpoint = *analyticsEndpointFor(stats.url("/").toString());
    config.clock = &run.clock;
    config.visitorId = ids;
    UsageTracker tracker(std::move(config));
    const auto sentId = [&] {
        const int before = stats.requestCount();
        tracker.sendTrackerRequest({{QStringLiteral("ping"), QStringLiteral("1")}});
        waitUntil([&] { return stats.requestCount() == before + 1; });
        // Read from the request and not from the store, so the test sees what was really sent.
        return stats.requests().last().query.queryItemValue(QStringLiteral("_id"));
    };
    constexpr Micros day = std::chrono::hours(24);

    const QString first = sentId();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(first).hasMatch());
    // At 394 days the id is still kept; the next step brings it to exactly 395 days, which already
    // renews it.
    run.clock.advance(day * 394);
    EXPECT_EQ(sentId(), first);
    run.clock.advance(day);
    const QString renewed = sentId();
    EXPECT_NE(renewed, first);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(renewed).hasMatch());
    // The creation time is rewritten along with the id, so that the age counts from the renewal.
    EXPECT_EQ(run.preferences.readText(AnalyticsVisitorIdStore::kCreatedAtKey),
              QDateTime::fromMSecsSinceEpoch(run.clock.now().count() / 1000, Qt::UTC).toString(Qt::ISODateWithMs));
    // The new id is one day old here. Had the old creation time stayed, it would count as 396 days
    // and the id would change again.
    run.clock.advance(day);
    EXPECT_EQ(sentId(), renewed);
}

// Without an endpoint buildUsageAnalytics() returns null, and the senders then do nothing. The
// plain HTTP address of the fake server passes in the other tests only because its host is
// loopback.
TEST(UsageAnalytics, NoHostNoEvents)
{
    EXPECT_FALSE(analyticsEndpointFor(QString()));
    EXPECT_FALSE(analyticsEndpointFor(QStringLiteral("http://stats.example.org"))) << "plain HTTP leaves the machine";
    EXPECT_EQ(analyticsEndpointFor(QStringLiteral("stats.example.org"))->toString(),
              QStringLiteral("https://stats.example.org/matomo.php"));
}

} // namespace
