// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "settings/local_settings.h"
#include "settings/settings_repository.h"

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

namespace ostrel {

// Preference keys of the settings record.
namespace settings_keys {
inline const QString locale = QStringLiteral("settings.locale");
inline const QString preferredAudioLanguageCode = QStringLiteral("settings.preferredAudioLanguageCode");
inline const QString autoplayNextEpisode = QStringLiteral("settings.autoplayNextEpisode");
inline const QString nextEpisodeTiming = QStringLiteral("settings.nextEpisodeTiming");
inline const QString nextEpisodeOffset = QStringLiteral("settings.nextEpisodeOffset");
inline const QString subtitleMode = QStringLiteral("settings.subtitleMode");
inline const QString userAgent = QStringLiteral("settings.userAgent");
inline const QString legalAcceptedVersion = QStringLiteral("settings.legal.acceptedVersion");
inline const QString legalAcceptedAt = QStringLiteral("settings.legal.acceptedAt");
inline const QString legacyGuideUrl = QStringLiteral("settings.globalEpgUrlOverride");
inline const QString epgGuides = QStringLiteral("settings.epgGuides");
inline const QString epgGuidesMigrated = QStringLiteral("settings.epgGuides.migratedFromOverride");
inline const QString surfaceOverride = QStringLiteral("settings.surfaceOverride");
inline const QString sortingRules = QStringLiteral("settings.sortingRules");
inline const QString adaptiveStreaming = QStringLiteral("settings.adaptiveStreaming");
inline const QString decoderPreference = QStringLiteral("settings.decoderPreference");
inline const QString legacyForceSoftwareDecoder = QStringLiteral("settings.forceSoftwareDecoder");
inline const QString defaultVideoFit = QStringLiteral("settings.defaultVideoFit");
inline const QString surroundSoundEnabled = QStringLiteral("settings.surroundSoundEnabled");
inline const QString liveAutoPlayOnEntry = QStringLiteral("settings.liveAutoPlayOnEntry.v2");
inline const QString legacyLiveAutoPlayOnEntry = QStringLiteral("settings.liveAutoPlayOnEntry");
inline const QString liveDefaultView = QStringLiteral("settings.liveDefaultView");
inline const QString showAdultContent = QStringLiteral("settings.showAdultContent");
inline const QString audienceMeasurement = QStringLiteral("settings.privacy.audienceMeasurement");
inline const QString crashReports = QStringLiteral("settings.privacy.crashReports");
} // namespace settings_keys

// Reads every key into a record. A missing or damaged value takes its default without
// touching the other fields; undecodable guides or sorting rules are reported and read as
// none. Runs the one-time migration of the legacy guide address. A failing store throws.
QCoro::Task<LocalSettings> loadLocalSettings(SettingsRepository repository);
// The same, without waiting: the store answers from memory.
LocalSettings readLocalSettings(const SettingsRepository& repository);

// Writes every field, removes cleared and legacy keys. Never withdraws a legal acceptance.
QCoro::Task<void> saveLocalSettings(SettingsRepository repository, LocalSettings settings);
void writeLocalSettings(const SettingsRepository& repository, const LocalSettings& settings);

// Records acceptance of the current legal version (with the time) unless it is already stored;
// false writes nothing.
void storeLegalAcceptance(const SettingsRepository& repository, bool accepted);

// Undecodable texts are reported to `reporter` and read as none.
std::optional<std::vector<SortingRule>> decodeSortingRules(const std::optional<QString>& stored,
                                                           AppErrorReporter& reporter);
std::optional<std::vector<GuideLink>> decodeEpgGuides(const std::optional<QString>& stored, AppErrorReporter& reporter);
// `resolvedGuides`: the stored list with its keychain references answered, read instead of the
// stored text when given.
std::optional<std::vector<GuideLink>>
loadEpgGuidesMigrating(const SettingsRepository& repository, const std::optional<QString>& legacyGuideUrl,
                       const std::optional<QString>& resolvedGuides = std::nullopt);

// The preference key of a synced settings field ("live_auto_play_on_entry" ->
// "settings.liveAutoPlayOnEntry.v2"), or none for a name outside the table.
std::optional<QString> settingsKeyForSyncedField(QStringView wireField);
// The wire names of the synced fields, in their fixed order.
const QStringList& syncedSettingFields();

// Writes one field pulled from the sync server: null (or no value) removes the key, a bool or
// a text is written as it is, a list as its JSON text; anything else, or an unknown field, is
// ignored. The next load decodes it like any stored value.
QCoro::Task<void> applySyncedSettingField(SettingsRepository repository, QString wireField, QJsonValue value);
void writeSyncedSettingField(const SettingsRepository& repository, QStringView wireField, const QJsonValue& value);

// The thirteen synced fields under their wire names, in their fixed order.
std::vector<std::pair<QString, QJsonValue>> settingsSyncFields(const LocalSettings& settings);

// Plain reads for callers outside the record.
std::optional<QString> readPreferenceText(const Preferences& preferences, const QString& key);
std::optional<bool> readBoolPreference(const Preferences& preferences, const QString& key);

} // namespace ostrel
