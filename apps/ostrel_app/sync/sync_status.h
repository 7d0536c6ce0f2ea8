// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "core/ostrel_l10n.h"
#include "state/state_container.h"
#include "sync/sync_model.h"

#include <QString>

#include <optional>
#include <vector>

namespace ostrel {

// When the chosen profile last pulled to the end, and the account's devices.
struct SyncStatus {
    std::optional<Micros> lastSync;
    std::vector<SyncDevice> devices;

    friend bool operator==(const SyncStatus&, const SyncStatus&) = default;
};

// None signed out or before a profile is chosen; the sync engine gives the value.
inline const ComputedHolder<std::optional<SyncStatus>> syncStatusSource{
    "syncStatus", [](Ref&) { return std::optional<SyncStatus>(); }};

// "Not synced yet", "Synced just now" (under 10 s) or "Synced <duration> ago".
QString syncStatusText(const OstrelL10n& l10n, std::optional<Micros> lastSync, Micros now);
// "Ostrel is open on: <labels>" over the online devices, each by its label, else its platform,
// else "another device"; none when no device is online.
std::optional<QString> syncOpenDevicesText(const OstrelL10n& l10n, const std::vector<SyncDevice>& devices);

} // namespace ostrel
