// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/local_settings_store.h"

#include "core/app_error.h"
#include "core/app_error_reporter.h"
#include "settings/guide_secrets.h"
#include "settings/profile_payload_codecs.h"
#include "settings/settings_log.h"
#include "sync/sync_time.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <stdexcept>

namespace ostrel {
namespace {

namespace keys = settings_keys;

// Moves the settings between LocalSettings and the key-value preferences, and applies single
// fields that arrive from sync. Loading first resolves guide links held in the keychain, then
// reads the fields in one synchronous pass, then retires the legacy guide address. Saving runs the
// other way: the keychain step comes first, then the synchronous write, and the guide key is
// overwritten last with the keychain's version. Both directions share the stored guide array,
// which has to be read as the previous list before anything replaces it. Synced fields find their
// preference key through one table, and their values are interpreted at the next read.
struct SyncedField {
    const char16_t* wire;
    const QString* key;
};

// Holds the addresses of the key strings, so building the table copies no text and doesn't depend
// on the keys being constructed first. A setting without a row here, such as the user agent or the
// decoder preference, can't be written by a synced field.
const SyncedField kSyncedFields[] = {
    {u"locale_override", &keys::locale},
    {u"preferred_audio_language_code", &keys::preferredAudioLanguageCode},
    {u"autoplay_next_episode", &keys::autoplayNextEpisode},
    {u"next_episode_timing", &keys::nextEpisodeTiming},
    {u"next_episode_offset", &keys::nextEpisodeOffset},
    {u"subtitle_mode", &keys::subtitleMode},
    {u"sorting_rules", &keys::sortingRules},
    {u"epg_guides", &keys::epgGuides},
    {u"adaptive_streaming", &keys::adaptiveStreaming},
    {u"show_adult_content", &keys::showAdultContent},
    {u"live_default_view", &keys::liveDefaultView},
    {u"live_auto_play_on_entry", &keys::liveAutoPlayOnEntry},
    {u"default_video_fit", &keys::defaultVideoFit},
};

// Sends the same text to the log and, as a DataFormatError that is never thrown here, to the
// reporter. The context names the decoder that failed.
void reportDecodeFailure(AppErrorReporter& reporter, const QString& context, const QString& problem)
{
    logWarning(lcSettings(), context + QStringLiteral(": ") + problem);
    // Reporting must never stop the settings from loading.
    reportQuietly(reporter, std::make_exception_ptr(DataFormatError(problem)), context);
}

// The stored JSON, or none (reported) when it does not parse.
std::optional<QJsonDocument> parseStoredJson(const QString& text, const QString& context, AppErrorReporter& reporter)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        reportDecodeFailure(reporter, context,
                            QStringLiteral("stored value is not JSON (%1)").arg(error.errorString()));
        return std::nullopt;
    }
    // The root may still be an object: callers check for an array themselves, and JSON of the
    // wrong shape reads as none without a report.
    return document;
}

QString compactJson(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// None removes the key instead of storing empty text, so the next read finds it missing and falls
// back to the default.
void setOrRemoveText(Preferences& preferences, const QString& key, const std::optional<QString>& value)
{
    if (value)
        preferences.setText(key, *value);
    else
        preferences.remove(key);
}

} // namespace

std::optional<std::vector<SortingRule>> decodeSortingRules(const std::optional<QString>& stored,
                                                           AppErrorReporter& reporter)
{
    // Empty text counts as unset here and is not reported as damaged JSON.
    if (!stored || stored->isEmpty())
        return std::nullopt;
    const std::optional<QJsonDocument> document =
        parseStoredJson(*stored, QStringLiteral("local_settings_decode_sorting_rules"), reporter);
    if (!document || !document->isArray())
        return std::nullopt;
    std::vector<SortingRule> rules;
    for (const QJsonValue& element : document->array()) {
        if (!element.isObject())
            continue;
        // A row that can't be parsed is dropped alone; the others keep their order, which is the
        // order of the ranking.
        if (std::optional<SortingRule> rule = parseSortingRule(element.toObject()))
            rules.push_back(std::move(*rule));
    }
    // Unlike the guides, an empty result becomes none: a stored "[]", or a list with no usable
    // row, gives the built-in order back.
    if (rules.empty())
        return std::nullopt;
    return rules;
}

