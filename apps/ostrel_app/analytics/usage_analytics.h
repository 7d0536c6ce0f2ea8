// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Usage events for audience measurement, sent in the tracking form (GET requests with query
// parameters) only while the user allows it and has accepted the legal terms.

#include "clock/clock.h"
#include "core/core_enums.h"
#include "playback/playback_leases.h"
#include "state/state_container.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace ostrel {

class AnalyticsVisitorIdStore;
class HttpClient;
class Preferences;

// The analytics host of this build (OSTREL_ANALYTICS_HOST; empty unless the build sets one).
QString builtInAnalyticsHost();
// "https://<host>/matomo.php"; none without a host. A loopback host may be given with "http://".
std::optional<QUrl> analyticsEndpointFor(const QString& host);

// "1", "2", "3+"; none for 0 or less.
std::optional<QString> recentDeviceBucket(int devices);

using AnalyticsParams = QList<std::pair<QString, QString>>;

// Sends one tracking request; never fails its caller.
class UsageTracker {
public:
    struct Config {
        std::shared_ptr<HttpClient> http;
        QUrl endpoint;
        Clock* clock = &Clock::system();
        std::function<std::optional<QString>()> userAgent;
        // Dimension number -> value; empty while the app's version is unknown.
        std::function<QCoro::Task<QMap<int, QString>>()> dimensions;
        std::shared_ptr<AnalyticsVisitorIdStore> visitorId;
    };
    static constexpr std::chrono::seconds requestTimeout{5};
    static constexpr int siteId = 1;

    explicit UsageTracker(Config config);

    QCoro::Task<void> sendTrackerRequest(AnalyticsParams params);

private:
    Config m_config;
};

// The tracker behind the user's consent.
class UsageAnalytics {
public:
    UsageAnalytics(std::unique_ptr<UsageTracker> tracker, std::function<bool()> consent);

    bool allowed() const { return m_consent && m_consent(); }
    QCoro::Task<void> trackEvent(AnalyticsEvent event);
    QCoro::Task<void> trackPing();

private:
    std::unique_ptr<UsageTracker> m_tracker;
    std::function<bool()> m_consent;
};

// The once-per-account ("ostrel_first_play_<user id>", or "..._guest" signed out) activation
// event of the first playback: ("activation", "first_play", label, with ":guest" for guests).
QCoro::Task<void> trackFirstPlay(std::shared_ptr<UsageAnalytics> analytics, Preferences* preferences,
                                 std::optional<QString> userId, QString label);

// The app's analytics, over the run's services and state: consent from the settings, the
// dimensions from the surface, the version and the account. None when the build has no host.
inline const ValueHolder<std::optional<QUrl>> analyticsEndpoint{"analyticsEndpoint",
                                                                analyticsEndpointFor(builtInAnalyticsHost())};
std::shared_ptr<UsageAnalytics> buildUsageAnalytics(Ref& ref);
inline const ComputedHolder<std::shared_ptr<UsageAnalytics>> usageAnalyticsSource{"usageAnalytics",
                                                                                  buildUsageAnalytics};

// Points the playback and source screens' usage events at the app's analytics, and forgets the
// visitor id whenever the user turns audience measurement off. Keep the answer alive.
std::shared_ptr<void> installUsageAnalytics(StateContainer& container);

} // namespace ostrel
