// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "updates/update_banner.h"

namespace ostrel {

// Decides, from an update state and the notices' memory, whether the reminder or the banner is
// due. Both answers build on the same test for a build set aside, and neither argument is changed.
bool updateBuildHandled(const AppUpdateState& state, const UpdateNoticeMemory& memory)
{
    return state.isDismissed() || memory.dismissedBannerBuild == state.manifest().targetBuild;
}

bool updateReminderDue(const AppUpdateState& state, const UpdateNoticeMemory& memory)
{
    return state.availability() == AppUpdateAvailability::optional &&
           state.installPhase == AppUpdateInstallPhase::idle && !updateBuildHandled(state, memory) &&
           !memory.dialogOpen && memory.lastRemindedBuild != state.manifest().targetBuild;
}

bool updateBannerShown(const AppUpdateState& state, const UpdateNoticeMemory& memory, bool tv)
{
    const bool installing = state.isBusy();
    if (!state.hasUpdate() || state.isUpdateRequired() || state.installPhase == AppUpdateInstallPhase::idle ||
        (tv && !installing))
        return false;
    // An unset dismissed build equals no target build, so this needs an earlier dismissal of the
    // same build; a running installation keeps its banner even then.
    if (!installing && memory.dismissedBannerBuild == state.manifest().targetBuild)
        return false;
    return !updateBuildHandled(state, memory) || installing || state.installPhase == AppUpdateInstallPhase::failed ||
           state.installPhase == AppUpdateInstallPhase::completed;
}

} // namespace ostrel
