// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/settings_updates.h"

#include "async/turn_chain.h"
#include "core/app_error_reporter.h"
#include "settings/guide_secrets.h"
#include "settings/local_settings_store.h"
#include "settings/settings_log.h"
#include "sync/sync_model.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <utility>

namespace ostrel {
namespace {

// One settings record lives in the app, so its writes and its sends each form one line.
TurnChain& localWrites()
{
    // Being a function-local static, the chain is built on first use and shared by every caller,
    // whichever SettingsState it works on.
    static TurnChain chain;
    return chain;
}

// Kept apart from localWrites so that a slow server request holds up only later sends, while the
// next save can still go ahead.
TurnChain& remoteSends()
{
    static TurnChain chain;
    return chain;
}

// Lets settingsChangeOps compare two values by their serialised form. True becomes [true], null
// becomes [null] and an empty text becomes [""], so a cleared field differs from an empty one.
QString jsonText(const QJsonValue& value)
{
    // Wrapped so that null, texts and numbers serialise too.
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

SyncOp makeOp(SyncEntity kind, SyncIdentity identity, const QJsonValue& value, Micros createdAt,
              const std::optional<QString>& deviceId)
{
    SyncOp op;
    op.opId = newSyncOpId();
    op.kind = kind;
    op.action = SyncAction::put;
    op.identity = std::move(identity);
    op.createdAt = createdAt;
    // The value is wrapped even when it is null, so clearing a field is still a put, carrying
    // {"value":null}.
    op.data = QJsonObject{{QStringLiteral("value"), value}};
    op.deviceId = deviceId;
    return op;
}

// The state's record comes first because it can be newer than the stored one: updateLocalSettings
// publishes before it saves.
QCoro::Task<LocalSettings> currentSettings(SettingsState* state)
{
    if (std::optional<LocalSettings> current = state->current())
        co_return std::move(*current);
    // Not loaded yet: change the stored record rather than the defaults.
    co_return co_await loadLocalSettings(state->repository());
}

} // namespace

// The new record is returned only after the save and, with remote, the attempted send have ended.
// A failed save throws from here instead.
QCoro::Task<LocalSettings> updateLocalSettingsWith(SettingsState* state, LocalSettingsChanges changes, bool remote)
{
    const LocalSettings current = co_await currentSettings(state);
    const LocalSettings next = copyLocalSettings(current, changes);
    co_await updateLocalSettings(state, next, remote);
    co_return next;
}

std::vector<SyncOp> settingsChangeOps(const LocalSettings& previous, const LocalSettings& next, Micros createdAt,
                                      const std::optional<QString>& deviceId)
{
    std::vector<SyncOp> ops;
    // The user agent is compared on its own because it travels as an account flag and not as a
    // setting. If it and one synced field differ, two ops result, the flag first; two equal
    // records give an empty vector.
    if (previous.userAgent != next.userAgent) {
        ops.push_back(makeOp(SyncEntity::accountFlag, accountFlagSyncIdentity(QStringLiteral("user_agent")),
                             next.userAgent, createdAt, deviceId));
    }
    // The two lists are matched by position below, so settingsSyncFields must give the same fields
    // in the same order for any record. Leaving a field out for some records would pair up
    // unrelated values.
    const auto before = settingsSyncFields(previous);
    const auto after = settingsSyncFields(next);
    for (std::size_t i = 0; i < after.size(); ++i) {
        const auto& [field, value] = after[i];
        if (jsonText(before[i].second) == jsonText(value))
            continue;
        // A guide whose address the keychain did not give back would reach the server without it.
        if (value.isArray() && holdsHeldGuideAddress(value.toArray()))
            continue;
        ops.push_back(makeOp(SyncEntity::setting, settingSyncIdentity(field), value, createdAt, deviceId));
    }
    return ops;
}

// The records are taken by value because the coroutine can suspend, and a reference to a caller's
// object could dangle by the time it resumes.
QCoro::Task<void> queueSettingsChanges(SettingsRepository repository, std::optional<LocalSettings> previous,
                                       LocalSettings next)
{
    if (!repository.hasSyncQueue() || !previous)
        co_return;
    // Device and time are read once, ahead of the loop, so all ops of one change carry the same
    // ones.
    const std::optional<QString> deviceId = repository.deviceId();
    const Micros createdAt = repository.clock().now();
    const SyncOpQueueCallback queue = repository.queueSyncOp();
    // If queueing one op throws, the ones after it are not handed over.
    for (SyncOp& op : settingsChangeOps(*previous, next, createdAt, deviceId))
        co_await queue(std::move(op));
}

QCoro::Task<void> saveSettingsAndQueueSync(SettingsRepository repository, LocalSettings next)
{
    // The old record comes from the store, not from the state: updateLocalSettings has already
    // published the new one there, and comparing that with next would find no change. It must also
    // be read before the save overwrites it.
    std::optional<LocalSettings> previous;
    if (repository.hasSyncQueue())
        previous = co_await loadLocalSettings(repository);
    // Saving comes before queueing, so a failed save throws before any op is queued for a record
    // that was not stored.
    co_await saveLocalSettings(repository, next);
    co_await queueSettingsChanges(repository, std::move(previous), std::move(next));
}

QJsonObject profileSettingsBody(const LocalSettings& settings)
{
    // Acts as a filter on preferencesJsonFields: a preference not named here stays out of the
    // request, so a new one has to be added to this list as well.
    static const QStringList sent{
        QStringLiteral("locale_override"),       QStringLiteral("preferred_audio_language_code"),
        QStringLiteral("autoplay_next_episode"), QStringLiteral("subtitle_mode"),
        QStringLiteral("sorting_rules"),         QStringLiteral("epg_guides"),
        QStringLiteral("adaptive_streaming"),    QStringLiteral("default_video_fit"),
    };
    QJsonObject body;
    // A guide list with a held address is left out altogether rather than sent incomplete; the
    // body then has at most seven of the eight fields.
    for (const auto& [field, value] : preferencesJsonFields(settings)) {
        if (sent.contains(field) && !(value.isArray() && holdsHeldGuideAddress(value.toArray())))
            body.insert(field, value);
    }
    return body;
}

// Holding the client by shared pointer keeps it alive until the answer arrives.
// updateLocalSettings drops the returned patch, so the reply does not alter the local record
// there.
QCoro::Task<ProfilePreferencesPatch> sendProfileSettings(std::shared_ptr<ProfileSettingsClient> client,
                                                         LocalSettings settings)
{
    const QJsonObject answer = co_await client->sendJsonAuthorised(kProfileSettingsPath, profileSettingsBody(settings));
    co_return parsePreferencesJson(answer);
}

QCoro::Task<void> updateLocalSettings(SettingsState* state, LocalSettings next, bool remote)
{
    // Published before the first await, so a setter called while this save is pending builds on
    // the new record. If the save then fails, the state still holds the new value and nothing is
    // sent.
    state->publish(next);
    {
        // The braces end this turn before the send begins; held longer, it would make the next
        // save wait for the server.
        const TurnChain::Turn turn = co_await localWrites().enter();
        co_await saveSettingsAndQueueSync(state->repository(), next);
    }
    // Checked after the save, so signing out in the meantime prevents the send.
    if (!remote || !state->isSignedIn())
        co_return;
    const TurnChain::Turn turn = co_await remoteSends().enter();
    try {
        // The client is fetched only once this send's turn has come, so it is the one current at
        // that moment.
        if (std::shared_ptr<ProfileSettingsClient> client = state->profileSettingsClient())
            co_await sendProfileSettings(std::move(client), next);
    } catch (...) {
        logLine(lcSettings(),
                QStringLiteral("Remote settings sync failed (local kept): ") + errorText(std::current_exception()));
    }
}

// In these setters the last argument follows profileSettingsBody: fields in that body pass true,
// the others false. A false one still goes through the save and the sync comparison.
QCoro::Task<void> updateSettingFromPlayer(SettingsState* state, DefaultVideoFit fit)
{
    const LocalSettingsChanges changes{.defaultVideoFit = fit};
    co_await updateLocalSettingsWith(state, changes, true);
}

QCoro::Task<void> setAdaptiveStreaming(SettingsState* state, bool enabled)
{
    const LocalSettingsChanges changes{.adaptiveStreaming = enabled};
    co_await updateLocalSettingsWith(state, changes, true);
}

QCoro::Task<void> setShowAdultContent(SettingsState* state, bool shown)
{
    const LocalSettingsChanges changes{.showAdultContent = shown};
    co_await updateLocalSettingsWith(state, changes, false);
}

QCoro::Task<void> setNextEpisodeOffset(SettingsState* state, NextEpisodeOffset offset)
{
    const LocalSettingsChanges changes{.nextEpisodeOffset = offset};
    co_await updateLocalSettingsWith(state, changes, false);
}

QCoro::Task<void> turnAutoplayOff(SettingsState* state)
{
    const LocalSettingsChanges changes{.autoplayNextEpisode = false};
    co_await updateLocalSettingsWith(state, changes, true);
}

QCoro::Task<void> setNextEpisodeTiming(SettingsState* state, NextEpisodeTiming timing)
{
    const LocalSettings current = co_await currentSettings(state);
    // Autoplay is part of the profile body and the timing is not. Going from off to on therefore
    // needs a send, while a new timing with autoplay already on changes nothing in that body.
    const bool wasOff = !current.autoplayNextEpisode;
    const LocalSettings next = copyLocalSettings(current, {.autoplayNextEpisode = true, .nextEpisodeTiming = timing});
    co_await updateLocalSettings(state, next, wasOff);
}

QCoro::Task<void> setSubtitleMode(SettingsState* state, SubtitleMode mode)
{
    const LocalSettingsChanges changes{.subtitleMode = mode};
    co_await updateLocalSettingsWith(state, changes, true);
}

QCoro::Task<void> setPreferredAudioLanguage(SettingsState* state, std::optional<QString> code)
{
    const std::optional<QString> normalized = normalizeLanguageCode(code);
    // An empty optional in the changes means "leave as it is", as the other setters rely on, so
    // clearing needs its own flag.
    const LocalSettingsChanges changes{.preferredAudioLanguageCode = normalized,
                                       .clearPreferredAudioLanguageCode = !normalized};
    co_await updateLocalSettingsWith(state, changes, true);
}

QCoro::Task<void> setLocale(SettingsState* state, std::optional<OstrelLocale> locale)
{
    const LocalSettingsChanges changes{.locale = locale, .clearLocale = !locale};
    co_await updateLocalSettingsWith(state, changes, true);
}

QCoro::Task<void> setUserAgent(SettingsState* state, QString userAgent)
{
    const LocalSettingsChanges changes{.userAgent = userAgent.isEmpty() ? kDefaultUserAgent : userAgent};
    co_await updateLocalSettingsWith(state, changes, false);
}

QCoro::Task<void> setSurroundSound(SettingsState* state, bool enabled)
{
    const LocalSettingsChanges changes{.surroundSoundEnabled = enabled};
    co_await updateLocalSettingsWith(state, changes, false);
}

QCoro::Task<void> setDecoderPreference(SettingsState* state, PlayerDecoderPreference preference)
{
    const LocalSettingsChanges changes{.decoderPreference = preference};
    co_await updateLocalSettingsWith(state, changes, false);
}

QCoro::Task<void> setSortingRules(SettingsState* state, std::optional<std::vector<SortingRule>> rules)
{
    // Only a missing list clears the field; an empty vector is passed on as a value.
    const bool clear = !rules;
    const LocalSettingsChanges changes{.sortingRules = std::move(rules), .clearSortingRules = clear};
    co_await updateLocalSettingsWith(state, changes, true);
}

QCoro::Task<void> setEpgGuides(SettingsState* state, std::vector<GuideLink> guides)
{
    const LocalSettingsChanges changes{.guides = std::move(guides)};
    co_await updateLocalSettingsWith(state, changes, true);
    // A failed save throws past this line, so the refresh runs only once the new list is stored. A
    // failed send does not prevent it.
    state->refreshGuides();
}

} // namespace ostrel
