#pragma once

// The app's one guide refresh coordinator over the app's guide store, and the guide as the
// source screens and operations reach it.

#include "guide/guide_refresh.h"
#include "guide/guide_refresh_download.h"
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

// The holders the app's container is made with so that the rest of the app reaches the guide.
std::vector<Override> guideAppOverrides();

} // namespace ostrel
