// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/api_client.h"
#include "clock/clock.h"
#include "state/state_container.h"
#include "sync/playback_session_state.h"
#include "sync/sync_enums.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

// --- Usage events -------------------------------------------------------------------------

struct AnalyticsEvent {
    QString category;
    QString action;
    std::optional<QString> name;
    std::optional<double> value;

    friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

// Where playback's usage events go: the shell's audience measurement sets it at start-up;
// without it (measurement not set up) events are dropped.
struct PlaybackUsage {
    std::function<void(const AnalyticsEvent&)> trackUsage;
    // The once-per-account activation event of the first playback, with the source kind.
    std::function<void(const QString& sourceKind)> trackFirstPlay;
    // The usage tracker's activity ping.
    std::function<void()> activityPing;
};
inline const ValueHolder<PlaybackUsage> playbackUsageSink{"playbackUsageSink", PlaybackUsage{}};
inline const ComputedHolder<PlaybackUsage> playbackUsageSource{"playbackUsage",
                                                               [](Ref& ref) { return ref.watch(playbackUsageSink); }};

// --- Watch-time tracking ------------------------------------------------------------------

// Follows one viewing across switches of stream or episode. Each tracked item carries a
// one-time callback that runs when its playback first plays; the callback learns whether an
// earlier item of the same tracking already played. With timing given it also counts the time
// played in the foreground (at most 4 h per tracking): it is reported as a "stop" once it
// reaches a minute, when the tracking ends or the app leaves the foreground, and while it
// plays an activity ping goes out every 5 minutes.
class WatchTimeTracker {
public:
    using FirstPlay = std::function<void(bool earlierItemPlayed)>;
    struct Timing {
        Clock* clock = nullptr;
        Scheduler* scheduler = nullptr;
        std::function<void(const QString& title, int minutes)> reportStop;
        std::function<void()> ping;
    };
    static constexpr Micros pingInterval = std::chrono::minutes(5);
    static constexpr Micros cap = std::chrono::hours(4);

    WatchTimeTracker() = default;
    WatchTimeTracker(const WatchTimeTracker&) = delete;
    WatchTimeTracker& operator=(const WatchTimeTracker&) = delete;
    ~WatchTimeTracker() { cancelTimers(); }

    void setTiming(Timing timing) { m_timing = std::move(timing); }

    // A new tracking; one still open is ended (and reported) first.
    void start(QString label, QString itemKey, FirstPlay onFirstPlay);
    // A switch: the running tracking goes on, with the new item when the key differs; a new
    // tracking when none runs. `restart` (a live zap) starts the 4 h cap again.
    void continueWith(QString label, QString itemKey, FirstPlay onFirstPlay, bool restart = false);
    // The player: the current item plays.
    void markPlaying();
    // The player's playing state and the app's foreground, as they change.
    void setPlaying(bool playing);
    void setForeground(bool foreground);
    // Stops counting without reporting (a switch under way).
    void pause();
    // Reports the time counted and closes the tracking.
    void end();

    bool isTracking() const { return m_tracking; }
    bool isPaused() const { return m_paused; }
    bool isPlaying() const { return m_playing; }
    const QString& label() const { return m_label; }
    const QString& itemKey() const { return m_itemKey; }
    Micros totalPlayed() const { return m_total; }

private:
    Micros now() const { return m_timing.clock ? m_timing.clock->now() : Micros(0); }
    void accumulate();
    void report();
    void startTimers();
    void cancelTimers();
    void armPing();

    Timing m_timing;
    bool m_tracking = false;
    bool m_paused = false;
    bool m_anyItemPlayed = false;
    bool m_playing = false;
    bool m_foreground = true;
    bool m_capReached = false;
    QString m_label;
    QString m_reportedTitle;
    QString m_itemKey;
    FirstPlay m_pending;
    Micros m_sinceReport{0};
    Micros m_total{0};
    std::optional<Micros> m_playingSince;
    Micros m_lastPing{0};
    TimerHandle m_pingTimer;
    TimerHandle m_capTimer;
};

// --- Leases -------------------------------------------------------------------------------

struct PlaybackLease {
    QString leaseId; // empty when the answer had no "lease_id"

