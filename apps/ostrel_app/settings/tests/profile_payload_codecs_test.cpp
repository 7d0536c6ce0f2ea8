// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/profile_payload_codecs.h"

#include "settings/language_table.h"
#include "sync/tests/sync_test_support.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QRegularExpression>

#include <set>

using namespace ostrel;
using namespace ostrel::test;

// Checks the conversions between settings values and the text or JSON that carries them, from
// language codes and sorting rules up to whole preference objects, profiles and operation ids.
// Tables of inputs go through a parser and are compared with the expected value; writers are
// compared with their exact compact JSON, and guides and preferences are also read back. The
// preference tests work in two steps: JSON becomes a ProfilePreferencesPatch that remembers which
// keys were present, and applyProfilePreferences lays that patch over existing settings. The tests
// share no state, so each can run alone.
TEST(LanguageTableTest, HoldsTheRowsInCodeOrder)
{
    const std::span<const LanguageEntry> table = languageTable();
    // Asserted rather than expected, because front() and back() on an empty span are undefined. A
    // row added to the table changes this count, the map size below and perhaps the count of equal
    // names at the end.
    ASSERT_EQ(table.size(), 184u);
    EXPECT_EQ(table.front().code, u"aa");
    EXPECT_EQ(table.back().code, u"zu");
    // A strict less-than between neighbours proves the order and also that no code occurs twice.
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(table[i - 1].code.toString(), table[i].code.toString());
    // The codes are unique, so a map as large as the table has no room for aliases: "deu" is data
    // of the "de" row, not a key of its own.
    EXPECT_EQ(languagesByCode().size(), 184);
    const LanguageEntry* german = languagesByCode().value("de");
    // value() gives a null pointer for a missing key, so the test must stop here before the row is
    // read.
    ASSERT_TRUE(german);
    EXPECT_EQ(german->nativeName, u"Deutsch");
    EXPECT_EQ(german->aliases[0], u"deu");
    EXPECT_EQ(german->aliases[1], u"ger");
    int sameNames = 0;
    // The comparison adds 1 for a language whose own name is also its English name.
    for (const LanguageEntry& entry : table)
        sameNames += entry.nativeName == entry.englishName;
    EXPECT_EQ(sameNames, 50);
}

TEST(NormalizeLanguageCodeTest, Table)
{
    // An absent text and an empty one are separate inputs, although both give no code.
    struct Row {
        std::optional<QString> text;
        std::optional<QString> code;
    };
    // Outer spaces and case do not matter, a region after "-" or "_" is cut off, and a
    // three-letter alias becomes the two-letter code: " FR " gives "fr", "PT_br" gives "pt" and
    // "fre" gives "fr". What remains must be two or three letters, so "english" is too long, "x1"
    // holds a digit and "-fr" has nothing before its separator.
    const Row rows[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"PT_br", "pt"},
        {"pt-BR", "pt"},
        {" FR ", "fr"},
        {"ara", "ar"},
        {"fre", "fr"},
        {"chi", "zh"},
        {"english", std::nullopt},
        {"xx", "xx"}, // well formed though not in the table
        {"yue", "yue"},
        {"x1", std::nullopt},
        {"-fr", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.value_or("<none>").toStdString());
        EXPECT_EQ(normalizeLanguageCode(row.text), row.code);
    }
}

TEST(NextEpisodeTimingTest, ParsesAndWritesOffsets)
{
    struct Row {
        std::optional<QString> text;
        NextEpisodeOffset offset;
    };
    // A text that cannot be read gives this offset instead of an empty result, so callers have no
    // failure to handle. No row has "60s" as its input, so a result of 60 seconds can only be the
    // fallback.
    const NextEpisodeOffset fallback{60, false};
    // A share runs from 1 to 25 percent and a time up to 600 seconds; zero is refused in both. The
    // unit is required and lower case. Spaces around the text are dropped, but one inside it, as
    // in "9 0s", spoils it.
    const Row rows[] = {
        {"25%", {25, true}},    {"1%", {1, true}},  {"26%", fallback},        {"0s", fallback}, {"  90s ", {90, false}},
        {"600s", {600, false}}, {"601s", fallback}, {"1000s", fallback},      {"0%", fallback}, {"90", fallback},
        {"90S", fallback},      {"9 0s", fallback}, {std::nullopt, fallback},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.value_or("<none>").toStdString());
        EXPECT_EQ(parseNextEpisodeTiming(row.text), row.offset);
    }
    // The flag in the offset picks the unit: false writes "s", true writes "%".
    EXPECT_EQ(nextEpisodeTimingText({90, false}), "90s");
    EXPECT_EQ(nextEpisodeTimingText({25, true}), "25%");
    // The stored word is "before_end". The enumerator's own spelling is not accepted, and like
    // other unknown words it reads as the end of the video.
    EXPECT_EQ(parseNextEpisodeTimingMode(u"before_end"), NextEpisodeTiming::beforeEnd);
    EXPECT_EQ(parseNextEpisodeTimingMode(u"end"), NextEpisodeTiming::end);
    EXPECT_EQ(parseNextEpisodeTimingMode(u"beforeEnd"), NextEpisodeTiming::end);
}