// None means no stored or no readable list, while "[]" gives an empty list. The migration and the
// save both rely on that difference.
std::optional<std::vector<GuideLink>> decodeEpgGuides(const std::optional<QString>& stored, AppErrorReporter& reporter)
{
    if (!stored)
        return std::nullopt;
    const std::optional<QJsonDocument> document =
        parseStoredJson(*stored, QStringLiteral("local_settings_decode_epg_guides"), reporter);
    if (!document || !document->isArray())
        return std::nullopt;
    std::vector<GuideLink> links; // an empty list stays an empty list
    // A keychain reference reads as its held address, so no reader drops the link.
    for (const QJsonValue& element : heldGuideLinks(document->array())) {
        if (!element.isObject())
            continue;
        if (std::optional<GuideLink> link = parseGuideLink(element.toObject()))
            links.push_back(std::move(*link));
    }
    return links;
}

// Returns the guides and, despite the const repository, may write to the preferences: it sets the
// migration flag and stores a list made from the legacy address. An existing guide key takes
// precedence over the legacy address, even when its content is damaged.
std::optional<std::vector<GuideLink>> loadEpgGuidesMigrating(const SettingsRepository& repository,
                                                             const std::optional<QString>& legacyGuideUrl,
                                                             const std::optional<QString>& resolvedGuides)
{
    Preferences& preferences = repository.preferences();
    if (preferences.contains(keys::epgGuides)) {
        // The resolved text, when given, replaces the stored one because its keychain references
        // have already been looked up.
        std::optional<std::vector<GuideLink>> guides = decodeEpgGuides(
            resolvedGuides ? resolvedGuides : preferences.readText(keys::epgGuides), repository.reporter());
        // A damaged list reads as none and the next save removes the key: without the flag the
        // legacy address would then come back as a guide.
        if (!guides && !preferences.readBool(keys::epgGuidesMigrated).value_or(false))
            preferences.setBool(keys::epgGuidesMigrated, true);
        return guides;
    }
    // A set flag with no guide key means the list was removed after the migration had its turn, so
    // the legacy address must not bring it back.
    if (preferences.readBool(keys::epgGuidesMigrated).value_or(false))
        return std::nullopt;

    // Once only, even when there is nothing usable to carry over.
    preferences.setBool(keys::epgGuidesMigrated, true);
    const QString address = legacyGuideUrl.value_or(QString()).trimmed();
    // Strict mode rejects a malformed address instead of repairing it. A relative one such as
    // "guide.xml" still passes but has no host, which is why the label is set only when there is
    // one.
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid())
        return std::nullopt;
    GuideLink link;
    // The id is the clock in whole milliseconds: 5000123 microseconds give "usr_5000".
    link.id = QStringLiteral("usr_") + QString::number(repository.clock().nowMicros() / 1000);
    link.kind = EpgGuideKind::custom;
    if (!url.host().isEmpty())
        link.label = url.host();
    link.url = address;
    link.enabled = true;
    std::vector<GuideLink> guides{link};
    // Stored at once because the flag set above rules out a second attempt: otherwise the guide
    // would exist only in the returned value until a save.
    preferences.setText(keys::epgGuides, compactJson(guideLinksToJson(guides)));
    return guides;
}

