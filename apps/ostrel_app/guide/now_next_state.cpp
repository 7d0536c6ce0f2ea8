// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/now_next_state.h"

#include "core/app_error_reporter.h"
#include "core/app_wide_state.h"
#include "guide/guide_bindings_state.h"
#include "guide/guide_log.h"
#include "guide/guide_sources.h"
#include "guide/guide_store_state.h"
#include "sources/source_state.h"
#include "storage/catalog_state.h"

#include <QDateTime>

namespace ostrel {
namespace {

// Joins the live screens and the catalogue to the guide matcher through the state container.
// Channels from either side become match inputs, are paired with the guide list in its order, and
// go to the one shared service. A recompute prunes, refreshes, scans and matches in that order,
// since each step works on what the one before it left. New answers are announced by raising
// liveGuideRevision, new coverage figures by invalidating guideCoverageState.
QDateTime utcOf(Micros instant)
{
    return QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(instant).count(),
                                          Qt::UTC);
}

LiveGuideProgramme liveProgramme(const GuideProgramme& programme)
{
    return LiveGuideProgramme{programme.title, utcOf(programme.start), utcOf(programme.stop)};
}

QList<GuideMatchSource> matchSourcesOf(const GuideSourceList& guides)
{
    QList<GuideMatchSource> sources;
    sources.reserve(guides.size());
    for (const GuideSource& guide : guides)
        sources.append({guide.guideId, guide.sourceId});
    return sources;
}

// The channels are taken by value so that they live in the coroutine frame while it is suspended.
// The container is only a pointer and must outlive the task.
QCoro::Task<QHash<QString, LiveNowNext>> liveNowNext(StateContainer* container, QList<LiveGuideChannel> channels)
{
    QList<LiveChannelMatchInput> inputs;
    inputs.reserve(channels.size());
    for (const LiveGuideChannel& c : channels)
        inputs.append({c.id, c.name, c.sourceId, c.epgChannelId, c.epgChannelName});
    QCoro::Task<QHash<QString, NowNextProgrammes>> asking = nowNextForChannels(container, std::move(inputs));
    const QHash<QString, NowNextProgrammes> found = co_await std::move(asking);
    QHash<QString, LiveNowNext> answer;
    for (auto it = found.constBegin(); it != found.constEnd(); ++it) {
        LiveNowNext entry;
        // Either side may be missing: asked at 20:05, between a programme ending at 20:00 and one
        // starting at 20:15, the entry has only next.
        if (it->current)
            entry.now = liveProgramme(*it->current);
        if (it->next)
            entry.next = liveProgramme(*it->next);
        answer.insert(it.key(), std::move(entry));
    }
    co_return answer;
}

QCoro::Task<void> refreshGuidesBeforeMatching(StateContainer* container, GuideSourceList guides, bool force)
{
    // The local copy of the function keeps its captures alive until the task it returned has
    // finished. An empty function, the holder's default, skips the refresh.
    const GuideRefreshRequest refresh = container->read(guideRefreshRequest);
    if (!refresh)
        co_return;
    QCoro::Task<void> refreshing = refresh(guideIdsOf(guides), force);
    co_await std::move(refreshing);
}

QCoro::Task<void> recomputeForLive(StateContainer* container) { co_await recomputeGuideCoverage(container, false); }

} // namespace

std::shared_ptr<GuideMatchService> buildGuideMatchService(Ref& ref)
{
    return std::make_shared<GuideMatchService>(ref.watch(guideMetaReaderState),
                                               ref.watch(channelGuideBindingStoreState));
}

// The fields go by position, so this, the row overload and liveNowNext must all follow the member
// order of LiveChannelMatchInput. Swapping the guide channel's id and name would still compile.
LiveChannelMatchInput liveChannelMatchInput(const LiveChannelEntry& channel)
{
    return {channel.id, channel.name, channel.sourceId, channel.epgChannelId, channel.epgChannelName};
}

QList<LiveChannelMatchInput> liveChannelMatchInputs(const QList<LiveChannelEntry>& channels)
{
    QList<LiveChannelMatchInput> inputs;
    inputs.reserve(channels.size());
    for (const LiveChannelEntry& channel : channels)
        inputs.append(liveChannelMatchInput(channel));
    return inputs;
}

LiveChannelMatchInput liveChannelMatchInput(const LiveChannelMatchRow& row)
{
    return {row.id, row.name, row.sourceId, row.epgChannelId, row.epgChannelName};
}

QCoro::Task<QList<GuideMatchSource>> currentGuideMatchSources(StateContainer* container)
{
    const GuideSourceList guides = co_await container->future(guideSourcesState);
    co_return matchSourcesOf(guides);
}

