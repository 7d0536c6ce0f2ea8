// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "guide/guide_matching_job.h"
#include "guide/guide_matching_service.h"
#include "guide/now_next.h"
#include "model/live_channel_entry.h"
#include "state/state_container.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

struct LiveChannelMatchRow;

struct LiveGuideChannel {
    QString id;
    QString name;
    std::optional<QString> sourceId;
    std::optional<QString> epgChannelId;
    std::optional<QString> epgChannelName;
};
struct LiveGuideProgramme {
    QString title;
    QDateTime start;
    QDateTime end;
};
struct LiveNowNext {
    std::optional<LiveGuideProgramme> now;
    std::optional<LiveGuideProgramme> next;
};
// What the live holders ask of the guide: the now/next of channels (a channel without
// programmes has no entry) and the recompute of the channel matches and coverage.
struct LiveGuideAccess {
    std::function<QCoro::Task<QHash<QString, LiveNowNext>>(QList<LiveGuideChannel>)> nowNextForChannels;
    std::function<QCoro::Task<void>()> recomputeGuideCoverage;
};
// Goes up whenever the guide's answers may have changed (a guide was refreshed, a binding
// changed): screens showing programmes ask again.
inline const ValueHolder<qint64> liveGuideRevision{"liveGuideRevision", 0};

// The app's one matcher, over the guide store and the profile's bindings.
std::shared_ptr<GuideMatchService> buildGuideMatchService(Ref& ref);
inline const ComputedHolder<std::shared_ptr<GuideMatchService>> guideMatchServiceState{"guideMatchService",
                                                                                       buildGuideMatchService};

LiveChannelMatchInput liveChannelMatchInput(const LiveChannelEntry& channel);
QList<LiveChannelMatchInput> liveChannelMatchInputs(const QList<LiveChannelEntry>& channels);
LiveChannelMatchInput liveChannelMatchInput(const LiveChannelMatchRow& row);

// The current guide list in priority order, as matching needs it.
QCoro::Task<QList<GuideMatchSource>> currentGuideMatchSources(StateContainer* container);

// The only entry point of the screens: channel id → now/next at `at` (now when none); empty
// without channels or guides.
QCoro::Task<QHash<QString, NowNextProgrammes>> nowNextForChannels(StateContainer* container,
                                                                  QList<LiveChannelMatchInput> inputs,
                                                                  std::optional<Micros> at = std::nullopt);

// After a guide refresh or a binding change: the screens read now/next again.
void invalidateNowNextStates(StateContainer& container);

// The figures of the stored matches, for the guide settings.
QCoro::Task<GuideCoverage> buildGuideCoverageState(Ref ref);
inline const FutureHolder<GuideCoverage> guideCoverageState{"guideCoverage",
                                                            [](Ref& ref) { return buildGuideCoverageState(ref); }};

// Every channel of the sources, paged by rowid (2,000 a page).
inline constexpr int kMatchScanPage = 2000;
QCoro::Task<QList<LiveChannelMatchInput>> scanLiveChannelsForMatching(StateContainer* container, QStringList sourceIds);

// Asks the guide refresh for every listed guide and completes when all are done; set by the
// refresh coordinator (none: matching runs on what is stored).
using GuideRefreshRequest = std::function<QCoro::Task<void>(QStringList guideIds, bool force)>;
inline const ComputedHolder<GuideRefreshRequest> guideRefreshRequest{"guideRefreshRequest",
                                                                     [](Ref&) { return GuideRefreshRequest{}; }};

// Refreshes every guide (forced or not), then matches all channels of the active sources again
// and records the coverage. Failures are logged, never thrown.
QCoro::Task<void> recomputeGuideCoverage(StateContainer* container, bool force = false);

// What the live screens are given: the real guide.
LiveGuideAccess buildLiveGuideAccess(Ref& ref);

} // namespace ostrel