namespace {

// The guide list as raw JSON, with keychain references left as they are. Damaged text gives none
// without a report, since decodeEpgGuides reports the same text when the settings are read.
std::optional<QJsonArray> storedGuideArray(const Preferences& preferences)
{
    const std::optional<QString> text = preferences.readText(keys::epgGuides);
    if (!text)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    return document.isArray() ? std::optional<QJsonArray>(document.array()) : std::nullopt;
}

// One pass without suspension. The fallbacks for the flags and the user agent repeat the defaults
// of LocalSettings, so the two have to change together.
LocalSettings readLocalSettingsWith(const SettingsRepository& repository, const std::optional<QString>& resolvedGuides)
{
    const Preferences& preferences = repository.preferences();
    LocalSettings settings;

    const std::optional<QString> locale = preferences.readText(keys::locale);
    // A missing key or any other text matches neither branch and leaves none, which follows the
    // system language.
    if (locale == u"en")
        settings.locale = OstrelLocale::en;
    else if (locale == u"fr")
        settings.locale = OstrelLocale::fr;
    settings.preferredAudioLanguageCode = normalizeLanguageCode(preferences.readText(keys::preferredAudioLanguageCode));
    settings.autoplayNextEpisode = preferences.readBool(keys::autoplayNextEpisode).value_or(true);
    settings.subtitleMode = subtitleModeFromStored(preferences.readText(keys::subtitleMode).value_or(QString()));
    settings.userAgent = preferences.readText(keys::userAgent).value_or(kDefaultUserAgent);
    // Acceptance is not stored as a flag but derived from the version text, so a new
    // currentLegalVersion turns an earlier acceptance into false until the user accepts again.
    settings.legalAccepted = preferences.readText(keys::legalAcceptedVersion) == currentLegalVersion;
    // Read before the guides, because the migration on the next line takes this address.
    settings.legacyGuideUrl = preferences.readText(keys::legacyGuideUrl);
    settings.guides = loadEpgGuidesMigrating(repository, settings.legacyGuideUrl, resolvedGuides);
    settings.surfaceOverride = surfaceOverrideFromStored(preferences.readText(keys::surfaceOverride));
    settings.sortingRules = decodeSortingRules(preferences.readText(keys::sortingRules), repository.reporter());
    settings.adaptiveStreaming = preferences.readBool(keys::adaptiveStreaming).value_or(true);
    // A damaged decoder value counts as present: only a missing key lets the legacy flag speak.
    settings.decoderPreference =
        preferences.contains(keys::decoderPreference)
            ? decoderPreferenceFromStored(preferences.readText(keys::decoderPreference).value_or(QString()),
                                          std::nullopt)
            : decoderPreferenceFromStored(std::nullopt, preferences.readBool(keys::legacyForceSoftwareDecoder));
    settings.defaultVideoFit =
        defaultVideoFitFromStored(preferences.readText(keys::defaultVideoFit).value_or(QString()));
    settings.surroundSoundEnabled = preferences.readBool(keys::surroundSoundEnabled).value_or(false);
    settings.liveAutoPlayOnEntry = preferences.readBool(keys::liveAutoPlayOnEntry).value_or(false);
    settings.liveDefaultView =
        liveDefaultViewFromStored(preferences.readText(keys::liveDefaultView).value_or(QString()));
    settings.showAdultContent = preferences.readBool(keys::showAdultContent).value_or(false);
    settings.audienceMeasurement = preferences.readBool(keys::audienceMeasurement).value_or(true);
    settings.crashReports = preferences.readBool(keys::crashReports).value_or(true);
    settings.nextEpisodeTiming =
        parseNextEpisodeTimingMode(preferences.readText(keys::nextEpisodeTiming).value_or(QString()));
    settings.nextEpisodeOffset = parseNextEpisodeTiming(preferences.readText(keys::nextEpisodeOffset));
    return settings;
}

} // namespace

// For callers that can't wait for the keychain: guide references are not looked up there but read
// through heldGuideLinks.
LocalSettings readLocalSettings(const SettingsRepository& repository)
{
    return readLocalSettingsWith(repository, std::nullopt);
}

