// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/onboarding_progress.h"

#include "preferences/preferences.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace ostrel {

// Reads, writes and merges the record of the first-run steps, and wraps it for sync. Parsing and
// onboardingProgressJson are two halves of one format and must use the same member names, since
// both the preferences text and the sync operation are made from that object. Reading falls back
// to an older record only while the current key holds no text, so the first write ends the use of
// the older one.
OnboardingProgress readOnboardingProgress(const Preferences& preferences)
{
    OnboardingProgress progress;
    const std::optional<QString> stored = preferences.readText(OnboardingProgress::kKey);
    if (!stored || stored->isEmpty()) {
        // The older record only ever said whether the onboarding was done.
        const std::optional<QString> older = preferences.readText(QStringLiteral("onboarding.progress.v1"));
        // A plain text search, not a parse: it matches only the compact spelling, without a space
        // after the colon. The other fields keep their defaults.
        progress.completed = older && older->contains(QStringLiteral("\"completed\":true"));
        return progress;
    }
    // Text that is not a JSON object yields an empty object here, and so the default record; the
    // older key is not consulted in that case.
    return parseOnboardingProgress(QJsonDocument::fromJson(stored->toUtf8()).object());
}

OnboardingProgress parseOnboardingProgress(const QJsonObject& json)
{
    OnboardingProgress progress;
    progress.flowPath = onboardingFlowPathFromStored(json.value(QStringLiteral("flowPath")).toString());
    // Comparing with a JSON true makes a missing member, the number 1 and the text "true" all read
    // as false.
    auto flag = [&json](const char* key) { return json.value(QLatin1String(key)) == QJsonValue(true); };
    progress.sourcesVisited = flag("sourcesVisited");
    progress.profilesVisited = flag("profilesVisited");
    progress.completed = flag("completed");
    return progress;
}

QJsonObject onboardingProgressJson(const OnboardingProgress& progress)
{
    return QJsonObject{{QStringLiteral("flowPath"), enumName(progress.flowPath)},
                       {QStringLiteral("sourcesVisited"), progress.sourcesVisited},
                       {QStringLiteral("profilesVisited"), progress.profilesVisited},
                       {QStringLiteral("completed"), progress.completed}};
}

OnboardingProgress mergeOnboardingProgress(const OnboardingProgress& local, const OnboardingProgress& incoming)
{
    OnboardingProgress merged;
    // The only field where the argument order matters: when both sides have a path, incoming wins.
    // A local record with a path and sourcesVisited, merged with an incoming one that has only
    // profilesVisited, keeps the path and ends with both flags set.
    merged.flowPath = incoming.flowPath != OnboardingFlowPath::none ? incoming.flowPath : local.flowPath;
    merged.sourcesVisited = local.sourcesVisited || incoming.sourcesVisited;
    merged.profilesVisited = local.profilesVisited || incoming.profilesVisited;
    merged.completed = local.completed || incoming.completed;
    return merged;
}

SyncOp onboardingProgressSyncOp(const OnboardingProgress& progress, Micros now, std::optional<QString> deviceId)
{
    SyncOp op;
    op.opId = newSyncOpId();
    op.kind = SyncEntity::accountFlag;
    op.action = SyncAction::put;
    op.identity = accountFlagSyncIdentity(kOnboardingProgressFlag);
    op.createdAt = now;
    // The record sits one level down, under "value", so a reader of the operation must unwrap it
    // before calling parseOnboardingProgress.
    op.data = QJsonObject{{QStringLiteral("value"), onboardingProgressJson(progress)}};
    op.deviceId = std::move(deviceId);
    return op;
}

void writeOnboardingProgress(Preferences& preferences, const OnboardingProgress& progress)
{
    const QJsonObject json = onboardingProgressJson(progress);
    preferences.setText(OnboardingProgress::kKey,
                        QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
}

} // namespace ostrel
