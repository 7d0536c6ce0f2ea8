// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Where the user stands in the first-run steps, kept in the preferences as one JSON text.

#include "account/account_enums.h"
#include "clock/clock.h"
#include "sync/sync_model.h"

#include <QJsonObject>

#include <QString>

namespace ostrel {

class Preferences;

struct OnboardingProgress {
    static inline const QString kKey = QStringLiteral("onboarding.progress.v2");

    OnboardingFlowPath flowPath = OnboardingFlowPath::none;
    bool sourcesVisited = false;
    bool profilesVisited = false;
    bool completed = false;

    friend bool operator==(const OnboardingProgress&, const OnboardingProgress&) = default;
};

// The record's four members: flowPath by member name (none when missing or unknown), each flag
// true only for JSON true.
OnboardingProgress parseOnboardingProgress(const QJsonObject& json);
QJsonObject onboardingProgressJson(const OnboardingProgress& progress);

// A copy from another device: its flow path unless it has none, each flag set on either side,
// so that no merge switches a step off.
OnboardingProgress mergeOnboardingProgress(const OnboardingProgress& local, const OnboardingProgress& incoming);

// The account flag "onboarding_progress" that carries the progress to the account's devices.
inline const QString kOnboardingProgressFlag = QStringLiteral("onboarding_progress");
SyncOp onboardingProgressSyncOp(const OnboardingProgress& progress, Micros now, std::optional<QString> deviceId);

// The stored record: flowPath by member name (none when missing or unknown), each flag true
// only when stored as JSON true; the empty record when nothing readable is stored.
OnboardingProgress readOnboardingProgress(const Preferences& preferences);
void writeOnboardingProgress(Preferences& preferences, const OnboardingProgress& progress);

} // namespace ostrel