// Takes the repository by value so that the coroutine frame owns its copy across each suspension.
QCoro::Task<LocalSettings> loadLocalSettings(SettingsRepository repository)
{
    std::optional<QString> resolved;
    const std::optional<QJsonArray> stored = storedGuideArray(repository.preferences());
    // The keychain is awaited only when a stored link needs it; otherwise the guides are read
    // straight from the preferences.
    if (stored && holdsHeldGuideAddress(*stored)) {
        const GuideKeychain keychain = repository.guideKeychain();
        const QJsonArray storedLinks = *stored;
        const QJsonArray links = co_await resolveGuideLinks(keychain, storedLinks);
        resolved = compactJson(links);
    }
    LocalSettings settings = readLocalSettingsWith(repository, resolved);
    Preferences& preferences = repository.preferences();
    if (preferences.contains(keys::legacyGuideUrl)) {
        // The old key keeps its address, password and all, in the clear: once the list holds it
        // (in the keychain when it carries credentials), the key goes.
        if (settings.guides && repository.guideKeychain().store) {
            // Read after readLocalSettingsWith, so it already includes a list the migration has
            // just written.
            const std::optional<QJsonArray> previous = storedGuideArray(preferences);
            const QJsonArray links = guideLinksToJson(*settings.guides);
            const GuideKeychain keychain = repository.guideKeychain();
            const QJsonArray kept = co_await keepGuideLinks(keychain, links, previous);
            preferences.setText(keys::epgGuides, compactJson(kept));
        }
        // The key goes even when there was no list to keep or no keychain store. The record was
        // read earlier, so this result still carries legacyGuideUrl, while the next load finds
        // none.
        preferences.remove(keys::legacyGuideUrl);
    }
    co_return settings;
}

// Only records acceptance: false leaves an earlier one in place, and accepting the same version
// again keeps the first acceptance time.
void storeLegalAcceptance(const SettingsRepository& repository, bool accepted)
{
    Preferences& preferences = repository.preferences();
    if (!accepted || preferences.readText(keys::legalAcceptedVersion) == currentLegalVersion)
        return;
    preferences.setText(keys::legalAcceptedVersion, currentLegalVersion);
    preferences.setText(keys::legalAcceptedAt, formatSyncTime(repository.clock().now()));
}

// Writes the whole record without suspending. It leaves legacyGuideUrl and the migration flag
// untouched, as loading handles both.
void writeLocalSettings(const SettingsRepository& repository, const LocalSettings& settings)
{
    Preferences& preferences = repository.preferences();
    setOrRemoveText(preferences, keys::locale,
                    settings.locale ? std::optional(enumName(*settings.locale)) : std::nullopt);
    std::optional<QString> audio = settings.preferredAudioLanguageCode;
    // A code the normaliser returns nothing for is stored as given, not removed.
    if (audio)
        audio = normalizeLanguageCode(audio).value_or(*audio);
    setOrRemoveText(preferences, keys::preferredAudioLanguageCode, audio);
    preferences.setBool(keys::autoplayNextEpisode, settings.autoplayNextEpisode);
    preferences.setText(keys::nextEpisodeTiming, enumWireText(settings.nextEpisodeTiming));
    preferences.setText(keys::nextEpisodeOffset, nextEpisodeTimingText(settings.nextEpisodeOffset));
    preferences.setText(keys::subtitleMode, enumWireText(settings.subtitleMode));
    preferences.setText(keys::userAgent, settings.userAgent);
    storeLegalAcceptance(repository, settings.legalAccepted);
    // None removes the key and an empty list is stored as "[]", so both read back as they were.
    setOrRemoveText(preferences, keys::epgGuides,
                    settings.guides ? std::optional(compactJson(storedGuideLinks(guideLinksToJson(*settings.guides))))
                                    : std::nullopt);
    setOrRemoveText(preferences, keys::surfaceOverride,
                    settings.surfaceOverride ? std::optional(enumName(*settings.surfaceOverride)) : std::nullopt);
    setOrRemoveText(preferences, keys::sortingRules,
                    settings.sortingRules ? std::optional(compactJson(sortingRulesToJson(*settings.sortingRules)))
                                          : std::nullopt);
    preferences.setBool(keys::adaptiveStreaming, settings.adaptiveStreaming);
    preferences.setText(keys::decoderPreference, enumName(settings.decoderPreference));
    // Reading consults this flag only while the decoder key is missing, and the line above has
    // just written that key.
    preferences.remove(keys::legacyForceSoftwareDecoder);
    preferences.setText(keys::defaultVideoFit, enumName(settings.defaultVideoFit));
    preferences.setBool(keys::surroundSoundEnabled, settings.surroundSoundEnabled);
    preferences.setBool(keys::liveAutoPlayOnEntry, settings.liveAutoPlayOnEntry);
    preferences.remove(keys::legacyLiveAutoPlayOnEntry);
    preferences.setText(keys::liveDefaultView, enumName(settings.liveDefaultView));
    preferences.setBool(keys::showAdultContent, settings.showAdultContent);
    preferences.setBool(keys::audienceMeasurement, settings.audienceMeasurement);
    preferences.setBool(keys::crashReports, settings.crashReports);
}

