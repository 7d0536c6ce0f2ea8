// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "settings/local_settings.h"
#include "settings/profile_payload_codecs.h"
#include "settings/settings_repository.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace ostrel {

// The makers' server endpoint behind the profile's settings: an authorised JSON request
// answering the reply object (the request method is the client's own).
class ProfileSettingsClient {
public:
    virtual ~ProfileSettingsClient() = default;
    virtual QCoro::Task<QJsonObject> sendJsonAuthorised(QString path, QJsonObject body) = 0;
};

// What a settings change works on: the settings state and the services it reaches. The app's
// implementation sits on the state container; tests give their own.
class SettingsState {
public:
    virtual ~SettingsState() = default;
    // The current record; none while it is loading or failed.
    virtual std::optional<LocalSettings> current() const = 0;
    // Replaces the state's value at once, so screens redraw with it.
    virtual void publish(const LocalSettings& settings) = 0;
    virtual SettingsRepository repository() const = 0;
    virtual bool isSignedIn() const = 0;
    // None when there is no client; then nothing is sent.
    virtual std::shared_ptr<ProfileSettingsClient> profileSettingsClient() const = 0;
    // After the guide list changed: reset the guide state and match channels again.
    virtual void refreshGuides() = 0;
};

// Publishes the record, saves it and queues one sync write per changed synced field; with
// remote, and while signed in, also sends the profile settings (a failure there is only
// logged). Saves run one at a time in call order, so the record stored last is always the one
// published last; sends are ordered the same way. Failures of saving or queueing propagate.
// The state must outlive the task.
QCoro::Task<void> updateLocalSettings(SettingsState* state, LocalSettings next, bool remote = false);
// The current record (the stored one while the state has none yet) with the changes, updated
// as updateLocalSettings does; gives the new record.
QCoro::Task<LocalSettings> updateLocalSettingsWith(SettingsState* state, LocalSettingsChanges changes,
                                                   bool remote = false);

QCoro::Task<void> saveSettingsAndQueueSync(SettingsRepository repository, LocalSettings next);
// The sync writes between two records: an account flag for the user agent, then one setting
// op per synced field whose JSON differs, in the fields' fixed order, each awaited in turn.
// Nothing without a queue or without an old record.
QCoro::Task<void> queueSettingsChanges(SettingsRepository repository, std::optional<LocalSettings> previous,
                                       LocalSettings next);
// The ops queueSettingsChanges hands on, in order, for the given creation time.
std::vector<SyncOp> settingsChangeOps(const LocalSettings& previous, const LocalSettings& next, Micros createdAt,
                                      const std::optional<QString>& deviceId);

inline const QString kProfileSettingsPath = QStringLiteral("/v1/profile/settings");
// The eight profile preference fields sent at once, null for none.
QJsonObject profileSettingsBody(const LocalSettings& settings);
QCoro::Task<ProfilePreferencesPatch> sendProfileSettings(std::shared_ptr<ProfileSettingsClient> client,
                                                         LocalSettings settings);

// Single-field setters: copy the current record with one change and update it.
QCoro::Task<void> updateSettingFromPlayer(SettingsState* state, DefaultVideoFit fit);
QCoro::Task<void> setAdaptiveStreaming(SettingsState* state, bool enabled);
QCoro::Task<void> setShowAdultContent(SettingsState* state, bool shown);
QCoro::Task<void> setNextEpisodeOffset(SettingsState* state, NextEpisodeOffset offset);
QCoro::Task<void> turnAutoplayOff(SettingsState* state);
// Turns autoplay on as well; sends the profile settings only when autoplay was off.
QCoro::Task<void> setNextEpisodeTiming(SettingsState* state, NextEpisodeTiming timing);
QCoro::Task<void> setSubtitleMode(SettingsState* state, SubtitleMode mode);
// The code is normalised; one that does not normalise clears the field.
QCoro::Task<void> setPreferredAudioLanguage(SettingsState* state, std::optional<QString> code);
QCoro::Task<void> setLocale(SettingsState* state, std::optional<OstrelLocale> locale);
// An empty text restores the default user agent.
QCoro::Task<void> setUserAgent(SettingsState* state, QString userAgent);
QCoro::Task<void> setSurroundSound(SettingsState* state, bool enabled);
QCoro::Task<void> setDecoderPreference(SettingsState* state, PlayerDecoderPreference preference);
QCoro::Task<void> setSortingRules(SettingsState* state, std::optional<std::vector<SortingRule>> rules);
// Never clears the list; refreshes the guides afterwards.
QCoro::Task<void> setEpgGuides(SettingsState* state, std::vector<GuideLink> guides);

} // namespace ostrel
