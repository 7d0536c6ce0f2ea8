// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/profile_payload_codecs.h"

#include "settings/language_table.h"
#include "sync/sync_time.h"

#include <QRegularExpression>

namespace ostrel {
namespace {

// Converts the settings record, its sorting rules and guide links, and live group preferences
// between C++ values and JSON. Outgoing data runs from LocalSettings through
// preferencesJsonFields, which preferencesToJson folds into one object. Incoming data runs through
// parsePreferencesJson into a ProfilePreferencesPatch, then optionally through
// withoutPreferenceFields, and applyProfilePreferences lays the result over a copy of the
// settings. The has* flags of the patch separate a key that was absent from one that was present
// but null or unreadable. Parsers report no errors: bad input becomes none, a default or a skipped
// list element.
const QString kLocaleOverride = QStringLiteral("locale_override");
const QString kPreferredAudioLanguageCode = QStringLiteral("preferred_audio_language_code");
const QString kAutoplayNextEpisode = QStringLiteral("autoplay_next_episode");
const QString kNextEpisodeTiming = QStringLiteral("next_episode_timing");
const QString kNextEpisodeOffset = QStringLiteral("next_episode_offset");
const QString kSubtitleMode = QStringLiteral("subtitle_mode");
const QString kSortingRules = QStringLiteral("sorting_rules");
const QString kEpgGuides = QStringLiteral("epg_guides");
const QString kAdaptiveStreaming = QStringLiteral("adaptive_streaming");
const QString kShowAdultContent = QStringLiteral("show_adult_content");
const QString kLiveDefaultView = QStringLiteral("live_default_view");
const QString kLiveAutoPlayOnEntry = QStringLiteral("live_auto_play_on_entry");
const QString kDefaultVideoFit = QStringLiteral("default_video_fit");

// Shared by the url and label of a guide link: "  Home " gives "Home", while "   ", a number or
// null gives none, so callers need only one test.
std::optional<QString> nonBlankTrimmed(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QString trimmed = value.toString().trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// None means the value was not an array at all; an array always gives a list, even an empty one.
// Elements that are not objects, or that `parse` rejects, are dropped without failing the rest, so
// [5, {valid}] gives one item and [5] gives an empty list.
template <typename T, typename Parse>
std::optional<std::vector<T>> parseObjectList(const QJsonValue& value, Parse parse)
{
    if (!value.isArray())
        return std::nullopt;
    std::vector<T> items;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isObject())
            continue;
        if (std::optional<T> item = parse(element.toObject()))
            items.push_back(std::move(*item));
    }
    return items;
}

} // namespace

std::optional<QString> normalizeLanguageCode(QStringView text)
{
    QString code = text.trimmed().toString().toLower();
    if (code.isEmpty())
        return std::nullopt;
    // Underscores become dashes first, so one search finds the end of the language part in both
    // spellings: "pt_br" and "pt-br" are each cut to "pt".
    code.replace(QLatin1Char('_'), QLatin1Char('-'));
    const qsizetype dash = code.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        code.truncate(dash);
    // The table is asked before the pattern below because a three-letter alias is well formed too:
    // "ara" would otherwise be returned unchanged instead of as "ar".
    if (std::optional<QString> known = languageTableCode(code))
        return known;
    static const QRegularExpression wellFormed(QStringLiteral("^[a-z]{2,3}$"));
    if (wellFormed.match(code).hasMatch())
        return code;
    return std::nullopt;
}

std::optional<QString> normalizeLanguageCode(const std::optional<QString>& text)
{
    // The explicit QStringView selects the overload above. A plain QString converts equally well
    // to either parameter type, which would make the call ambiguous.
    return text ? normalizeLanguageCode(QStringView(*text)) : std::nullopt;
}

NextEpisodeOffset parseNextEpisodeTiming(const std::optional<QString>& text)
{
    if (!text)
        return {};
    // At most three digits are accepted, so toInt cannot overflow. Signs, fractions and a blank
    // between number and unit do not match.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,3})(s|%)$"));
    const QRegularExpressionMatch match = pattern.match(text->trimmed());
    if (!match.hasMatch())
        return {};
    const int amount = match.captured(1).toInt();
    const bool isPercent = match.captured(2) == u"%";
    // The upper limit depends on the unit: "25%" and "600s" pass, while "26%", "601s" and "0s" fit
    // the pattern but fall back to the default offset.
    if (amount < 1 || amount > (isPercent ? 25 : 600))
        return {};
    return NextEpisodeOffset{amount, isPercent};
}