QCoro::Task<void> saveLocalSettings(SettingsRepository repository, LocalSettings settings)
{
    std::optional<QJsonArray> kept;
    if (repository.guideKeychain().store) {
        // With guides set to none the keychain step still runs, with the old list as previous and
        // no new links.
        const QJsonArray links = settings.guides ? guideLinksToJson(*settings.guides) : QJsonArray();
        // Has to come before writeLocalSettings, which overwrites or removes the list read here as
        // the previous one.
        kept = co_await keepGuideLinks(repository.guideKeychain(), links, storedGuideArray(repository.preferences()));
    }
    writeLocalSettings(repository, settings);
    // Replaces the list writeLocalSettings has just stored. Without the check on guides, none
    // would be written as "[]" and read back as an empty list.
    if (kept && settings.guides)
        repository.preferences().setText(keys::epgGuides, compactJson(*kept));
}

// Matches the wire name exactly, including case; an unknown name gives none, which makes
// writeSyncedSettingField ignore the field.
std::optional<QString> settingsKeyForSyncedField(QStringView wireField)
{
    for (const SyncedField& field : kSyncedFields) {
        if (wireField == QStringView(field.wire))
            return *field.key;
    }
    return std::nullopt;
}

const QStringList& syncedSettingFields()
{
    // Built once, in table order, and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList fields = [] {
        QStringList list;
        for (const SyncedField& field : kSyncedFields)
            list.append(QString::fromUtf16(field.wire));
        return list;
    }();
    return fields;
}

// The JSON type alone decides how the value is stored; the text itself is interpreted when the
// settings are next read.
void writeSyncedSettingField(const SettingsRepository& repository, QStringView wireField, const QJsonValue& value)
{
    const std::optional<QString> key = settingsKeyForSyncedField(wireField);
    if (!key)
        return;
    Preferences& preferences = repository.preferences();
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        // Null resets the setting: after a null "autoplay_next_episode" the key is gone and the
        // next read gives true.
        preferences.remove(*key);
        break;
    case QJsonValue::Bool:
        preferences.setBool(*key, value.toBool());
        break;
    case QJsonValue::String:
        preferences.setText(*key, value.toString());
        break;
    case QJsonValue::Array:
        // Stored as the same compact JSON text that the sorting rule and guide decoders parse.
        preferences.setText(*key, compactJson(value.toArray()));
        break;
    // No synced setting is stored as a number or an object, so these leave the old value: a
    // "next_episode_offset" sent as the number 30 changes nothing.
    case QJsonValue::Double:
    case QJsonValue::Object:
        break;
    }
}

QCoro::Task<void> applySyncedSettingField(SettingsRepository repository, QString wireField, QJsonValue value)
{
    // Guides pulled from the account go to the keychain as the user's own do.
    if (wireField == u"epg_guides" && repository.guideKeychain().store) {
        const std::optional<QJsonArray> previous = storedGuideArray(repository.preferences());
        QJsonArray links;
        // A null or other non-array value gives the keychain step an empty list, while the value
        // itself goes on unchanged, so null still removes the key below.
        if (value.isArray())
            links = value.toArray();
        const GuideKeychain keychain = repository.guideKeychain();
        const QJsonArray kept = co_await keepGuideLinks(keychain, links, previous);
        if (value.isArray())
            value = kept;
    }
    writeSyncedSettingField(repository, wireField, value);
}

std::vector<std::pair<QString, QJsonValue>> settingsSyncFields(const LocalSettings& settings)
{
    return preferencesJsonFields(settings);
}

std::optional<QString> readPreferenceText(const Preferences& preferences, const QString& key)
{
    return preferences.readText(key);
}

std::optional<bool> readBoolPreference(const Preferences& preferences, const QString& key)
{
    return preferences.readBool(key);
}

} // namespace ostrel
