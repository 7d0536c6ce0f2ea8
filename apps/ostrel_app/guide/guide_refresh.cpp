// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_refresh.h"

#include "core/app_error_reporter.h"
#include "core/ostrel_l10n.h"
#include "core/run_detached.h"
#include "guide/guide_log.h"
#include "guide/guide_status.h"
#include "guide/now_next_state.h"
#include "sources/source_errors.h"

#include <QRegularExpression>

namespace ostrel {

// Decides whether a guide's refresh has to run and carries it out, one job after another.
// requestGuideRefresh joins the guide's entry in m_pending or starts a job whose chained coroutine
// first waits for the call held in m_chain. runJob then looks the guide up, checks that it is due
// and may load now, and hands over to refreshNow, which downloads it and publishes the outcome. A
// refusal for good puts the guide in m_blocked, where unforced requests stop until a forced one
// lifts it. The error code built here from the HTTP status has the form isPermanentGuideError
// looks for.
GuideHttpStatusError::GuideHttpStatusError(int status)
    : AppError(QStringLiteral("EPG_HTTP_%1").arg(status), QStringLiteral("EPG_HTTP_%1").arg(status))
    , m_status(status)
{
}

bool isPermanentGuideError(const QString& errorText)
{
    // The pattern is not anchored at the start, so the code is found inside a longer text, and \b
    // keeps it from matching the beginning of a longer number: "EPG_HTTP_403" matches,
    // "EPG_HTTP_4031" and "EPG_HTTP_500" do not.
    static const QRegularExpression permanent(QStringLiteral("EPG_HTTP_(451|403|410)\\b"));
    return permanent.match(errorText).hasMatch();
}

bool guideRefreshDue(const GuideStatus& status, bool force, Micros now)
{
    // Tested before the state, so force also refreshes an idle guide.
    if (force)
        return true;
    switch (status.state) {
    case EpgSyncState::idle:
        return false;
    case EpgSyncState::ready:
        // The comparison is strict: with a 12 h limit, a guide updated at 00:00 is not yet due at
        // 12:00 sharp, but is just after. The missing time is tested first, which keeps the
        // dereference valid.
        return !status.updatedAt || now - *status.updatedAt > Micros(kGuideStaleAge);
    default:
        return true;
    }
}

void invalidateGuideState(StateContainer& container, std::optional<QString> sourceId)
{
    (void)sourceId;
    invalidateNowNextStates(container);
}

QString guideRefreshNoticeLabel(const OstrelL10n& l10n, const QString& label)
{
    // The label is appended after either translation, so both texts must end where the label
    // belongs, trailing space included.
    return l10n.text(QStringLiteral("Refreshing the guide for "), QStringLiteral("Mise à jour du guide de ")) + label;
}

GuideRefreshCoordinator::GuideRefreshCoordinator(std::shared_ptr<GuideRefreshEnvironment> environment, Clock& clock,
                                                 AppErrorReporter& reporter)
    : m_env(std::move(environment))
    , m_clock(clock)
    , m_reporter(reporter)
{
}

QCoro::Task<void> GuideRefreshCoordinator::requestGuideRefresh(QString guideId, bool force)
{
    // Keeps the coordinator alive while this coroutine is suspended, even if its owner lets go of
    // it meanwhile.
    const std::shared_ptr<GuideRefreshCoordinator> self = shared_from_this();
    if (force) {
        m_blocked.remove(guideId);
        // The old error disappears at once, before the job has run or even been found due.
        setError(guideId, std::nullopt);
    } else if (m_blocked.contains(guideId)) {
        co_return;
    }
    std::shared_ptr<InFlightCall<bool>> call;
    if (const auto found = m_pending.find(guideId); found != m_pending.end()) {
        // Joined; a forced request still counts when the pending one has not decided yet.
        if (force && !found->second->begun)
            found->second->force = true;
        call = found->second->call;
    } else {
        auto pending = std::make_shared<Pending>();
        pending->force = force;
        // Registered before it starts: a job that ends at once removes its own entry.
        m_pending[guideId] = pending;
        call = startJob(guideId, pending);
        pending->call = call;
        // The newest call becomes the tail of the queue: with A, B and C requested in turn, B
        // waits for A and C waits for B.
        m_chain = call;
    }
    try {
        co_await InFlightCall<bool>::join(call);
    } catch (...) {
        // The job logs and publishes its own failure.
    }
}

std::shared_ptr<InFlightCall<bool>> GuideRefreshCoordinator::startJob(const QString& guideId,
                                                                      const std::shared_ptr<Pending>& pending)
{
    const std::weak_ptr<GuideRefreshCoordinator> weak = weak_from_this();
    // The closure holds the coordinator weakly, because the coordinator itself holds the call
    // through m_pending and m_chain. The entry is erased only if it is still this job's Pending,
    // so a newer entry for the same guide survives.
    return InFlightCall<bool>::start(chained(m_chain, guideId, pending), [weak, guideId, pending] {
        const std::shared_ptr<GuideRefreshCoordinator> owner = weak.lock();
        if (!owner)
            return;
        const auto entry = owner->m_pending.find(guideId);
        if (entry != owner->m_pending.end() && entry->second == pending)
            owner->m_pending.erase(entry);
    });
}

std::function<void(bool)> GuideRefreshCoordinator::retryLater(const QString& guideId)
{
    // The retry may fire long after the job ended, so it must not keep the coordinator alive. It
    // goes through requestGuideRefresh again, with its argument as the force flag, and so meets
    // the same block and pending checks as a new request.
    const std::weak_ptr<GuideRefreshCoordinator> weak = weak_from_this();
    return [weak, guideId](bool again) {
        if (const std::shared_ptr<GuideRefreshCoordinator> owner = weak.lock())
            runDetached(owner->m_reporter, QStringLiteral("guideRefreshRetry"),
                        owner->requestGuideRefresh(guideId, again));
    };
}

QCoro::Task<bool> GuideRefreshCoordinator::chained(std::shared_ptr<InFlightCall<bool>> previous, QString guideId,
                                                   std::shared_ptr<Pending> pending)
{
    const std::shared_ptr<GuideRefreshCoordinator> self = shared_from_this();
    if (previous) {
        try {
            co_await InFlightCall<bool>::join(previous);
        } catch (...) {
            // A failed job never stops the ones after it.
        }
    }
    // Set right before pending->force is read, with no suspension in between. A forced request
    // that joins earlier is therefore still seen by runJob, while one that joins later shares the
    // result without changing it.
    pending->begun = true;
    try {
        QCoro::Task<void> job = runJob(guideId, pending->force);
        co_await std::move(job);
    } catch (...) {
        logLine(lcGuide(), QStringLiteral("guide refresh of ") + guideId + QStringLiteral(" failed: ") +
                               errorText(std::current_exception()));
    }
    // True after a failure as well: the value says only that the job ended, so the next one in the
    // chain can go on.
    co_return true;
}

namespace {

// Outside runJob: the lifetime check takes the parameters of a lambda written in a coroutine for
// the coroutine's own.
std::optional<GuideSource> guideSourceOf(const GuideSourceList& sources, const QString& guideId)
{
    const auto found = std::find_if(sources.begin(), sources.end(),
                                    [&guideId](const GuideSource& source) { return source.guideId == guideId; });
    if (found == sources.end())
        return std::nullopt;
    return *found;
}

} // namespace

// Every early return here ends the job without a notice, a download or a published error. The
// guide list and status are read when the job's turn comes, not when it was requested, so a guide
// removed while it waited is dropped.
QCoro::Task<void> GuideRefreshCoordinator::runJob(QString guideId, bool force)
{
    QCoro::Task<GuideSourceList> listing = m_env->guideSources();
    const GuideSourceList sources = co_await std::move(listing);
    const std::optional<GuideSource> found = guideSourceOf(sources, guideId);
    if (!found)
        co_return;
    GuideSource source = *found;
    QCoro::Task<GuideStatus> asking = m_env->guideStatus(source);
    const GuideStatus status = co_await std::move(asking);
    if (!guideRefreshDue(status, force, m_clock.now()))
        co_return;
    if (source.sourceId) {
        // An unforced refresh gives way to a sync already scheduled for the source; a forced one
        // goes ahead.
        if (!force && m_env->sourceSyncScheduled(*source.sourceId))
            co_return;
        QCoro::Task<std::optional<SourceRecord>> finding = m_env->findSource(*source.sourceId);
        const std::optional<SourceRecord> record = co_await std::move(finding);
        // The download is due: the secrets its address needs are read now (findSource reads them).
        if (source.secretsUnread) {
            // Without a record or an address built from it there is nothing to fetch, and the job
            // ends quietly.
            const std::optional<QUrl> url = record ? sourceGuideUrl(*record) : std::nullopt;
            if (!url)
                co_return;
            source.url = *url;
            source.secretsUnread = false;
        }
        // A missing record gives an empty host, which skips the wait and also guards the
        // dereference of record below. Only hosts are compared, without case: a panel on port 8080
        // still matches its guide on port 80.
        const QString host =
            record ? QUrl(record->configValues.value(QStringLiteral("baseUrl")).trimmed()).host() : QString();
        // Only a guide served by the source's own panel waits while the source plays.
        if (!host.isEmpty() && host.compare(source.url.host(), Qt::CaseInsensitive) == 0) {
            std::function<void(bool)> retry = retryLater(guideId);
            QCoro::Task<bool> waiting =
                m_env->waitWhileSourcePlays(QStringLiteral("epg:") + guideId, force, *record, std::move(retry));
            // The job ends instead of waiting here, so guides queued behind it are not held up;
            // the retry comes back as a new request.
            if (co_await std::move(waiting))
                co_return;
        }
    }
    QCoro::Task<void> refresh = refreshNow(source);
    co_await std::move(refresh);
}

QCoro::Task<void> GuideRefreshCoordinator::refreshNow(GuideSource source)
{
    const QString& guideId = source.guideId;
    QCoro::Task<QString> agent = m_env->userAgent();
    // Read before anything is published, so a failure here leaves no refreshing mark or notice
    // behind.
    const QString userAgent = co_await std::move(agent);
    setRefreshing(guideId, true);
    const BackgroundTaskNotice notice{QStringLiteral("sync:epg:") + guideId,
                                      guideRefreshNoticeLabel(m_env->l10n(), source.label), AppActivityCategory::epg};
    m_env->addNotice(notice);

    std::exception_ptr failure;
    // Taken once, so the download and a recorded failure carry the same attempt time.
    const Micros attemptAt = m_clock.now();
    try {
        QCoro::Task<void> download = m_env->download(source, attemptAt, userAgent);
        co_await std::move(download);
    } catch (...) {
        // Kept for later, because a coroutine cannot co_await inside a catch handler and recording
        // the failure needs to.
        failure = std::current_exception();
    }
    if (failure) {
        try {
            QCoro::Task<void> noted = m_env->recordFailure(guideId, errorText(failure), attemptAt);
            co_await std::move(noted);
        } catch (...) {
            // Failing to record is only logged; the download's own failure is still the one
            // published below.
            logLine(lcGuide(), QStringLiteral("guide failure of ") + guideId + QStringLiteral(" not noted: ") +
                                   errorText(std::current_exception()));
        }
    } else {
        setError(guideId, std::nullopt);
        m_env->invalidate(source.sourceId);
    }
    if (failure) {
        BackgroundTaskNotice failed = notice;
        failed.failed = true;
        m_env->addNotice(failed);
    }
    m_env->removeNotice(notice.key);

    if (failure) {
        const QString text = errorText(failure);
        const bool permanent = isPermanentGuideError(text);
        if (permanent) {
            if (!m_blocked.contains(guideId)) {
                m_blocked.insert(guideId);
                logLine(lcGuide(),
                        QStringLiteral("EPG permanently blocked for ") + source.label + QStringLiteral(": ") + text);
            }
        } else {
            logLine(lcGuide(), QStringLiteral("EPG sync failed for ") + source.label + QStringLiteral(": ") + text);
        }
        setError(guideId, GuideRefreshError{sourceErrorCode(failure), permanent});
    }
    // Cleared last, so whoever reacts to the end of the refresh already finds the new error, or
    // its absence, in place.
    setRefreshing(guideId, false);
}

void GuideRefreshCoordinator::setRefreshing(const QString& guideId, bool on)
{
    // Publishes only real changes: adding a guide already in the set, or removing one that is not,
    // tells nobody.
    const bool changed = on ? !m_refreshing.contains(guideId) : m_refreshing.contains(guideId);
    if (!changed)
        return;
    if (on)
        m_refreshing.insert(guideId);
    else
        m_refreshing.remove(guideId);
    m_env->refreshingChanged(m_refreshing);
}

void GuideRefreshCoordinator::setError(const QString& guideId, std::optional<GuideRefreshError> error)
{
    const auto found = m_errors.find(guideId);
    if (!error) {
        if (found == m_errors.end())
            return;
        m_errors.erase(found);
    } else {
        // The same failure twice in a row publishes once; a different code or permanent flag
        // replaces the entry.
        if (found != m_errors.end() && found->second == *error)
            return;
        m_errors[guideId] = *error;
    }
    m_env->errorsChanged(m_errors);
}

} // namespace ostrel