// Writes the form parseNextEpisodeTiming reads, such as "90s" or "10%". The range is not checked
// here, so an amount beyond the parser's limits is written as it is but reads back as the default.
QString nextEpisodeTimingText(const NextEpisodeOffset& offset)
{
    return QString::number(offset.amount) + (offset.isPercent ? QLatin1Char('%') : QLatin1Char('s'));
}

std::optional<SortingRule> parseSortingRule(const QJsonObject& object)
{
    const QJsonValue criterion = object.value(QStringLiteral("criterion"));
    if (!criterion.isString())
        return std::nullopt;
    const std::optional<SortingCriterion> member = sortingCriterionFromStored(criterion.toString());
    if (!member)
        return std::nullopt;
    SortingRule rule{*member, std::nullopt};
    // The value is optional: if it is missing or not a string, the rule is kept without one. Only
    // the criterion decides whether the rule survives.
    const QJsonValue value = object.value(QStringLiteral("value"));
    if (value.isString())
        rule.value = value.toString();
    return rule;
}

QJsonObject sortingRuleToJson(const SortingRule& rule)
{
    QJsonObject object{{QStringLiteral("criterion"), enumName(rule.criterion)}};
    // The key is left out when there is no value, but an empty text is still written, so the two
    // stay distinct when read back.
    if (rule.value)
        object.insert(QStringLiteral("value"), *rule.value);
    return object;
}

QJsonArray sortingRulesToJson(const std::vector<SortingRule>& rules)
{
    QJsonArray array;
    for (const SortingRule& rule : rules)
        array.append(sortingRuleToJson(rule));
    return array;
}

std::optional<GuideLink> parseGuideLink(const QJsonObject& object)
{
    const QJsonValue kindValue = object.value(QStringLiteral("kind"));
    if (!kindValue.isString())
        return std::nullopt;
    const std::optional<EpgGuideKind> kind = epgGuideKindFromStored(kindValue.toString());
    if (!kind)
        return std::nullopt;
    const QJsonValue enabledValue = object.value(QStringLiteral("enabled"));
    // A missing or non-bool flag reads as enabled; only an explicit false switches the guide off.
    const bool enabled = enabledValue.isBool() ? enabledValue.toBool() : true;

    GuideLink link;
    link.kind = *kind;
    link.enabled = enabled;
    if (*kind == EpgGuideKind::custom) {
        const QJsonValue id = object.value(QStringLiteral("id"));
        const std::optional<QString> url = nonBlankTrimmed(object.value(QStringLiteral("url")));
        // The id is tested for emptiness but stored untrimmed, while the url has been trimmed
        // already. A blank label does not reject the link; it just becomes none.
        if (!id.isString() || id.toString().isEmpty() || !url)
            return std::nullopt;
        link.id = id.toString();
        link.url = url;
        link.label = nonBlankTrimmed(object.value(QStringLiteral("label")));
        return link;
    }
    const QJsonValue sourceId = object.value(QStringLiteral("source_id"));
    if (!sourceId.isString() || sourceId.toString().isEmpty())
        return std::nullopt;
    // For every other kind the source id also serves as the link's id, and any url or label in the
    // object is ignored.
    link.id = sourceId.toString();
    link.sourceId = sourceId.toString();
    return link;
}

QJsonArray guideLinksToJson(const std::vector<GuideLink>& links)
{
    QJsonArray array;
    for (const GuideLink& link : links)
        array.append(guideLinkToJson(link));
    return array;
}

std::vector<std::pair<QString, QJsonValue>> preferencesJsonFields(const LocalSettings& settings)
{
    // Turns none into an explicit JSON null so that the key is still sent. An empty list passes
    // through as [], which keeps "no list" apart from "a list with nothing in it".
    const auto orNull = [](const std::optional<QJsonValue>& value) {
        return value.value_or(QJsonValue(QJsonValue::Null));
    };
    return {
        {kLocaleOverride,
         orNull(settings.locale ? std::optional<QJsonValue>(enumName(*settings.locale)) : std::nullopt)},
        {kPreferredAudioLanguageCode,
         orNull(settings.preferredAudioLanguageCode ? std::optional<QJsonValue>(*settings.preferredAudioLanguageCode)
                                                    : std::nullopt)},
        {kAutoplayNextEpisode, settings.autoplayNextEpisode},
        {kNextEpisodeTiming, enumWireText(settings.nextEpisodeTiming)},
        {kNextEpisodeOffset, nextEpisodeTimingText(settings.nextEpisodeOffset)},
        {kSubtitleMode, enumWireText(settings.subtitleMode)},
        {kSortingRules,
         orNull(settings.sortingRules ? std::optional<QJsonValue>(sortingRulesToJson(*settings.sortingRules))
                                      : std::nullopt)},
        {kEpgGuides,
         orNull(settings.guides ? std::optional<QJsonValue>(guideLinksToJson(*settings.guides)) : std::nullopt)},
        {kAdaptiveStreaming, settings.adaptiveStreaming},
        {kShowAdultContent, settings.showAdultContent},
        {kLiveDefaultView, enumName(settings.liveDefaultView)},
        {kLiveAutoPlayOnEntry, settings.liveAutoPlayOnEntry},
        {kDefaultVideoFit, enumName(settings.defaultVideoFit)},
    };
}

