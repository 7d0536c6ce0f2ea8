// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "analytics/usage_analytics.h"

#include "account/account_session.h"
#include "account/api_client.h"
#include "core/app_process_values.h"
#include "core/app_services.h"
#include "core/app_wide_state.h"
#include "core/run_detached.h"
#include "http/http_client.h"
#include "preferences/preferences.h"
#include "settings/community_invite.h"
#include "settings/settings_state.h"
#include "sources/source_usage.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QUrlQuery>

#include <cmath>

namespace ostrel {

namespace {

// The recent-device bucket of the signed-in account, asked once per account and run.
struct DeviceBuckets {
    // The account the answer belongs to; when another one is signed in, the list is asked for
    // again.
    QString accountId;
    // Set once the question has been answered or has failed, so that an empty bucket is not taken
    // for one still to be asked.
    bool known = false;
    std::optional<QString> bucket;
};

// Counts the distinct devices seen in the last 30 days. Errors pass through to dimensionsOf(),
// which catches them. The client is taken by value so that the coroutine keeps it alive while it
// waits.
QCoro::Task<std::optional<QString>> askDeviceBucket(std::shared_ptr<ApiClient> client, Micros now)
{
    QCoro::Task<QJsonObject> asking = client->getJson(QStringLiteral("/v1/sync/devices"), true);
    const QJsonObject answer = co_await std::move(asking);
    const Micros since = now - Micros(std::chrono::hours(24 * 30));
    // A set, so that a device listed twice counts once.
    QSet<QString> recent;
    for (const QJsonValue& value : answer.value(QStringLiteral("devices")).toArray()) {
        const QJsonObject device = value.toObject();
        const QString id = device.value(QStringLiteral("device_id")).toString().trimmed();
        const QDateTime seen =
            QDateTime::fromString(device.value(QStringLiteral("last_seen_at")).toString(), Qt::ISODateWithMs);
        // An entry with a blank id or an unreadable date is left out. The comparison is strict: a
        // device last seen exactly 30 days ago no longer counts. Milliseconds times 1000 gives the
        // microseconds that since is held in.
        if (!id.isEmpty() && seen.isValid() && Micros(seen.toMSecsSinceEpoch() * 1000) > since)
            recent.insert(id);
    }
    co_return recentDeviceBucket(int(recent.size()));
}

// Collects 1 (platform), 2 (app version) and 3 (guest, or the device bucket). The container is a
// bare pointer that does not keep anything alive, so lifeline has to be checked before it is used
// and again after a wait.
QCoro::Task<QMap<int, QString>> dimensionsOf(StateContainer* container, QPointer<QObject> lifeline,
                                             std::shared_ptr<DeviceBuckets> buckets)
{
    QMap<int, QString> dims;
    const std::optional<QString> version = currentAppVersion();
    if (!version || !lifeline)
        co_return dims;
    dims.insert(1, platformDisplayName(currentSurface(), currentPlatformName()));
    dims.insert(2, *version);
    // A copy taken before the wait, so the bucket is filed under the account it was asked for even
    // if the session changes meanwhile.
    const std::optional<AccountSession> session = container->read(accountSessionState);
    if (!session) {
        dims.insert(3, QStringLiteral("invité"));
        co_return dims;
    }
    // Offline, dimensions 1 and 2 go alone. buckets stays untouched, so the list is still asked
    // for once the session is online again.
    if (session->offline)
        co_return dims;
    if (!buckets->known || buckets->accountId != session->user.id) {
        const AppServices& services = container->services<AppServices>();
        std::optional<QString> bucket;
        try {
            QCoro::Task<std::optional<QString>> asking = askDeviceBucket(services.serverClient, services.clock.now());
            bucket = co_await std::move(asking);
        } catch (...) {
            // No bucket this run: the events go without it.
        }
        if (!lifeline)
            co_return dims;
        *buckets = DeviceBuckets{session->user.id, true, bucket};
    }
    if (buckets->bucket)
        dims.insert(3, *buckets->bucket);
    co_return dims;
}

// Read anew for each event, so a change in the settings takes effect at the next one. Whatever is
// unclear counts as a no: a container that is gone, settings without a value yet, or a read that
// throws.
bool consentGiven(StateContainer* container, QPointer<QObject> lifeline)
{
    if (!lifeline)
        return false;
    try {
        const std::optional<LocalSettings> settings = container->read(settingsState).dataValue();
        return settings && settings->legalAccepted && settings->audienceMeasurement;
    } catch (...) {
        return false;
    }
}

// Holds the shared pointer in the coroutine until the request is done, since trackEvent() works on
// the object and its tracker across waits. A null pointer, as when there is no endpoint, ends it
// quietly.
QCoro::Task<void> sendEvent(std::shared_ptr<UsageAnalytics> analytics, AnalyticsEvent event)
{
    if (!analytics)
        co_return;
    QCoro::Task<void> sending = analytics->trackEvent(std::move(event));
    co_await std::move(sending);
}

// Keeps the analytics alive through the wait in the same way as sendEvent().
QCoro::Task<void> sendPing(std::shared_ptr<UsageAnalytics> analytics)
{
    if (!analytics)
        co_return;
    QCoro::Task<void> sending = analytics->trackPing();
    co_await std::move(sending);
}

} // namespace

// QStringLiteral needs a string literal at compile time, so the build has to define the macro as a
// quoted string, even if an empty one.
QString builtInAnalyticsHost() { return QStringLiteral(OSTREL_ANALYTICS_HOST); }

std::optional<QUrl> analyticsEndpointFor(const QString& host)
{
    const QString trimmed = host.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QUrl url(trimmed.contains(QStringLiteral("://")) ? trimmed : QStringLiteral("https://") + trimmed);
    // Usage data goes out encrypted; plain HTTP only to this machine.
    const bool loopback = url.host() == QStringLiteral("127.0.0.1") || url.host() == QStringLiteral("localhost");
    if (!url.isValid() || url.host().isEmpty() ||
        !(url.scheme() == QStringLiteral("https") || (url.scheme() == QStringLiteral("http") && loopback)))
        return std::nullopt;
    // Replaces any path that came with the host. The query is set later, for each request.
    url.setPath(QStringLiteral("/matomo.php"));
    return url;
}

std::optional<QString> recentDeviceBucket(int devices)
{
    if (devices <= 0)
        return std::nullopt;
    if (devices >= 3)
        return QStringLiteral("3+");
    return QString::number(devices);
}

UsageTracker::UsageTracker(Config config)
    : m_config(std::move(config))
{
}

// Does its waiting for dimensions and visitor id first, then builds the query in one go. The
// tracker must outlive the task, because m_config is read after each wait. An error from any of
// the steps ends in the catch, so awaiting this does not throw.
QCoro::Task<void> UsageTracker::sendTrackerRequest(AnalyticsParams params)
{
    try {
        QMap<int, QString> dims;
        if (m_config.dimensions) {
            QCoro::Task<QMap<int, QString>> reading = m_config.dimensions();
            dims = co_await std::move(reading);
        }
        std::optional<QString> id;
        if (m_config.visitorId) {
            QCoro::Task<QString> reading = m_config.visitorId->ensureAnalyticsVisitorId();
            id = co_await std::move(reading);
        }
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("idsite"), QString::number(siteId));
        query.addQueryItem(QStringLiteral("rec"), QStringLiteral("1"));
        query.addQueryItem(QStringLiteral("apiv"), QStringLiteral("1"));
        // The caller's order is kept, directly after the three fixed items.
        for (const auto& [name, value] : std::as_const(params))
            query.addQueryItem(name, value);
        if (id && !id->isEmpty())
            query.addQueryItem(QStringLiteral("_id"), *id);
        // QMap runs through its keys in ascending order, so dimension1 comes before dimension2
        // however they were inserted. Empty values are not sent.
        for (auto it = dims.constBegin(); it != dims.constEnd(); ++it)
            if (!it.value().isEmpty())
                query.addQueryItem(QStringLiteral("dimension") + QString::number(it.key()), it.value());
        // The microsecond count varies the URL, so that a cache does not answer a repeated GET in
        // place of the server.
        query.addQueryItem(QStringLiteral("rand"), QString::number(m_config.clock->now().count()));
        if (const std::optional<QString> agent = m_config.userAgent ? m_config.userAgent() : std::nullopt)
            query.addQueryItem(QStringLiteral("ua"), *agent);
        QUrl url = m_config.endpoint;
        url.setQuery(query);
        HttpRequest request = HttpRequest::get(url);
        request.deadline = std::chrono::duration_cast<std::chrono::milliseconds>(requestTimeout);
        QCoro::Task<HttpResponse> sending = m_config.http->send(std::move(request));
        // Only completion matters here: the response is dropped, and its status is not looked at.
        co_await std::move(sending);
    } catch (...) {
        // Measurement never gets in the way of what the user does.
    }
}

