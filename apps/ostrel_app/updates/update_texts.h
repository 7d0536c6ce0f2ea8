// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "updates/app_update_state.h"

#include <QString>

#include <optional>

namespace ostrel {

class OstrelL10n;

// The texts of the update notices and screens.
QString updateInstallLabel(const OstrelL10n& l10n, AppUpdateTransport transport);
QString updatePhaseTitle(const OstrelL10n& l10n, AppUpdateInstallPhase phase, bool hasUpdate);
QString updateActionLabel(const OstrelL10n& l10n, const AppUpdateState& state, bool busy);
QString updateWaitingText(const OstrelL10n& l10n, AppUpdateTransport transport);
QString updateBannerText(const OstrelL10n& l10n, const AppUpdateState& state);
QString updateDialogTitle(const OstrelL10n& l10n, const AppUpdateState& state);
QString updateDialogMessage(const OstrelL10n& l10n, AppUpdateTransport transport);
// The status line of the update screens for the state's value (none while loading or after a
// failed start).
QString updateStatusLine(const OstrelL10n& l10n, const std::optional<AppUpdateState>& value, bool loading);
// What the update-required screen says under its title.
QString updateRequiredMessage(const OstrelL10n& l10n, const AppUpdateState& state);

} // namespace ostrel