// The fixed field order is lost here, since a QJsonObject arranges its keys itself; callers that
// depend on the order need preferencesJsonFields.
QJsonObject preferencesToJson(const LocalSettings& settings)
{
    QJsonObject object;
    for (const auto& [key, value] : preferencesJsonFields(settings))
        object.insert(key, value);
    return object;
}

// Reads eight of the thirteen keys that preferencesJsonFields writes. Next-episode timing and
// offset, adult content, the live default view and live autoplay have no place in the patch, so
// applying it leaves those settings as they were.
ProfilePreferencesPatch parsePreferencesJson(const QJsonObject& object)
{
    ProfilePreferencesPatch patch;

    if (object.contains(kLocaleOverride)) {
        // The flag is set before the value is judged, so null or a text other than "en" and "fr"
        // leaves the locale none, and applying the patch then clears the stored override.
        patch.hasLocale = true;
        const QJsonValue value = object.value(kLocaleOverride);
        if (value == QJsonValue(QStringLiteral("en")))
            patch.locale = OstrelLocale::en;
        else if (value == QJsonValue(QStringLiteral("fr")))
            patch.locale = OstrelLocale::fr;
    }
    if (object.contains(kPreferredAudioLanguageCode)) {
        patch.hasAudioLanguageCode = true;
        const QJsonValue value = object.value(kPreferredAudioLanguageCode);
        // The view refers to a temporary string that lives until the end of this statement, which
        // is long enough because the result owns its text. An unusable code becomes none and
        // clears the preference.
        if (value.isString())
            patch.audioLanguageCode = normalizeLanguageCode(QStringView(value.toString()));
    }
    // There is no presence flag here: a missing key gives an undefined value, which differs from
    // false and so reads as true. Null and non-bool values read as true as well.
    patch.autoplayNextEpisode = object.value(kAutoplayNextEpisode) != QJsonValue(false);
    if (object.contains(kSubtitleMode)) {
        patch.hasSubtitleMode = true;
        patch.subtitleMode = object.value(kSubtitleMode) == QJsonValue(QStringLiteral("ui_on_foreign_audio"))
                                 ? SubtitleMode::uiOnForeignAudio
                                 : SubtitleMode::off;
    }
    if (object.contains(kSortingRules)) {
        patch.hasSortingRules = true;
        // Null gives none and [] gives an empty list; with the flag set, either one replaces the
        // rules held locally. The guides below follow the same rule.
        patch.sortingRules = parseObjectList<SortingRule>(object.value(kSortingRules), parseSortingRule);
    }
    if (object.contains(kEpgGuides)) {
        patch.hasGuides = true;
        patch.guides = parseObjectList<GuideLink>(object.value(kEpgGuides), parseGuideLink);
    }
    if (object.contains(kAdaptiveStreaming)) {
        patch.hasAdaptiveStreaming = true;
        patch.adaptiveStreaming = object.value(kAdaptiveStreaming) != QJsonValue(false);
    }
    if (object.contains(kDefaultVideoFit)) {
        patch.hasDefaultVideoFit = true;
        const QJsonValue value = object.value(kDefaultVideoFit);
        patch.defaultVideoFit = value == QJsonValue(QStringLiteral("zoom"))      ? DefaultVideoFit::zoom
                                : value == QJsonValue(QStringLiteral("stretch")) ? DefaultVideoFit::stretch
                                                                                 : DefaultVideoFit::fit;
    }
    return patch;
}

LocalSettings applyProfilePreferences(const LocalSettings& settings, const ProfilePreferencesPatch& patch)
{
    LocalSettings result = settings;
    if (patch.hasLocale)
        result.locale = patch.locale;
    if (patch.hasAudioLanguageCode)
        result.preferredAudioLanguageCode = patch.audioLanguageCode;
    // Copied unconditionally, unlike its neighbours. A caller that wants to keep the local choice
    // must put it into the patch first, as withoutPreferenceFields does.
    result.autoplayNextEpisode = patch.autoplayNextEpisode;
    if (patch.hasSubtitleMode)
        result.subtitleMode = patch.subtitleMode;
    if (patch.hasSortingRules)
        result.sortingRules = patch.sortingRules;
    if (patch.hasGuides)
        result.guides = patch.guides;
    if (patch.hasAdaptiveStreaming)
        result.adaptiveStreaming = patch.adaptiveStreaming;
    if (patch.hasDefaultVideoFit)
        result.defaultVideoFit = patch.defaultVideoFit;
    return result;
}

