// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QLatin1Char>
#include <QString>

namespace ostrel {

// The preference keys of a source's live-group visibility and order. The live preferences, the
// sync appliers and merges, the sign-out wipe and the maintenance reset all build them here, so
// a wipe always meets the keys the writers made.
inline const QString kLiveGroupPreferencesKeyPrefix = QStringLiteral("live.groupPreferences.v1.");
// Left by earlier versions, which marked the groups changed offline; only ever removed.
inline const QString kLiveGroupPreferencesDirtyKeyPrefix = QStringLiteral("live.groupPreferences.dirty.v1.");

// `scope` is "<account>.<profile>", or "unscoped" for a guest.
inline QString liveGroupPreferencesKeyFor(const QString& scope, const QString& sourceId)
{
    const QString source = sourceId.trimmed();
    if (scope == QLatin1String("unscoped"))
        return kLiveGroupPreferencesKeyPrefix + source;
    return kLiveGroupPreferencesKeyPrefix + scope + QLatin1Char('.') + source;
}

// Every key of one account, and only of it: the dot after the id keeps another account whose id
// starts with this one out.
inline QString liveGroupPreferencesAccountPrefix(const QString& accountId)
{
    return kLiveGroupPreferencesKeyPrefix + accountId + QLatin1Char('.');
}
inline QString liveGroupPreferencesDirtyAccountPrefix(const QString& accountId)
{
    return kLiveGroupPreferencesDirtyKeyPrefix + accountId + QLatin1Char('.');
}

} // namespace ostrel