    friend bool operator==(const PlaybackLease&, const PlaybackLease&) = default;
};
using PlaybackLeases = QMap<PlaybackLeaseKind, PlaybackLease>;

// "lease_id" of a start answer; the other members are not kept.
PlaybackLease parsePlaybackLease(const QJsonObject& answer);

// A lease id for a heartbeat or a stop: blank ids throw EmptyValueError("lease id is empty").
struct LeaseHeartbeatRequest {
    explicit LeaseHeartbeatRequest(const QString& leaseId);
    QString leaseId;
};

// POST /v1/playback/lease/start {"playback_kind", "source_id" when the trimmed id is not
// empty}. A "PLAYBACK_CONFLICT" answer throws PlaybackConflictError with the holder's device
// and profile; every other failure passes unchanged.
QCoro::Task<PlaybackLease> startPlaybackLease(std::shared_ptr<ApiClient> client, PlaybackLeaseKind kind,
                                              std::optional<QString> sourceId);
QCoro::Task<void> postLeaseHeartbeat(std::shared_ptr<ApiClient> client, LeaseHeartbeatRequest request);
// Blank ids throw like a heartbeat's.
QCoro::Task<void> stopPlaybackLease(std::shared_ptr<ApiClient> client, QString leaseId);

// The app's leases, the heartbeat's failure flag and the watch-time tracker of playback.
class PlaybackLeaseHolder : public Notifier<PlaybackLeases> {
public:
    bool heartbeatFailureReported = false;
    WatchTimeTracker tracker;
    // Counts lease starts and releases: a start that answers after a newer start or a release
    // began is no longer wanted.
    quint64 generation = 0;

protected:
    PlaybackLeases build(Ref& ref) override;
};
inline const NotifierHolder<PlaybackLeaseHolder> playbackLeaseHolder{"playbackLeases"};

// The source each lease kind plays is kept in activePlaybackSourceMap (sync/playback_session_state.h),
// under the kind's wire text.

// How long a lease start may take before playback goes on without one.
inline const ValueHolder<Millis> playbackLeaseTimeout{"playbackLeaseTimeout", Millis(8000)};

// --- Playback session ---------------------------------------------------------------------

struct PlaybackSessionStart {
    QString playbackKind; // "live", "movie", "episode" or "vod"
    std::optional<QString> sourceId;
    std::optional<QString> watchItemKey;
    bool isSwitch = false;
    std::optional<QString> origin; // such as "home_local"
};

// Before playback: releases a lease still held, takes a new one when an account is signed in
// (online, or offline as restored at start-up) and a profile selected, then records the source
// and hands the playback to the watch-time tracker. A server that is away or slower than the
// lease time-out lets playback go on without a lease and marks the session offline; a
// conflict (PlaybackConflictError) and other failures propagate, and playback must not start.
QCoro::Task<void> beginPlaybackSession(StateContainer* container, PlaybackSessionStart start);

// The player's heartbeat, every 10 s while it is open.
QCoro::Task<void> sendLeaseHeartbeat(StateContainer* container);

// The end of a playback's lease: removes the active source, stops the held lease (a server
// that is away marks the session offline; other failures propagate) and forgets it in every
// case.
QCoro::Task<void> endPlaybackLease(StateContainer* container);

// The account went: the watch-time tracking ends (its time reported), the leases are forgotten
// without telling the server, whose session is gone, and no source plays any more.
void clearPlaybackSessions(StateContainer& container);

void setActivePlaybackSource(StateContainer& container, const std::optional<QString>& sourceId);
void clearActivePlaybackSource(StateContainer& container);

// "xtream", "m3u" or "stremio" for a source of the loaded list; none otherwise.
std::optional<QString> sourceKindForId(StateContainer& container, const std::optional<QString>& sourceId);

// ("playback", "fail", "bootstrap:<code>"): "PLAYBACK_CONFLICT", a server error's code, else
// "UNKNOWN".
void reportPlaybackBootstrapFailure(StateContainer& container, const std::exception_ptr& error);
void reportPlaybackEvent(StateContainer& container, const QString& action, const QString& name);

} // namespace ostrel
