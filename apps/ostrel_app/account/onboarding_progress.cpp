// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/onboarding_progress.h"

#include "preferences/preferences.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace ostrel {

OnboardingProgress readOnboardingProgress(const Preferences& preferences)
{
    OnboardingProgress progress;
    const std::optional<QString> stored = preferences.readText(OnboardingProgress::kKey);
    if (!stored || stored->isEmpty()) {
        // The older record only ever said whether the onboarding was done.
        const std::optional<QString> older = preferences.readText(QStringLiteral("onboarding.progress.v1"));
        progress.completed = older && older->contains(QStringLiteral("\"completed\":true"));
        return progress;
    }
    const QJsonObject json = QJsonDocument::fromJson(stored->toUtf8()).object();
    progress.flowPath = onboardingFlowPathFromStored(json.value(QStringLiteral("flowPath")).toString());
    auto flag = [&json](const char* key) { return json.value(QLatin1String(key)) == QJsonValue(true); };
    progress.sourcesVisited = flag("sourcesVisited");
    progress.profilesVisited = flag("profilesVisited");
    progress.completed = flag("completed");
    return progress;
}

void writeOnboardingProgress(Preferences& preferences, const OnboardingProgress& progress)
{
    const QJsonObject json{{QStringLiteral("flowPath"), enumName(progress.flowPath)},
                           {QStringLiteral("sourcesVisited"), progress.sourcesVisited},
                           {QStringLiteral("profilesVisited"), progress.profilesVisited},
                           {QStringLiteral("completed"), progress.completed}};
    preferences.setText(OnboardingProgress::kKey,
                        QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
}

} // namespace ostrel
