// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "core/ostrel_l10n.h"
#include "state/state_container.h"
#include "sync/sync_model.h"
#include "sync/user_data_records.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace ostrel {

struct ContinueWatchingEntry;

// The continue-watching title last watched on another device of the account, with that
// device's name when the account's device list knows it.
struct OtherDeviceResume {
    WatchProgressRecord progress;
    std::optional<QString> deviceLabel;

    friend bool operator==(const OtherDeviceResume&, const OtherDeviceResume&) = default;
};

// How long a title watched elsewhere is worth pointing out.
inline constexpr Micros kOtherDeviceWindow = std::chrono::hours(6);

// Among the unfinished rows another device than `thisDevice` wrote within the last six hours,
// the latest.
std::optional<WatchProgressRecord> otherDeviceCandidate(const QList<WatchProgressRecord>& rows,
                                                        const std::optional<QString>& thisDevice, Micros now);
// A device by its platform's name for its surface ("Mac", "Android TV"), else its label (else
// its platform) without a leading "Ostrel "; none when that leaves nothing.
std::optional<QString> resumeDeviceLabel(const SyncDevice& device);
std::optional<OtherDeviceResume> otherDeviceResume(const QList<WatchProgressRecord>& rows,
                                                   const std::optional<QString>& thisDevice,
                                                   const std::vector<SyncDevice>& devices, Micros now);

// "On <device> · just now" or "On <device> · <time> ago" for the card of the hint's title;
// none for the other cards.
std::optional<QString> otherDeviceLine(const OstrelL10n& l10n, const ContinueWatchingEntry& entry,
                                       const std::optional<OtherDeviceResume>& resume, Micros now);

// The hint of the continue-watching rail; while a title qualifies it is read again every
// minute, so that it goes once its six hours are over.
extern const ComputedHolder<std::optional<OtherDeviceResume>> otherDeviceResumeState;

} // namespace ostrel