UsageAnalytics::UsageAnalytics(std::unique_ptr<UsageTracker> tracker, std::function<bool()> consent)
    : m_tracker(std::move(tracker))
    , m_consent(std::move(consent))
{
}

QCoro::Task<void> UsageAnalytics::trackEvent(AnalyticsEvent event)
{
    // Checked before the tracker is called, so without consent no visitor id is made and no device
    // list is asked for.
    if (!m_tracker || !allowed())
        co_return;
    AnalyticsParams params{{QStringLiteral("e_c"), event.category}, {QStringLiteral("e_a"), event.action}};
    if (event.name)
        params.append({QStringLiteral("e_n"), *event.name});
    // The value goes out as a whole number, halves rounded away from zero: 2.0 becomes "2" and 2.5
    // becomes "3".
    if (event.value)
        params.append({QStringLiteral("e_v"), QString::number(qint64(std::llround(*event.value)))});
    QCoro::Task<void> sending = m_tracker->sendTrackerRequest(std::move(params));
    co_await std::move(sending);
}

QCoro::Task<void> UsageAnalytics::trackPing()
{
    if (!m_tracker || !allowed())
        co_return;
    // A ping has no category or action; this one item takes their place.
    QCoro::Task<void> sending = m_tracker->sendTrackerRequest({{QStringLiteral("ping"), QStringLiteral("1")}});
    co_await std::move(sending);
}

