// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "updates/app_update_state.h"

#include <optional>

namespace ostrel {

// What the update notices remember: the build whose reminder was shown, whether the reminder
// dialog is open, and the build whose banner the user closed.
struct UpdateNoticeMemory {
    std::optional<qint64> lastRemindedBuild;
    bool dialogOpen = false;
    std::optional<qint64> dismissedBannerBuild;
};

// The user set this build aside, in the settings or by closing its banner.
bool updateBuildHandled(const AppUpdateState& state, const UpdateNoticeMemory& memory);
// An optional build, before any installation, that the user has not set aside and was not
// reminded of yet: the one-time reminder dialog is due.
bool updateReminderDue(const AppUpdateState& state, const UpdateNoticeMemory& memory);
// The banner over the pages while an installation of an optional build runs or ended; on TV
// only while it runs.
bool updateBannerShown(const AppUpdateState& state, const UpdateNoticeMemory& memory, bool tv);

} // namespace ostrel
