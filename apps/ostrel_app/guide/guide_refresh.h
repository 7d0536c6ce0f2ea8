// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Keeps each guide's stored snapshot fresh: decides when a guide is due, runs one refresh at a
// time (a second request for the same guide joins the pending one), blocks guides the server
// refuses for good until a forced request, and publishes which guides refresh and how each
// failed last.

#include "clock/clock.h"
#include "core/app_error.h"
#include "core/background_tasks.h"
#include "guide/guide_sources.h"
#include "sources/in_flight_call.h"
#include "state/state_container.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace ostrel {

class AppErrorReporter;
class OstrelL10n;
struct GuideStatus;

// How one guide failed last; permanent once the server refused it for good.
struct GuideRefreshError {
    QString code;
    bool permanent = false;

    friend bool operator==(const GuideRefreshError&, const GuideRefreshError&) = default;
};
using GuideRefreshErrors = std::map<QString, GuideRefreshError>;

// A guide download refused by its server: "EPG_HTTP_<status>".
class GuideHttpStatusError : public AppError {
public:
    explicit GuideHttpStatusError(int status);
    int status() const { return m_status; }

private:
    int m_status;
};

// The server refuses the guide for good: 451, 403 or 410.
bool isPermanentGuideError(const QString& errorText);

// Whether a refresh must download now: forced always; idle never; ready once older than 12 h
// (or without a time); stale, error and syncing always.
bool guideRefreshDue(const GuideStatus& status, bool force, Micros now);

// ---- Published states --------------------------------------------------------------------

// Guide ids whose refresh job runs; each change replaces the set.
inline const ValueHolder<QSet<QString>> refreshingGuidesState{"refreshingGuides", {}};
// The last failure of each guide that failed last, replaced as a whole on each change.
inline const ValueHolder<GuideRefreshErrors> guideRefreshErrorsState{"guideRefreshErrors", {}};

// Makes the guide readers read again. The now/next readers all read again, whichever source is
// named.
void invalidateGuideState(StateContainer& container, std::optional<QString> sourceId = std::nullopt);

// ---- Coordinator -------------------------------------------------------------------------

// What the coordinator uses of the rest of the app, by concern; the app's one implementation is
// built with the coordinator (guide_refresh_state).

// The guides, their sources and when a source's guide may be fetched.
class GuideRefreshSources {
public:
    virtual ~GuideRefreshSources() = default;
    virtual QCoro::Task<GuideSourceList> guideSources() = 0;
    virtual QCoro::Task<GuideStatus> guideStatus(GuideSource source) = 0;
    // Whether a delayed sync of the source is scheduled.
    virtual bool sourceSyncScheduled(const QString& sourceId) = 0;
    virtual QCoro::Task<std::optional<SourceRecord>> findSource(QString sourceId) = 0;
    // True when the work must wait because the source is being played (a retry is then armed).
    virtual QCoro::Task<bool> waitWhileSourcePlays(QString key, bool force, SourceRecord record,
                                                   std::function<void(bool)> retry) = 0;
    // The sources' user agent, once the settings are loaded.
    virtual QCoro::Task<QString> userAgent() = 0;
};

// Where a guide's data goes.
class GuideRefreshStore {
public:
    virtual ~GuideRefreshStore() = default;
    // Downloads and stores the guide; downloads of the store never overlap.
    virtual QCoro::Task<void> download(GuideSource source, Micros attemptAt, QString userAgent) = 0;
    virtual QCoro::Task<void> recordFailure(QString guideId, QString errorText, Micros attemptAt) = 0;
    // The guide's screens read again.
    virtual void invalidate(std::optional<QString> sourceId) = 0;
};

// What the user is shown of the refreshes.
class GuideRefreshNotices {
public:
    virtual ~GuideRefreshNotices() = default;
    virtual const OstrelL10n& l10n() = 0;
    virtual void addNotice(const BackgroundTaskNotice& notice) = 0;
    virtual void removeNotice(const QString& key) = 0;
    virtual void refreshingChanged(const QSet<QString>& refreshing) = 0;
    virtual void errorsChanged(const GuideRefreshErrors& errors) = 0;
};

class GuideRefreshEnvironment : public GuideRefreshSources, public GuideRefreshStore, public GuideRefreshNotices { };

class GuideRefreshCoordinator final : public std::enable_shared_from_this<GuideRefreshCoordinator> {
public:
    GuideRefreshCoordinator(std::shared_ptr<GuideRefreshEnvironment> environment, Clock& clock,
                            AppErrorReporter& reporter);

    // Starts the guide's refresh after the ones before it, or joins the pending one; never
    // fails. A forced request lifts a block, and makes a pending refresh that has not begun yet
    // a forced one.
    QCoro::Task<void> requestGuideRefresh(QString guideId, bool force = false);
    QCoro::Task<void> forceGuideRefresh(QString guideId) { return requestGuideRefresh(std::move(guideId), true); }

    bool isBlocked(const QString& guideId) const { return m_blocked.contains(guideId); }
    bool isPending(const QString& guideId) const { return m_pending.count(guideId) > 0; }
    const QSet<QString>& refreshing() const { return m_refreshing; }
    const GuideRefreshErrors& errors() const { return m_errors; }

private:
    struct Pending {
        std::shared_ptr<InFlightCall<bool>> call;
        bool force = false;
        bool begun = false;
    };

    QCoro::Task<bool> chained(std::shared_ptr<InFlightCall<bool>> previous, QString guideId,
                              std::shared_ptr<Pending> pending);
    QCoro::Task<void> runJob(QString guideId, bool force);
    // Not coroutines: the lifetime check would take their closures' copies for reference
    // parameters of the coroutine that built them.
    std::shared_ptr<InFlightCall<bool>> startJob(const QString& guideId, const std::shared_ptr<Pending>& pending);
    std::function<void(bool)> retryLater(const QString& guideId);
    QCoro::Task<void> refreshNow(GuideSource source);
    void setRefreshing(const QString& guideId, bool on);
    void setError(const QString& guideId, std::optional<GuideRefreshError> error);

    std::shared_ptr<GuideRefreshEnvironment> m_env;
    Clock& m_clock;
    AppErrorReporter& m_reporter;
    std::map<QString, std::shared_ptr<Pending>> m_pending;
    QSet<QString> m_blocked;
    std::shared_ptr<InFlightCall<bool>> m_chain;
    QSet<QString> m_refreshing;
    GuideRefreshErrors m_errors;
};

// The notice of a running refresh: "Refreshing the guide for <label>".
QString guideRefreshNoticeLabel(const OstrelL10n& l10n, const QString& label);

} // namespace ostrel