QCoro::Task<void> trackFirstPlay(std::shared_ptr<UsageAnalytics> analytics, Preferences* preferences,
                                 std::optional<QString> userId, QString label)
{
    if (!analytics)
        co_return;
    // An empty user id counts as signed out, so it shares the guest's marker.
    const bool guest = !userId || userId->isEmpty();
    const QString marker = QStringLiteral("ostrel_first_play_") + (guest ? QStringLiteral("guest") : *userId);
    try {
        if (preferences->readBool(marker).value_or(false))
            co_return;
        // Stored before the request is sent, so a second playback that starts during the wait
        // already finds it. The event is thus tried once, and a lost request is not repeated.
        preferences->setBool(marker, true);
    } catch (...) {
        // When the marker cannot be read or stored nothing is sent, since each later playback
        // could otherwise report a first play again.
        co_return;
    }
    // A guest's "m3u" becomes "m3u:guest", and an empty label "unknown:guest".
    QString name = label.isEmpty() ? QStringLiteral("unknown") : label;
    if (guest)
        name += QStringLiteral(":guest");
    // The account's creation day is not known here, so no day count goes with it.
    QCoro::Task<void> sending =
        analytics->trackEvent(AnalyticsEvent{QStringLiteral("activation"), QStringLiteral("first_play"), name, {}});
    co_await std::move(sending);
}