// Clearing a flag is enough to make applyProfilePreferences skip a field. The value behind it
// stays in the patch and still counts in operator==, so two patches that apply alike can compare
// unequal.
ProfilePreferencesPatch withoutPreferenceFields(ProfilePreferencesPatch patch, const QSet<QString>& wireFields,
                                                const LocalSettings& current)
{
    if (wireFields.contains(kLocaleOverride))
        patch.hasLocale = false;
    if (wireFields.contains(kPreferredAudioLanguageCode))
        patch.hasAudioLanguageCode = false;
    if (wireFields.contains(kAutoplayNextEpisode))
        patch.autoplayNextEpisode = current.autoplayNextEpisode;
    if (wireFields.contains(kSubtitleMode))
        patch.hasSubtitleMode = false;
    if (wireFields.contains(kSortingRules))
        patch.hasSortingRules = false;
    if (wireFields.contains(kEpgGuides))
        patch.hasGuides = false;
    if (wireFields.contains(kAdaptiveStreaming))
        patch.hasAdaptiveStreaming = false;
    if (wireFields.contains(kDefaultVideoFit))
        patch.hasDefaultVideoFit = false;
    return patch;
}

// Sets every flag, so optional settings that are none are carried as deliberate clears. A new
// patch field must be added here as well as in the parse, apply and without functions, or it is
// lost on one of those paths.
ProfilePreferencesPatch preferencesPatchFromSettings(const LocalSettings& settings)
{
    ProfilePreferencesPatch patch;
    patch.hasLocale = true;
    patch.locale = settings.locale;
    patch.hasAudioLanguageCode = true;
    patch.audioLanguageCode = settings.preferredAudioLanguageCode;
    patch.autoplayNextEpisode = settings.autoplayNextEpisode;
    patch.hasSubtitleMode = true;
    patch.subtitleMode = settings.subtitleMode;
    patch.hasSortingRules = true;
    patch.sortingRules = settings.sortingRules;
    patch.hasGuides = true;
    patch.guides = settings.guides;
    patch.hasAdaptiveStreaming = true;
    patch.adaptiveStreaming = settings.adaptiveStreaming;
    patch.hasDefaultVideoFit = true;
    patch.defaultVideoFit = settings.defaultVideoFit;
    return patch;
}

QJsonObject withOrderKey(const QJsonObject& visibility, const QStringList& order)
{
    QJsonObject result = visibility;
    // An empty order adds no key, and an order key already in `visibility` then stays; a non-empty
    // order replaces it.
    if (!order.isEmpty())
        result.insert(kLiveGroupOrderKey, QJsonArray::fromStringList(order));
    return result;
}

LiveGroupPreferences parseLiveGroupPreferences(const QJsonArray& list)
{
    LiveGroupPreferences result;
    for (const QJsonValue& element : list) {
        if (!element.isObject())
            continue;
        const QJsonObject entry = element.toObject();
        const QString sourceId = entry.value(QStringLiteral("source_id")).toString();
        const QJsonObject preferences = entry.value(QStringLiteral("preferences")).toObject();
        // Creates the source's entry even when it has no preferences. If a source id occurs twice,
        // its groups are merged with the later value winning, and a later order array replaces the
        // earlier one.
        QHash<QString, bool>& visibility = result.visibilityBySource[sourceId];
        for (auto it = preferences.begin(); it != preferences.end(); ++it) {
            // The order key shares the object with the group keys and must not turn into a group.
            // Only a JSON true means shown: {"News": true, "Kids": 1, "__order__": ["News"]} gives
            // News shown, Kids hidden and the order News.
            if (it.key() != kLiveGroupOrderKey)
                visibility.insert(it.key(), it.value() == QJsonValue(true));
        }
        const QJsonValue order = preferences.value(kLiveGroupOrderKey);
        if (order.isArray()) {
            QStringList groups;
            for (const QJsonValue& group : order.toArray()) {
                if (group.isString())
                    groups.append(group.toString());
            }
            result.orderBySource.insert(sourceId, groups);
        }
    }
    return result;
}

} // namespace ostrel