TEST(SortingRuleCodecTest, Table)
{
    struct Row {
        const char* json;
        std::optional<SortingRule> rule;
    };
    // The criterion decides whether there is a rule at all: an unknown, missing or non-text one
    // gives none, and its case counts. A value of the wrong type costs only the value, so the
    // language rule with 3 is kept without one.
    const Row rows[] = {
        {R"({"criterion": "quality", "value": "1080p"})", SortingRule{SortingCriterion::quality, "1080p"}},
        {R"({"criterion": "fileSize"})", SortingRule{SortingCriterion::fileSize, std::nullopt}},
        {R"({"criterion": "language", "value": 3})", SortingRule{SortingCriterion::language, std::nullopt}},
        {R"({"criterion": "Quality"})", std::nullopt},
        {R"({"criterion": 1})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        EXPECT_EQ(parseSortingRule(parseObject(row.json)), row.rule);
    }
    // A rule without a value leaves the key out rather than writing null.
    EXPECT_EQ(compact(sortingRuleToJson({SortingCriterion::sourcePriority, std::nullopt})),
              R"({"criterion":"sourcePriority"})");
    EXPECT_EQ(compact(sortingRuleToJson({SortingCriterion::quality, "720p"})),
              R"({"criterion":"quality","value":"720p"})");
}

TEST(GuideLinkCodecTest, Table)
{
    // The initialisers run in the order id, kind, source id, URL, label, enabled.
    GuideLink custom{"usr_1", EpgGuideKind::custom, std::nullopt, "http://x/epg.xml", "Mine", false};
    GuideLink customNoLabel{"usr_2", EpgGuideKind::custom, std::nullopt, "http://x/e.xml", std::nullopt, true};
    GuideLink own{"src-1", EpgGuideKind::sourceOwn, "src-1", std::nullopt, std::nullopt, true};
    struct Row {
        const char* json;
        std::optional<GuideLink> link;
    };
    // A custom guide needs an id and a URL that is not blank; URL and label are trimmed, and a
    // blank label becomes none. A source's own guide takes its id from source_id and ignores both
    // "id" and "label". Only a real boolean can disable a guide, so "enabled": "no" reads as true.
    // A missing kind, or one in another case, gives no guide.
    const Row rows[] = {
        {R"({"kind": "custom", "id": "usr_1", "url": " http://x/epg.xml ", "label": " Mine ", "enabled": false})",
         custom},
        {R"({"kind": "custom", "id": "usr_2", "url": "http://x/e.xml", "label": "  ", "enabled": "no"})",
         customNoLabel},
        {R"({"kind": "custom", "id": "a", "url": "  "})", std::nullopt},
        {R"({"kind": "custom", "id": "", "url": "http://x"})", std::nullopt},
        {R"({"kind": "custom", "url": "http://x"})", std::nullopt},
        {R"({"kind": "sourceOwn", "id": "ignored", "source_id": "src-1", "label": "L"})", own},
        {R"({"kind": "sourceOwn", "source_id": ""})", std::nullopt},
        {R"({"kind": "SourceOwn", "source_id": "src-1"})", std::nullopt},
        {R"({"id": "usr_1", "url": "http://x"})", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        EXPECT_EQ(parseGuideLink(parseObject(row.json)), row.link);
    }
    // QJsonObject keeps its keys sorted, so the expected text is alphabetical whatever order the
    // writer inserts them in.
    EXPECT_EQ(compact(guideLinkToJson(custom)),
              R"({"enabled":false,"id":"usr_1","kind":"custom","label":"Mine","url":"http://x/epg.xml"})");
    EXPECT_EQ(compact(guideLinkToJson(own)), R"({"enabled":true,"id":"src-1","kind":"sourceOwn","source_id":"src-1"})");
    // What is written reads back as it was.
    EXPECT_EQ(parseGuideLink(guideLinkToJson(custom)), custom);
    // This holds because the id is rebuilt from source_id, so the two must be equal in a source's
    // own guide.
    EXPECT_EQ(parseGuideLink(guideLinkToJson(own)), own);
}

TEST(PreferencesJsonTest, WritesEveryFieldInOrderWithNullForNone)
{
    const LocalSettings defaults;
    std::vector<QString> keys;
    // The order can be checked only on this list of pairs, since the JSON object made from it
    // sorts its keys.
    for (const auto& field : preferencesJsonFields(defaults))
        keys.push_back(field.first);
    const std::vector<QString> expected{"locale_override",       "preferred_audio_language_code",
                                        "autoplay_next_episode", "next_episode_timing",
                                        "next_episode_offset",   "subtitle_mode",
                                        "sorting_rules",         "epg_guides",
                                        "adaptive_streaming",    "show_adult_content",
                                        "live_default_view",     "live_auto_play_on_entry",
                                        "default_video_fit"};
    EXPECT_EQ(keys, expected);
    // Fields without a value are written as null and not left out, because on reading an absent
    // key means "keep" while null means "clear".
    EXPECT_EQ(compact(preferencesToJson(defaults)),
              R"({"adaptive_streaming":true,"autoplay_next_episode":true,"default_video_fit":"fit",)"
              R"("epg_guides":null,"live_auto_play_on_entry":false,"live_default_view":"channels",)"
              R"("locale_override":null,"next_episode_offset":"60s","next_episode_timing":"end",)"
              R"("preferred_audio_language_code":null,"show_adult_content":false,"sorting_rules":null,)"
              R"("subtitle_mode":"off"})");

    // The changed values differ from the defaults, so a field the writer failed to take from its
    // settings would show its default text.
    LocalSettings changed = defaults;
    changed.locale = OstrelLocale::fr;
    changed.preferredAudioLanguageCode = "de";
    changed.nextEpisodeTiming = NextEpisodeTiming::beforeEnd;
    changed.nextEpisodeOffset = {10, true};
    changed.subtitleMode = SubtitleMode::uiOnForeignAudio;
    // An empty list is a choice of no rules, which must stay distinct from no choice at all.
    changed.sortingRules = std::vector<SortingRule>{};
    changed.guides = std::vector<GuideLink>{{"src-1", EpgGuideKind::sourceOwn, "src-1", {}, {}, true}};
    changed.liveDefaultView = LiveDefaultView::guide;
    changed.defaultVideoFit = DefaultVideoFit::stretch;
    const QJsonObject json = preferencesToJson(changed);
    EXPECT_EQ(json.value("locale_override"), "fr");
    EXPECT_EQ(json.value("preferred_audio_language_code"), "de");
    EXPECT_EQ(json.value("next_episode_timing"), "before_end");
    EXPECT_EQ(json.value("next_episode_offset"), "10%");
    EXPECT_EQ(json.value("subtitle_mode"), "ui_on_foreign_audio");
    EXPECT_EQ(compact(json.value("sorting_rules")), "[]"); // an empty list, not null
    EXPECT_EQ(compact(json.value("epg_guides")),
              R"([{"enabled":true,"id":"src-1","kind":"sourceOwn","source_id":"src-1"}])");
    EXPECT_EQ(json.value("live_default_view"), "guide");
    EXPECT_EQ(json.value("default_video_fit"), "stretch");
}

TEST(PreferencesJsonTest, ParsesWithPresenceAndApplies)
{
    // The values set here differ from the defaults, so a field that was kept cannot be mistaken
    // for one that was reset.
    LocalSettings current;
    current.locale = OstrelLocale::en;
    current.preferredAudioLanguageCode = "fr";
    current.sortingRules = std::vector<SortingRule>{{SortingCriterion::quality, "1080p"}};
    current.guides = std::vector<GuideLink>{};
    current.adaptiveStreaming = false;
    current.defaultVideoFit = DefaultVideoFit::zoom;
    current.showAdultContent = true;

    // Absent keys keep the settings; autoplay is always carried.
    const ProfilePreferencesPatch empty = parsePreferencesJson(QJsonObject());
    // An absent locale is marked as absent, while autoplay has no such mark: without its key it
    // reads as true.
    EXPECT_FALSE(empty.hasLocale);
    EXPECT_TRUE(empty.autoplayNextEpisode);
    LocalSettings expected = current;
    EXPECT_EQ(applyProfilePreferences(current, empty), expected);

    // Present nulls clear the four clearable fields; other values take their fallbacks.
    const ProfilePreferencesPatch cleared = parsePreferencesJson(parseObject(R"({
        "locale_override": null, "preferred_audio_language_code": null, "autoplay_next_episode": false,
        "subtitle_mode": "loud", "sorting_rules": null, "epg_guides": null, "adaptive_streaming": "no",
        "default_video_fit": "Zoom", "show_adult_content": false, "updated_at": "x", "version": 3})"));
    // The patch also holds values that cannot be read: "loud", "no" and "Zoom" turn into off, true
    // and fit. Keys that are not preferences, such as "version", do not disturb the parsing.
    LocalSettings afterClear = applyProfilePreferences(current, cleared);
    EXPECT_FALSE(afterClear.locale);
    EXPECT_FALSE(afterClear.preferredAudioLanguageCode);
    EXPECT_FALSE(afterClear.autoplayNextEpisode);
    EXPECT_EQ(afterClear.subtitleMode, SubtitleMode::off);
    EXPECT_FALSE(afterClear.sortingRules);
    EXPECT_FALSE(afterClear.guides);
    // The current setting is false, so true here shows that a present key of the wrong type takes
    // the fallback, unlike an absent key, which would keep false.
    EXPECT_TRUE(afterClear.adaptiveStreaming);
    EXPECT_EQ(afterClear.defaultVideoFit, DefaultVideoFit::fit);
    EXPECT_TRUE(afterClear.showAdultContent); // not read back from the preferences object

    const ProfilePreferencesPatch values = parsePreferencesJson(parseObject(R"({
        "locale_override": "fr", "preferred_audio_language_code": "GER", "subtitle_mode": "ui_on_foreign_audio",
        "sorting_rules": [{"criterion": "confidence"}, {"criterion": "nope"}, 4],
        "epg_guides": [{"kind": "custom", "id": "usr_1", "url": "http://g"}, {"kind": "custom"}],
        "default_video_fit": "stretch"})"));
    // Lists are read entry by entry and bad entries are dropped: of three rules only "confidence"
    // stays, and of two guides only the one with an id and a URL. "GER" passes through the
    // language normalisation and becomes "de".
    const LocalSettings applied = applyProfilePreferences(current, values);
    EXPECT_EQ(applied.locale, OstrelLocale::fr);
    EXPECT_EQ(applied.preferredAudioLanguageCode, "de");
    EXPECT_TRUE(applied.autoplayNextEpisode);
    EXPECT_EQ(applied.subtitleMode, SubtitleMode::uiOnForeignAudio);
    // The optional has to hold a list before it is dereferenced on the next line.
    ASSERT_TRUE(applied.sortingRules);
    EXPECT_EQ(*applied.sortingRules, (std::vector<SortingRule>{{SortingCriterion::confidence, std::nullopt}}));
    ASSERT_TRUE(applied.guides);
    ASSERT_EQ(applied.guides->size(), 1u);
    EXPECT_EQ(applied.guides->front().url, "http://g");
    EXPECT_FALSE(applied.adaptiveStreaming); // absent: kept
    EXPECT_EQ(applied.defaultVideoFit, DefaultVideoFit::stretch);

    // An unknown locale text reads as none but still counts as present.
    EXPECT_FALSE(
        applyProfilePreferences(current, parsePreferencesJson(parseObject(R"({"locale_override": "de"})"))).locale);
}

TEST(PreferencesJsonTest, PatchFromSettingsRoundTrips)
{
    LocalSettings settings;
    settings.locale = OstrelLocale::fr;
    settings.preferredAudioLanguageCode = "it";
    settings.autoplayNextEpisode = false;
    settings.subtitleMode = SubtitleMode::uiOnForeignAudio;
    settings.sortingRules = std::vector<SortingRule>{{SortingCriterion::language, "it"}};
    settings.guides = std::vector<GuideLink>{{"usr_5", EpgGuideKind::custom, {}, "http://g", "G", true}};
    settings.adaptiveStreaming = false;
    settings.defaultVideoFit = DefaultVideoFit::zoom;

    // The patch made straight from the settings has to equal the one made by way of JSON, so a
    // field added to one path must be added to the other.
    const ProfilePreferencesPatch patch = preferencesPatchFromSettings(settings);
    EXPECT_EQ(parsePreferencesJson(preferencesToJson(settings)), patch);
    EXPECT_EQ(applyProfilePreferences(LocalSettings(), patch).guides, settings.guides);
    LocalSettings expected = settings;
    // Starting from default settings, equality holds only because showAdultContent was left at its
    // default above: the patch does not carry it.
    EXPECT_EQ(applyProfilePreferences(LocalSettings(), patch), expected);
}

TEST(ProfileJsonTest, ReadsWithDefaults)
{
    // An empty object still gives a profile, with a default avatar key and no time, rather than a
    // failure.
    const AccountProfile empty = parseProfileJson(QJsonObject());
    EXPECT_EQ(empty.id, "");
    EXPECT_EQ(empty.name, "");
    EXPECT_EQ(empty.avatarKey, "profile_red");
    EXPECT_FALSE(empty.isProtected);
    EXPECT_FALSE(empty.isDefault);
    EXPECT_FALSE(empty.lastSelectedAt);

    const AccountProfile full =
        parseProfileJson(parseObject(R"({"id": "p1", "name": "Ana", "avatar_key": "profile_blue",
        "is_protected": true, "is_default": "true", "last_selected_at": "2023-11-14T23:13:20+01:00"})"));
    EXPECT_EQ(full.id, "p1");
    EXPECT_EQ(full.name, "Ana");
    EXPECT_EQ(full.avatarKey, "profile_blue");
    EXPECT_TRUE(full.isProtected);
    // The text "true" is not a boolean, so it reads as false.
    EXPECT_FALSE(full.isDefault);
    ASSERT_TRUE(full.lastSelectedAt);
    // The offset is applied: 23:13:20 at +01:00 is 22:13:20 UTC, which is 1,700,000,000 seconds
    // after the epoch, counted here in microseconds.
    EXPECT_EQ(full.lastSelectedAt->count(), 1'700'000'000'000'000);
    // A time that cannot be parsed leaves the field empty and the rest of the profile is still
    // read.
    EXPECT_FALSE(parseProfileJson(parseObject(R"({"last_selected_at": "later"})")).lastSelectedAt);
}

TEST(LiveGroupPreferencesTest, OrderKeyAndParsing)
{
    const QJsonObject visibility{{"news", true}, {"sport", false}};
    // Without an order the reserved key is not added at all. With one, it comes first in the text
    // below because "_" sorts before lower-case letters.
    EXPECT_EQ(compact(withOrderKey(visibility, {})), R"({"news":true,"sport":false})");
    EXPECT_EQ(compact(withOrderKey(visibility, {"sport", "news"})),
              R"({"__order__":["sport","news"],"news":true,"sport":false})");

    // The first entry mixes types on purpose: the text "true" counts as false, and the number 3 is
    // left out of the order. An entry without source_id is filed under the empty string, one
    // without preferences gets an empty map, and an element that is not an object is skipped.
    const LiveGroupPreferences parsed = parseLiveGroupPreferences(QJsonDocument::fromJson(R"([
        {"source_id": "s1", "preferences": {"news": true, "sport": "true", "__order__": ["sport", 3, "news"]}},
        {"preferences": {"kids": true}},
        {"source_id": "s3"},
        "skip me"
    ])")
                                                                      .array());
    ASSERT_EQ(parsed.visibilityBySource.size(), 3);
    // The reserved order key must not turn up as a group in the visibility map.
    EXPECT_EQ(parsed.visibilityBySource.value("s1"), (QHash<QString, bool>{{"news", true}, {"sport", false}}));
    EXPECT_EQ(parsed.orderBySource.value("s1"), (QStringList{"sport", "news"}));
    EXPECT_EQ(parsed.visibilityBySource.value(""), (QHash<QString, bool>{{"kids", true}}));
    EXPECT_TRUE(parsed.visibilityBySource.contains("s3"));
    // A source without an order list has no entry, so "no order" can be told from an empty one.
    EXPECT_FALSE(parsed.orderBySource.contains("s3"));
}

TEST(SyncOpIdTest, ThirtyTwoLowerHexDigitsAndFresh)
{
    static const QRegularExpression form("^[0-9a-f]{32}$");
    std::set<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = newSyncOpId();
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    // The set swallows repeats, so one repeated id among the 200 would make it smaller.
    EXPECT_EQ(seen.size(), 200u);
}
