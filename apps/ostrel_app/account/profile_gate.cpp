// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/profile_gate.h"

#include "preferences/preferences.h"

namespace ostrel {

// Keeps one account's remembered-profile choice as three preference entries, with the user id at
// the end of each key so that accounts on the same device stay apart. readProfileGate builds a
// ProfileGate from the entries and saveProfileGate writes one back. rememberedChoiceGate works out
// the next gate without touching the preferences, so its result lasts only once it is saved.
QString rememberedProfileKey(const QString& userId) { return QStringLiteral("account.remembered_profile.") + userId; }

QString rememberedProfileModeKey(const QString& userId)
{
    return QStringLiteral("account.remembered_profile_mode.") + userId;
}

QString rememberedProfileDeclinedKey(const QString& userId)
{
    return QStringLiteral("account.remembered_profile_declined.") + userId;
}

ProfileGate readProfileGate(const Preferences& preferences, const QString& userId)
{
    ProfileGate gate;
    // A missing entry and a blank one end the same way: both trim to "" and leave the id unset.
    const QString remembered = preferences.readText(rememberedProfileKey(userId)).value_or(QString()).trimmed();
    if (!remembered.isEmpty())
        gate.rememberedProfileId = remembered;
    gate.mode = rememberedProtectedProfileModeFromStored(
        preferences.readText(rememberedProfileModeKey(userId)).value_or(QString()));
    gate.declined = preferences.readBool(rememberedProfileDeclinedKey(userId)).value_or(false);
    return gate;
}

void saveProfileGate(Preferences& preferences, const QString& userId, const ProfileGate& gate)
{
    // readProfileGate takes a missing flag as false, so removing the entry is enough to clear it.
    if (gate.declined)
        preferences.setBool(rememberedProfileDeclinedKey(userId), true);
    else
        preferences.remove(rememberedProfileDeclinedKey(userId));
    const QString remembered = gate.rememberedProfileId.value_or(QString()).trimmed();
    if (!remembered.isEmpty()) {
        preferences.setText(rememberedProfileKey(userId), remembered);
        preferences.setText(rememberedProfileModeKey(userId), enumName(gate.mode));
    } else {
        preferences.remove(rememberedProfileKey(userId));
        preferences.remove(rememberedProfileModeKey(userId));
    }
}

ProfileGate rememberedChoiceGate(const ProfileGate& current, const std::optional<QString>& profileId,
                                 RememberedProtectedProfileMode mode, std::optional<bool> declined)
{
    const QString id = profileId.value_or(QString()).trimmed();
    // Choosing a profile withdraws an earlier refusal: " p1 " gives the id "p1", the given mode
    // and declined false.
    if (!id.isEmpty())
        return ProfileGate{id, mode, false};
    // The given mode is dropped here, as there is no profile for it to apply to.
    return ProfileGate{std::nullopt, RememberedProtectedProfileMode::promptPin, declined.value_or(current.declined)};
}

} // namespace ostrel