// Returns null when there is no endpoint or the container has no AppServices; callers have to
// expect that. The functions handed to the tracker carry the container together with its lifeline,
// because they may be called after it is gone.
std::shared_ptr<UsageAnalytics> buildUsageAnalytics(Ref& ref)
{
    const std::optional<QUrl> endpoint = ref.watch(analyticsEndpoint);
    StateContainer* container = &ref.container();
    if (!endpoint || !container->allServices().has<AppServices>())
        return nullptr;
    AppServices& services = appServicesOf(ref);
    QPointer<QObject> lifeline = container->lifeline();
    // Shared by all calls of the dimensions function, so the device answer lasts as long as this
    // analytics object.
    auto buckets = std::make_shared<DeviceBuckets>();
    UsageTracker::Config config;
    config.http = services.http;
    config.endpoint = *endpoint;
    config.clock = &services.clock;
    config.userAgent = [] { return currentUserAgent(); };
    config.dimensions = [container, lifeline, buckets] { return dimensionsOf(container, lifeline, buckets); };
    config.visitorId = ref.watch(analyticsVisitorIdStoreHolder);
    return std::make_shared<UsageAnalytics>(std::make_unique<UsageTracker>(std::move(config)),
                                            [container, lifeline] { return consentGiven(container, lifeline); });
}

std::shared_ptr<void> installUsageAnalytics(StateContainer& container)
{
    StateContainer* c = &container;
    QPointer<QObject> lifeline = container.lifeline();
    AppErrorReporter* reporter = &container.services<AppServices>().reporter;
    // Looked up for each event and not kept, so the sinks follow the current analytics object.
    // Once the container is gone this gives null, and the senders return without doing anything.
    const auto analytics = [c, lifeline]() -> std::shared_ptr<UsageAnalytics> {
        return lifeline ? c->read(usageAnalyticsSource) : nullptr;
    };
    PlaybackUsage usage;
    // sendEvent() takes the event by value, so the caller's reference need not last until the
    // request is sent.
    usage.trackUsage = [analytics, reporter](const AnalyticsEvent& event) {
        runDetached(*reporter, QStringLiteral("analytics_event"), sendEvent(analytics(), event));
    };
    usage.trackFirstPlay = [analytics, reporter, c, lifeline](const QString& label) {
        // Needed here on top of the check in analytics(), because this function reads the session
        // and the preferences from the container itself.
        if (!lifeline)
            return;
        const std::optional<AccountSession> session = c->read(accountSessionState);
        runDetached(*reporter, QStringLiteral("analytics_first_play"),
                    trackFirstPlay(analytics(), &c->services<AppServices>().preferences,
                                   session ? std::optional<QString>(session->user.id) : std::nullopt, label));
    };
    usage.activityPing = [analytics, reporter] {
        runDetached(*reporter, QStringLiteral("analytics_ping"), sendPing(analytics()));
    };
    container.notifier(playbackUsageSink).setState(std::move(usage));
    container.notifier(discordOpenedSink).setState(DiscordOpenedSink([analytics, reporter] {
        runDetached(*reporter, QStringLiteral("analytics_event"),
                    sendEvent(analytics(), AnalyticsEvent{QStringLiteral("community"), QStringLiteral("discord_opened"),
                                                          QStringLiteral("about"), std::nullopt}));
    }));
    container.notifier(sourceUsageSink).setState([analytics, reporter](const SourceUsageEvent& event) {
        runDetached(
            *reporter, QStringLiteral("analytics_event"),
            sendEvent(analytics(), AnalyticsEvent{QStringLiteral("source"), event.action, event.name, event.value}));
    });
    // Measurement turned off: the visitor id goes, and a new one is made if it is turned on again.
    Preferences* preferences = &container.services<AppServices>().preferences;
    auto following = std::make_shared<Subscription>(container.listen(
        settingsState,
        [preferences](const AsyncValue<LocalSettings>& settings) {
            // Settings without a value are not a refusal. Forgetting the id at that point would
            // give a user who allows measurement a new one.
            const std::optional<LocalSettings> value = settings.dataValue();
            if (!value || value->audienceMeasurement)
                return;
            // Both keys go together, as the creation time belongs to the id. A failure here stays
            // out of the settings listener's caller.
            try {
                preferences->remove(AnalyticsVisitorIdStore::kIdKey);
                preferences->remove(AnalyticsVisitorIdStore::kCreatedAtKey);
            } catch (...) {
            }
        },
        true));
    // As a shared_ptr<void> it hides the type but still destroys the Subscription properly when
    // the last holder lets go.
    return following;
}

} // namespace ostrel
