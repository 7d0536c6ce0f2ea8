// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The app's one guide refresh coordinator over the app's guide store, and the guide as the
// source screens and operations reach it.

#include "guide/guide_refresh.h"
#include "guide/guide_refresh_download.h"
#include "guide/guide_status.h"
#include "sources/source_followups.h"
#include "state/state_container.h"

#include <memory>
#include <vector>

namespace ostrel {

std::shared_ptr<GuideRefreshCoordinator> buildGuideRefreshCoordinator(Ref& ref);
inline const ComputedHolder<std::shared_ptr<GuideRefreshCoordinator>> guideRefreshCoordinatorState{
    "guideRefreshCoordinator", buildGuideRefreshCoordinator};

// Starts the guide's refresh without waiting for it (it never fails).
void requestGuideRefresh(StateContainer& container, const QString& guideId, bool force = false);

// What the source screens and the maintenance jobs ask of the guide, on the real store.
std::shared_ptr<GuideControl> buildGuideControl(Ref& ref);

// The status of each current guide; read again whenever a refresh starts or ends.
QCoro::Task<QList<GuideStatus>> buildGuideStatuses(Ref ref);
inline const FutureHolder<QList<GuideStatus>> guideStatusesState{"guideStatuses",
                                                                 [](Ref& ref) { return buildGuideStatuses(ref); }};

// Starts the background sync of each active Xtream or M3U source once in the run, unless one is
// pending: 2 s after the first non-empty source list, at once for sources that come later.
inline constexpr Millis kStartupSourceSyncDelay{2000};
int buildStartupSourceSyncWatcher(Ref& ref);
inline const ComputedHolder<int> startupSourceSyncWatcher{"startupSourceSyncWatcher", buildStartupSourceSyncWatcher};

// Keeps the app's background guide and source watchers running while the subscriptions live.
std::vector<Subscription> keepGuideWatchers(StateContainer& container);

// The holders the app's container is made with so that the rest of the app reaches the guide.
std::vector<Override> guideAppOverrides();

} // namespace ostrel