QCoro::Task<QHash<QString, NowNextProgrammes>>
nowNextForChannels(StateContainer* container, QList<LiveChannelMatchInput> inputs, std::optional<Micros> at)
{
    if (inputs.isEmpty())
        co_return {};
    // The instant is fixed before the first suspension, so a slow read of the guide list does not
    // shift it and all channels are answered for the same moment.
    const Micros when = at ? *at : appClockNow(container->read(appClockOverride));
    const std::shared_ptr<GuideMatchService> service = container->read(guideMatchServiceState);
    QCoro::Task<QList<GuideMatchSource>> reading = currentGuideMatchSources(container);
    QList<GuideMatchSource> guides = co_await std::move(reading);
    QCoro::Task<QHash<QString, NowNextProgrammes>> asking =
        service->nowNextForChannels(std::move(inputs), std::move(guides), when);
    co_return co_await std::move(asking);
}

void invalidateNowNextStates(StateContainer& container)
{
    // Only the change counts, not the number: going from 7 to 8 is what tells the watching screens
    // to ask again.
    ValueNotifier<qint64>& revision = container.notifier(liveGuideRevision);
    revision.setState(revision.state() + 1);
}

// The Ref is taken by value because the coroutine may outlive the reference its holder passes in.
QCoro::Task<GuideCoverage> buildGuideCoverageState(Ref ref)
{
    const std::shared_ptr<GuideMatchService> service = ref.watch(guideMatchServiceState);
    QCoro::Task<GuideCoverage> reading = service->channelMatchCoverage();
    co_return co_await std::move(reading);
}

QCoro::Task<QList<LiveChannelMatchInput>> scanLiveChannelsForMatching(StateContainer* container, QStringList sourceIds)
{
    QList<LiveChannelMatchInput> inputs;
    if (sourceIds.isEmpty())
        co_return inputs;
    const std::shared_ptr<LiveCatalogStore> catalog = container->read(liveCatalogStoreSource);
    qint64 after = 0;
    for (;;) {
        QCoro::Task<QList<LiveChannelMatchRow>> paging =
            catalog->liveChannelMatchPage(after, sourceIds, kMatchScanPage);
        const QList<LiveChannelMatchRow> page = co_await std::move(paging);
        for (const LiveChannelMatchRow& row : page)
            inputs.append(liveChannelMatchInput(row));
        // A short page ends the scan: 4,500 channels come as 2,000, 2,000 and 500, while exactly
        // 4,000 need a third, empty page. The break also keeps last() from being called on an
        // empty list.
        if (page.size() < kMatchScanPage)
            break;
        // The next page starts after this row, so pages must come in ascending rowId order or
        // channels would be skipped or repeated.
        after = page.last().rowId;
    }
    co_return inputs;
}

QCoro::Task<void> recomputeGuideCoverage(StateContainer* container, bool force)
{
    // A throw from any step skips the steps after it, and what the earlier ones did is not undone
    // here.
    try {
        const GuideSourceList guides = co_await container->future(guideSourcesState);
        // Leaving before the prune means an empty guide list does not reach pruneGuidesExcept as
        // an empty keep set.
        if (guides.isEmpty())
            co_return;
        const std::shared_ptr<GuideMatchService> service = container->read(guideMatchServiceState);
        QSet<QString> keep;
        for (const GuideSource& guide : guides)
            keep.insert(guide.guideId);
        QCoro::Task<void> pruning = service->store()->pruneGuidesExcept(keep);
        co_await std::move(pruning);
        QCoro::Task<void> refreshing = refreshGuidesBeforeMatching(container, guides, force);
        co_await std::move(refreshing);

        const SourceRecordList active = co_await container->future(activeSourceRecords);
        QStringList sourceIds;
        for (const SourceRecord& record : active)
            sourceIds.append(record.id);
        QCoro::Task<QList<LiveChannelMatchInput>> scanning = scanLiveChannelsForMatching(container, sourceIds);
        QList<LiveChannelMatchInput> inputs = co_await std::move(scanning);
        if (inputs.isEmpty())
            co_return;
        QCoro::Task<GuideCoverage> matching = service->computeGuideCoverage(std::move(inputs), matchSourcesOf(guides));
        co_await std::move(matching);
        // Comes after the matching has finished, so that coverage read again sees the new figures;
        // the returned coverage itself is dropped.
        container->invalidateState(guideCoverageState);
    } catch (...) {
        logLine(lcGuide(), QStringLiteral("EPG coverage recompute failed: ") + errorText(std::current_exception()));
    }
}

LiveGuideAccess buildLiveGuideAccess(Ref& ref)
{
    StateContainer* container = &ref.container();
    LiveGuideAccess access;
    // Captures the container's address, not the Ref, which is only lent for this call. The lambda
    // is no coroutine itself: it passes its values on to one, so the running task does not depend
    // on the closure.
    access.nowNextForChannels = [container](QList<LiveGuideChannel> channels) {
        return liveNowNext(container, std::move(channels));
    };
    access.recomputeGuideCoverage = [container] { return recomputeForLive(container); };
    return access;
}

} // namespace ostrel
