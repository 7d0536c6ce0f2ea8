// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/local_settings_store.h"

#include "clock/fake_clock.h"
#include "secure_store/memory_secure_store.h"
#include "settings/guide_secrets.h"
#include "settings/settings_updates.h"
#include "support/log_capture.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>
#include <memory>

using namespace ostrel;
namespace keys = ostrel::settings_keys;

namespace {

// Exercises loading and saving of the local settings against a preferences file in a temporary
// directory, with a fake clock and a reporter that records. Tests write or damage raw keys through
// `preferences`, go through load() and save(), and then compare either the whole record or the
// stored text. The later fixture adds an in-memory keychain for guide addresses that carry
// credentials. Members are built in declaration order, and the repository comes last because it is
// given the preferences, the reporter and the clock.
class LocalSettingsStoreTest : public ::testing::Test {
protected:
    LocalSettings load() { return test::waitFor(loadLocalSettings(repository)); }
    void save(const LocalSettings& settings) { test::waitFor(saveLocalSettings(repository, settings)); }

    // A record where every field differs from its default.
    static LocalSettings changedRecord()
    {
        LocalSettings s;
        s.locale = OstrelLocale::fr;
        s.preferredAudioLanguageCode = "de";
        s.autoplayNextEpisode = false;
        s.nextEpisodeTiming = NextEpisodeTiming::beforeEnd;
        // Ten percent, stored as "10%"; with false the number counts seconds, as in the default
        // {60, false}.
        s.nextEpisodeOffset = {10, true};
        s.subtitleMode = SubtitleMode::uiOnForeignAudio;
        s.userAgent = "VLC/3.0";
        s.legalAccepted = true;
        s.guides = std::vector<GuideLink>{{"usr_1", EpgGuideKind::custom, std::nullopt, "http://g/x.xml", "G", false}};
        s.surfaceOverride = AppSurface::tv;
        // One rule with a value and one without, so the stored text shows both forms.
        s.sortingRules =
            std::vector<SortingRule>{{SortingCriterion::quality, "1080p"}, {SortingCriterion::confidence, {}}};
        s.adaptiveStreaming = false;
        s.decoderPreference = PlayerDecoderPreference::forceHardware;
        s.defaultVideoFit = DefaultVideoFit::zoom;
        s.surroundSoundEnabled = true;
        s.liveAutoPlayOnEntry = true;
        s.liveDefaultView = LiveDefaultView::guide;
        s.showAdultContent = true;
        s.audienceMeasurement = false;
        s.crashReports = false;
        return s;
    }

    test::TempDir dir;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Preferences preferences{dir.file("preferences.json"), scheduler, clock};
    test::RecordingReporter reporter;
    SettingsRepository repository{preferences, reporter, {}, {}, clock};
};

} // namespace

TEST_F(LocalSettingsStoreTest, EmptyStoreGivesTheDefaults)
{
    const LocalSettings s = load();
    EXPECT_FALSE(s.locale);
    EXPECT_FALSE(s.preferredAudioLanguageCode);
    EXPECT_TRUE(s.autoplayNextEpisode);
    EXPECT_EQ(s.nextEpisodeTiming, NextEpisodeTiming::end);
    EXPECT_EQ(s.nextEpisodeOffset, (NextEpisodeOffset{60, false}));
    EXPECT_EQ(s.subtitleMode, SubtitleMode::off);
    EXPECT_EQ(s.userAgent, "IPTVSmartersPro");
    EXPECT_FALSE(s.legalAccepted);
    EXPECT_FALSE(s.legacyGuideUrl);
    EXPECT_FALSE(s.guides);
    EXPECT_FALSE(s.surfaceOverride);
    EXPECT_FALSE(s.sortingRules);
    EXPECT_TRUE(s.adaptiveStreaming);
    EXPECT_EQ(s.decoderPreference, PlayerDecoderPreference::auto_);
    EXPECT_EQ(s.defaultVideoFit, DefaultVideoFit::fit);
    EXPECT_FALSE(s.surroundSoundEnabled);
    EXPECT_FALSE(s.liveAutoPlayOnEntry);
    EXPECT_EQ(s.liveDefaultView, LiveDefaultView::channels);
    EXPECT_FALSE(s.showAdultContent);
    EXPECT_TRUE(s.audienceMeasurement);
    EXPECT_TRUE(s.crashReports);
    // Covers the whole record at once, so a field missing from the list above is still compared.
    EXPECT_EQ(s, LocalSettings());
    // An absent key is an ordinary state and not a decoding failure, so nothing is reported.
    EXPECT_TRUE(reporter.reports.empty());
    // The guide migration ran once, with nothing to carry over.
    EXPECT_EQ(preferences.keys("settings."), QStringList{keys::epgGuidesMigrated});
}

TEST_F(LocalSettingsStoreTest, SaveWritesStoredFormsAndLoadsBack)
{
    const LocalSettings record = changedRecord();
    save(record);
    // The round trip alone would still pass if the writer and the reader changed together. The
    // stored texts below are therefore spelled out: they are what existing preferences files hold.
    EXPECT_EQ(load(), record);

    EXPECT_EQ(preferences.readText(keys::locale), "fr");
    // The stored name is not always the member name: this one is "before_end" for beforeEnd, while
    // the decoder preference below is stored as "forceHardware".
    EXPECT_EQ(preferences.readText(keys::nextEpisodeTiming), "before_end");
    EXPECT_EQ(preferences.readText(keys::nextEpisodeOffset), "10%");
    EXPECT_EQ(preferences.readText(keys::subtitleMode), "ui_on_foreign_audio");
    EXPECT_EQ(preferences.readText(keys::legalAcceptedVersion), "2026-09-30");
    // Comes from the fake clock, so the stamp is the same on each run.
    EXPECT_EQ(preferences.readText(keys::legalAcceptedAt), "2023-11-14T22:13:20.000Z");
    // QJsonObject keeps its keys sorted, which fixes their order in this text. The guide has no
    // source id, and no key is written for it.
    EXPECT_EQ(preferences.readText(keys::epgGuides),
              R"([{"enabled":false,"id":"usr_1","kind":"custom","label":"G","url":"http://g/x.xml"}])");
    EXPECT_EQ(preferences.readText(keys::surfaceOverride), "tv");
    EXPECT_EQ(preferences.readText(keys::sortingRules),
              R"([{"criterion":"quality","value":"1080p"},{"criterion":"confidence"}])");
    EXPECT_EQ(preferences.readText(keys::decoderPreference), "forceHardware");
    EXPECT_EQ(preferences.readText(keys::defaultVideoFit), "zoom");
    EXPECT_EQ(preferences.readBool(keys::liveAutoPlayOnEntry), true);
    EXPECT_EQ(preferences.readText(keys::liveDefaultView), "guide");

    // Clearing the optional fields removes their keys; the legacy guide address is never touched.
    preferences.setText(keys::legacyGuideUrl, "http://old/epg.xml");
    LocalSettings cleared = record;
    cleared.locale.reset();
    cleared.preferredAudioLanguageCode.reset();
    cleared.guides.reset();
    cleared.surfaceOverride.reset();
    cleared.sortingRules.reset();
    // No load follows, so the checks below are about what saving alone removes and leaves.
    save(cleared);
    for (const QString& key :
         {keys::locale, keys::preferredAudioLanguageCode, keys::epgGuides, keys::surfaceOverride, keys::sortingRules})
        EXPECT_FALSE(preferences.contains(key)) << key.toStdString();
    EXPECT_EQ(preferences.readText(keys::legacyGuideUrl), "http://old/epg.xml");
}

TEST_F(LocalSettingsStoreTest, AudioLanguageIsSavedNormalisedElseAsGiven)
{
    LocalSettings s;
    // A three-letter code in upper case is saved as the two-letter "de".
    s.preferredAudioLanguageCode = "GER";
    save(s);
    EXPECT_EQ(preferences.readText(keys::preferredAudioLanguageCode), "de");
    // A word that does not normalise is still written as given; it is the load that turns it down.
    s.preferredAudioLanguageCode = "english";
    save(s);
    EXPECT_EQ(preferences.readText(keys::preferredAudioLanguageCode), "english");
    EXPECT_FALSE(load().preferredAudioLanguageCode); // does not normalise: none at load
}

// Each row damages one stored value of a fully changed record: that field reads as its
// default and every other field is kept.
TEST_F(LocalSettingsStoreTest, DamagedValuesReadAsDefaultsAndLoseNothingElse)
{
    // `damage` edits the stored keys and `expect` makes the matching change to the expected
    // record, so a row states both what is broken and what it may cost.
    struct Row {
        const char* name;
        std::function<void(Preferences&)> damage;
        std::function<void(LocalSettings&)> expect;
    };
    const LocalSettings defaults;
    const Row rows[] = {
        {"locale in another case", [](Preferences& p) { p.setText(keys::locale, "FR"); },
         [](LocalSettings& s) { s.locale.reset(); }},
        {"locale of another type", [](Preferences& p) { p.setBool(keys::locale, true); },
         [](LocalSettings& s) { s.locale.reset(); }},
        {"audio language empty", [](Preferences& p) { p.setText(keys::preferredAudioLanguageCode, ""); },
         [](LocalSettings& s) { s.preferredAudioLanguageCode.reset(); }},
        {"audio language not a code", [](Preferences& p) { p.setText(keys::preferredAudioLanguageCode, "english"); },
         [](LocalSettings& s) { s.preferredAudioLanguageCode.reset(); }},
        {"autoplay as text", [](Preferences& p) { p.setText(keys::autoplayNextEpisode, "false"); },
         [&](LocalSettings& s) { s.autoplayNextEpisode = defaults.autoplayNextEpisode; }},
        {"timing by member name", [](Preferences& p) { p.setText(keys::nextEpisodeTiming, "beforeEnd"); },
         [](LocalSettings& s) { s.nextEpisodeTiming = NextEpisodeTiming::end; }},
        {"offset out of range", [](Preferences& p) { p.setText(keys::nextEpisodeOffset, "26%"); },
         [](LocalSettings& s) {
             // Sixty seconds, the default; 26% lies just past the highest accepted share of 25%.
             s.nextEpisodeOffset = {60, false};
         }},
        {"offset as a number", [](Preferences& p) { p.setInteger(keys::nextEpisodeOffset, 90); },
         [](LocalSettings& s) {
             s.nextEpisodeOffset = {60, false};
         }},
        {"subtitle mode by member name", [](Preferences& p) { p.setText(keys::subtitleMode, "uiOnForeignAudio"); },
         [](LocalSettings& s) { s.subtitleMode = SubtitleMode::off; }},
        {"user agent of another type", [](Preferences& p) { p.setInteger(keys::userAgent, 3); },
         [](LocalSettings& s) { s.userAgent = kDefaultUserAgent; }},
        {"older legal version", [](Preferences& p) { p.setText(keys::legalAcceptedVersion, "2025-01-01"); },
         [](LocalSettings& s) { s.legalAccepted = false; }},
        {"guides not JSON", [](Preferences& p) { p.setText(keys::epgGuides, "[{"); },
         [](LocalSettings& s) { s.guides.reset(); }},
        {"guides not a list", [](Preferences& p) { p.setText(keys::epgGuides, R"({"id": 1})"); },
         [](LocalSettings& s) { s.guides.reset(); }},
        {"surface unknown", [](Preferences& p) { p.setText(keys::surfaceOverride, "watch"); },
         [](LocalSettings& s) { s.surfaceOverride.reset(); }},
        {"sorting rules not JSON", [](Preferences& p) { p.setText(keys::sortingRules, "nope"); },
         [](LocalSettings& s) { s.sortingRules.reset(); }},
        {"sorting rules all unknown",
         [](Preferences& p) { p.setText(keys::sortingRules, R"([{"criterion": "Quality"}])"); },
         [](LocalSettings& s) { s.sortingRules.reset(); }},
        {"adaptive as a number", [](Preferences& p) { p.setInteger(keys::adaptiveStreaming, 0); },
         [](LocalSettings& s) { s.adaptiveStreaming = true; }},
        {"decoder unknown", [](Preferences& p) { p.setText(keys::decoderPreference, "gpu"); },
         [](LocalSettings& s) { s.decoderPreference = PlayerDecoderPreference::auto_; }},
        {"decoder of another type keeps the legacy flag out",
         [](Preferences& p) {
             // The newer key is present but holds a bool. If the load fell back to the older flag
             // here, the result would be forceSoftware and not auto_.
             p.setBool(keys::decoderPreference, true);
             p.setBool(keys::legacyForceSoftwareDecoder, true);
         },
         [](LocalSettings& s) { s.decoderPreference = PlayerDecoderPreference::auto_; }},
        {"video fit unknown", [](Preferences& p) { p.setText(keys::defaultVideoFit, "Zoom"); },
         [](LocalSettings& s) { s.defaultVideoFit = DefaultVideoFit::fit; }},
        {"surround as text", [](Preferences& p) { p.setText(keys::surroundSoundEnabled, "true"); },
         [](LocalSettings& s) { s.surroundSoundEnabled = false; }},
        {"live auto-play as text", [](Preferences& p) { p.setText(keys::liveAutoPlayOnEntry, "true"); },
         [](LocalSettings& s) { s.liveAutoPlayOnEntry = false; }},
        {"live view unknown", [](Preferences& p) { p.setText(keys::liveDefaultView, "grid"); },
         [](LocalSettings& s) { s.liveDefaultView = LiveDefaultView::channels; }},
        {"adult as a list", [](Preferences& p) { p.setTextList(keys::showAdultContent, {"x"}); },
         [](LocalSettings& s) { s.showAdultContent = false; }},
        {"audience as text", [](Preferences& p) { p.setText(keys::audienceMeasurement, "no"); },
         [](LocalSettings& s) { s.audienceMeasurement = true; }},
        {"crash reports as a number", [](Preferences& p) { p.setDouble(keys::crashReports, 0.0); },
         [](LocalSettings& s) { s.crashReports = true; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty store and a full save, so damage from the row before
        // cannot carry over. The damage has to come after the save, which would otherwise write
        // over it.
        preferences.clear();
        save(changedRecord());
        row.damage(preferences);
        LocalSettings expected = changedRecord();
        row.expect(expected);
        // Comparing whole records is what shows that the other fields kept their changed values.
        EXPECT_EQ(load(), expected);
    }
}

TEST_F(LocalSettingsStoreTest, OffsetsOutsideTheirRangeReadAsSixtySeconds)
{
    struct Row {
        const char* stored;
        NextEpisodeOffset offset;
    };
    // The rows sit on both sides of the limits: 600s and 25% are kept, while 601s, 26% and 0s fall
    // back to sixty seconds. Spaces around the text are ignored, so " 90s " reads as 90 seconds.
    const Row rows[] = {
        {"0s", {60, false}},    {"601s", {60, false}}, {"26%", {60, false}},   {"1000s", {60, false}},
        {"600s", {600, false}}, {"25%", {25, true}},   {" 90s ", {90, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        // Written as raw text, because a save would go through the formatting of a
        // NextEpisodeOffset and could not produce the odd spacing.
        preferences.setText(keys::nextEpisodeOffset, QString::fromLatin1(row.stored));
        EXPECT_EQ(load().nextEpisodeOffset, row.offset);
    }
}

TEST_F(LocalSettingsStoreTest, LegacyDecoderFlagIsReadOnceThenReplaced)
{
    // With no newer key in the store, a true flag reads as forceSoftware.
    preferences.setBool(keys::legacyForceSoftwareDecoder, true);
    LocalSettings s = load();
    EXPECT_EQ(s.decoderPreference, PlayerDecoderPreference::forceSoftware);
    // The save writes the choice under the newer key and removes the old flag, so later loads no
    // longer depend on it.
    save(s);
    EXPECT_FALSE(preferences.contains(keys::legacyForceSoftwareDecoder));
    EXPECT_EQ(preferences.readText(keys::decoderPreference), "forceSoftware");
    EXPECT_EQ(load().decoderPreference, PlayerDecoderPreference::forceSoftware);

    // The newer key wins whatever the older one says.
    preferences.setBool(keys::legacyForceSoftwareDecoder, true);
    preferences.setText(keys::decoderPreference, "forceHardware");
    EXPECT_EQ(load().decoderPreference, PlayerDecoderPreference::forceHardware);
    // With the newer key gone the flag counts again, but false only means that software was not
    // forced, so the result is auto_.
    preferences.remove(keys::decoderPreference);
    preferences.setBool(keys::legacyForceSoftwareDecoder, false);
    EXPECT_EQ(load().decoderPreference, PlayerDecoderPreference::auto_);
}

TEST_F(LocalSettingsStoreTest, LegacyLiveAutoPlayKeyIsNeverReadAndRemovedOnSave)
{
    // Set to true, the opposite of the default, so the check below would notice if the load took
    // it.
    preferences.setBool(keys::legacyLiveAutoPlayOnEntry, true);
    LocalSettings s = load();
    EXPECT_FALSE(s.liveAutoPlayOnEntry);
    save(s);
    EXPECT_FALSE(preferences.contains(keys::legacyLiveAutoPlayOnEntry));
    // The save writes the record's own value under the current key; the true under the old key is
    // not carried over.
    EXPECT_EQ(preferences.readBool(keys::liveAutoPlayOnEntry), false);
}

TEST_F(LocalSettingsStoreTest, LegacyGuideAddressMigratesOnce)
{
    // The spaces around the address tell the two results apart: the record's legacyGuideUrl keeps
    // them, while the migrated link holds the trimmed address.
    preferences.setText(keys::legacyGuideUrl, "  http://x/epg.xml  ");
    const LocalSettings first = load();
    EXPECT_EQ(first.legacyGuideUrl, "  http://x/epg.xml  ");
    // ASSERT and not EXPECT, because the lines below dereference the list and its first element.
    ASSERT_TRUE(first.guides);
    ASSERT_EQ(first.guides->size(), 1u);
    const GuideLink& link = first.guides->front();
    // The id is made from the clock in milliseconds, hence the division of microseconds by 1000.
    EXPECT_EQ(link.id, "usr_" + QString::number(clock.nowMicros() / 1000));
    EXPECT_EQ(link.kind, EpgGuideKind::custom);
    // The old setting had no label, so the host of the address, here "x", becomes one.
    EXPECT_EQ(link.label, "x");
    EXPECT_EQ(link.url, "http://x/epg.xml");
    EXPECT_TRUE(link.enabled);
    EXPECT_EQ(preferences.readBool(keys::epgGuidesMigrated), true);
    EXPECT_FALSE(preferences.contains(keys::legacyGuideUrl)) << "the list holds it now";
    EXPECT_EQ(load().guides, first.guides); // now read from the stored list

    // Taking the list away after the migration must not start it again: the next load finds no
    // guides and writes none.
    preferences.remove(keys::epgGuides);
    EXPECT_FALSE(load().guides);
    EXPECT_FALSE(preferences.contains(keys::epgGuides));
}

TEST_F(LocalSettingsStoreTest, UnusableLegacyGuideAddressStillMarksTheMigration)
{
    // Empty text, spaces alone and a host with a space in it give no guide. The flag is set all
    // the same, so the migration counts as done.
    for (const char* address : {"", "   ", "http://bad host/x"}) {
        SCOPED_TRACE(address);
        preferences.clear();
        preferences.setText(keys::legacyGuideUrl, QString::fromLatin1(address));
        EXPECT_FALSE(load().guides);
        EXPECT_EQ(preferences.readBool(keys::epgGuidesMigrated), true);
        EXPECT_FALSE(preferences.contains(keys::epgGuides));
    }
    // A stored list, even empty, is taken as it is and never migrated over.
    preferences.clear();
    preferences.setText(keys::legacyGuideUrl, "http://x/epg.xml");
    preferences.setText(keys::epgGuides, "[]");
    // An empty list is a value of its own, distinct from no list at all, and it comes back as an
    // empty vector.
    EXPECT_EQ(load().guides, std::vector<GuideLink>{});
    EXPECT_FALSE(preferences.contains(keys::epgGuidesMigrated));
}

TEST_F(LocalSettingsStoreTest, ADamagedGuideListNeverBringsTheLegacyAddressBack)
{
    // Text that is not JSON, an object and a number: three ways for the key to be present without
    // holding a list.
    for (const char* damaged : {"[broken", "{\"not\": \"a list\"}", "42"}) {
        SCOPED_TRACE(damaged);
        preferences.clear();
        preferences.setText(keys::legacyGuideUrl, "http://x/epg.xml");
        preferences.setText(keys::epgGuides, QString::fromLatin1(damaged));
        const LocalSettings first = load();
        EXPECT_FALSE(first.guides);
        // The record has no guides, so this save removes the damaged key. The second load then
        // finds no list, the state in which a legacy address could be migrated, and must still
        // give no guides.
        save(first);
        EXPECT_FALSE(preferences.contains(keys::epgGuides));
        EXPECT_FALSE(load().guides);
        EXPECT_FALSE(preferences.contains(keys::epgGuides));
    }
}

TEST_F(LocalSettingsStoreTest, UndecodableListsAreReportedOnce)
{
    // Both texts fail to parse as JSON. The single load below must report each of them once, the
    // guides before the sorting rules.
    preferences.setText(keys::sortingRules, "{broken");
    preferences.setText(keys::epgGuides, "[broken");
    load();
    EXPECT_EQ(reporter.operations(),
              (QStringList{"local_settings_decode_epg_guides", "local_settings_decode_sorting_rules"}));

    // Emptied so that the last check sees only what the second load reports.
    reporter.reports.clear();
    preferences.setText(keys::sortingRules, R"({"criterion": "quality"})"); // JSON, just not a list
    preferences.setText(keys::epgGuides, R"([{"kind": "custom", "id": "a", "url": "  "}, 3])");
    const LocalSettings s = load();
    // The two lists differ when nothing usable is left: sorting rules become no value, while the
    // guides become an empty list. The guide with a blank address and the bare number are dropped
    // without a report.
    EXPECT_FALSE(s.sortingRules);
    EXPECT_EQ(s.guides, std::vector<GuideLink>{});
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(LocalSettingsStoreTest, SortingRulesDecoding)
{
    struct Row {
        // No value stands for an absent key, which is kept apart from a key with empty text.
        std::optional<QString> stored;
        std::optional<std::vector<SortingRule>> rules;
    };
    // Elements are judged one by one. An unknown criterion, a name in the wrong case or an element
    // that is not an object drops that element alone; a value that is not text is dropped while
    // its rule stays. In the last row three elements therefore give two rules, and fileSize has no
    // value. When no rule is left, the result is no list.
    const Row rows[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"[]", std::nullopt},
        {R"([{"criterion": "Quality"}, "x", 4])", std::nullopt},
        {R"([{"criterion": "quality", "value": "720p"}, {"criterion": "nope"}, {"criterion": "fileSize", "value": 1}])",
         std::vector<SortingRule>{{SortingCriterion::quality, "720p"}, {SortingCriterion::fileSize, std::nullopt}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored.value_or("<absent>").toStdString());
        // Calls the decoder directly, so preferences and migration play no part.
        EXPECT_EQ(decodeSortingRules(row.stored, reporter), row.rules);
    }
}

TEST_F(LocalSettingsStoreTest, LegalAcceptanceIsWrittenOnceAndNeverWithdrawn)
{
    LocalSettings s;
    // False is not stored as a refusal; it leaves both keys absent.
    s.legalAccepted = false;
    save(s);
    EXPECT_FALSE(preferences.contains(keys::legalAcceptedVersion));
    EXPECT_FALSE(preferences.contains(keys::legalAcceptedAt));

    s.legalAccepted = true;
    save(s);
    EXPECT_EQ(preferences.readText(keys::legalAcceptedVersion), "2026-09-30");
    const std::optional<QString> acceptedAt = preferences.readText(keys::legalAcceptedAt);
    // Without this, two absent stamps would compare equal below.
    ASSERT_TRUE(acceptedAt);

    // An hour later a rewritten stamp would differ, so equality shows that the first one was kept.
    clock.advance(std::chrono::hours(1));
    save(s);
    EXPECT_EQ(preferences.readText(keys::legalAcceptedAt), acceptedAt);

    // Saving false over an earlier acceptance leaves the stored version alone, and the next load
    // reads true again.
    s.legalAccepted = false;
    save(s);
    EXPECT_EQ(preferences.readText(keys::legalAcceptedVersion), "2026-09-30");
    EXPECT_TRUE(load().legalAccepted);
}

TEST_F(LocalSettingsStoreTest, SyncedFieldsAreWrittenByTheirTable)
{
    // `key` points at the settings key the field name must map to, and `check` looks at the store
    // after the value has been applied.
    struct Row {
        const char* field;
        QJsonValue value;
        const QString* key;
        std::function<void(const Preferences&)> check;
    };
    // Three kinds of outcome are covered: a fitting value is stored in its local form, null or
    // undefined removes the key, and a value of the wrong JSON type leaves the key as it was.
    const Row rows[] = {
        {"live_auto_play_on_entry", true, &keys::liveAutoPlayOnEntry,
         [](const Preferences& p) { EXPECT_EQ(p.readBool(keys::liveAutoPlayOnEntry), true); }},
        {"locale_override", "fr", &keys::locale,
         [](const Preferences& p) { EXPECT_EQ(p.readText(keys::locale), "fr"); }},
        {"sorting_rules", QJsonArray{QJsonObject{{"criterion", "language"}, {"value", "fr"}}}, &keys::sortingRules,
         [](const Preferences& p) {
             EXPECT_EQ(p.readText(keys::sortingRules), R"([{"criterion":"language","value":"fr"}])");
         }},
        {"next_episode_offset", "15%", &keys::nextEpisodeOffset,
         [](const Preferences& p) { EXPECT_EQ(p.readText(keys::nextEpisodeOffset), "15%"); }},
        {"adaptive_streaming", QJsonValue(QJsonValue::Null), &keys::adaptiveStreaming,
         [](const Preferences& p) { EXPECT_FALSE(p.contains(keys::adaptiveStreaming)); }},
        {"show_adult_content", QJsonValue(QJsonValue::Undefined), &keys::showAdultContent,
         [](const Preferences& p) { EXPECT_FALSE(p.contains(keys::showAdultContent)); }},
        {"default_video_fit", 2, &keys::defaultVideoFit,
         [](const Preferences& p) { EXPECT_EQ(p.readText(keys::defaultVideoFit), "stretch"); }}, // ignored
        {"epg_guides", QJsonObject{{"kind", "custom"}}, &keys::epgGuides,
         [](const Preferences& p) { EXPECT_EQ(p.readText(keys::epgGuides), "[]"); }}, // ignored
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        preferences.clear();
        // These four keys are filled first so that removing and ignoring can be told apart:
        // without them a null that did nothing would also leave the key absent, and an ignored 2
        // for the video fit would leave no "stretch" to find.
        preferences.setBool(keys::adaptiveStreaming, false);
        preferences.setBool(keys::showAdultContent, true);
        preferences.setText(keys::defaultVideoFit, "stretch");
        preferences.setText(keys::epgGuides, "[]");
        EXPECT_EQ(settingsKeyForSyncedField(QString::fromLatin1(row.field)), *row.key);
        test::waitFor(applySyncedSettingField(repository, QString::fromLatin1(row.field), row.value));
        row.check(preferences);
    }

    // Outside the table nothing is written, the user agent included (it travels as an account flag).
    preferences.clear();
    test::waitFor(applySyncedSettingField(repository, "user_agent", "x"));
    // The synced name of the locale is "locale_override"; a name written in another form matches
    // no field.
    test::waitFor(applySyncedSettingField(repository, "settings.locale", "fr"));
    EXPECT_TRUE(preferences.keys().isEmpty());

    // A pulled value that the decoding rejects reads as the default.
    test::waitFor(applySyncedSettingField(repository, "subtitle_mode", "loud"));
    // The text is stored as it came, and it is the load that falls back to off. Applying a synced
    // value checks its type but not whether the mode is known.
    EXPECT_EQ(preferences.readText(keys::subtitleMode), "loud");
    EXPECT_EQ(load().subtitleMode, SubtitleMode::off);

    // The count is fixed on purpose of the check: adding or removing a synced field fails here
    // until the number is changed too.
    EXPECT_EQ(syncedSettingFields().size(), 13);
    for (const QString& field : syncedSettingFields())
        EXPECT_TRUE(settingsKeyForSyncedField(field)) << field.toStdString();
}

namespace {

// Guide addresses the user added used to sit in the clear in the preferences file.
class GuideSecretsTest : public LocalSettingsStoreTest {
protected:
    // The body runs after the member initialisers, so `keychain` exists here although it is
    // declared further down.
    GuideSecretsTest() { repository.setSecureStore(keychain); }

    // The preferences may still hold writes in memory, so they are flushed before the file is
    // read. The raw bytes matter because the tests ask what is on disk and not what a getter
    // returns.
    QByteArray fileText()
    {
        preferences.flush();
        QFile file(preferences.filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A repository as a new run of the app has it.
    SettingsRepository laterRun()
    {
        // A new repository over the same preferences and keychain: whatever the first one
        // remembers is gone, and only what was stored can come back.
        SettingsRepository later{preferences, reporter, {}, {}, clock};
        later.setSecureStore(keychain);
        return later;
    }

    // The password in the query is the marker that the tests search for in the file.
    const QString panelGuide = QStringLiteral("http://panel.example/xmltv.php?username=bob&password=GUIDE-PW-7");
    const QString plainGuide = QStringLiteral("https://epg.example/all.xml");
    // Shared by the fixture and the repositories of later runs, so they see the same entries and
    // the same availability.
    std::shared_ptr<MemorySecureStore> keychain = std::make_shared<MemorySecureStore>();
};

// The other fields stay at their defaults, so only the guide list varies between saves.
LocalSettings withGuides(std::vector<GuideLink> guides)
{
    LocalSettings s;
    s.guides = std::move(guides);
    return s;
}

} // namespace

TEST_F(GuideSecretsTest, AGuideAddressCarryingCredentialsLivesInTheKeychain)
{
    // One address with credentials, one without, and one guide that has no address of its own.
    // Only the first should take an entry in the keychain.
    const std::vector<GuideLink> guides{
        {"usr_1", EpgGuideKind::custom, std::nullopt, panelGuide, "Panel", true},
        {"usr_2", EpgGuideKind::custom, std::nullopt, plainGuide, "EPG", true},
        {"s1", EpgGuideKind::sourceOwn, QStringLiteral("s1"), std::nullopt, std::nullopt, true},
    };
    save(withGuides(guides));
    EXPECT_FALSE(fileText().contains("GUIDE-PW-7"));
    // The plain address stays readable in the file, which also shows that the list was written
    // there.
    EXPECT_TRUE(fileText().contains(plainGuide.toUtf8()));
    EXPECT_EQ(keychain->size(), 1);
    EXPECT_EQ(test::waitFor(loadLocalSettings(laterRun())).guides, guides);

    // A keychain that does not answer at load loses nothing, and nothing half-empty is sent.
    test::LogCapture log;
    keychain->setAvailable(false);
    const LocalSettings offline = test::waitFor(loadLocalSettings(laterRun()));
    ASSERT_TRUE(offline.guides);
    ASSERT_EQ(offline.guides->size(), 3u);
    // In place of the address the guide holds a marker that isHeldGuideAddress recognises, so the
    // entry stays in the list and can be saved again.
    EXPECT_TRUE(isHeldGuideAddress(offline.guides->at(0).url.value_or(QString())));
    EXPECT_EQ(offline.guides->at(1).url, plainGuide);
    LocalSettings edited = offline;
    // Changes a different guide from the one whose address is held, so there is a real edit to
    // keep.
    edited.guides->at(1).enabled = false;
    // The guide lists differ, yet no operation for epg_guides may come out: it would send the
    // marker to the account in place of the address.
    for (const SyncOp& op : settingsChangeOps(offline, edited, Micros{0}, std::nullopt))
        EXPECT_NE(op.identity.text(u"field"), QStringLiteral("epg_guides"));
    test::waitFor(saveLocalSettings(laterRun(), edited));
    // One message for the load and the save together, although each uses a repository of its own.
    EXPECT_EQ(log.count("Keychain unavailable"), 1);
    keychain->setAvailable(true);
    const LocalSettings back = test::waitFor(loadLocalSettings(laterRun()));
    // The save made without the keychain kept the link to its entry, so the full address returns,
    // together with the edit to the other guide.
    EXPECT_EQ(back.guides->at(0).url, panelGuide);
    EXPECT_FALSE(back.guides->at(1).enabled);

    // Removing the guide takes its address out of the keychain.
    save(withGuides({guides[1]}));
    EXPECT_EQ(keychain->size(), 0);
}

TEST_F(GuideSecretsTest, TheLegacyGuideAddressMovesToTheKeychainAndItsKeyGoes)
{
    preferences.setText(keys::legacyGuideUrl, panelGuide);
    const LocalSettings first = load();
    ASSERT_TRUE(first.guides);
    ASSERT_EQ(first.guides->size(), 1u);
    // The caller gets the full address at once, although the file no longer holds it.
    EXPECT_EQ(first.guides->front().url, panelGuide);
    EXPECT_FALSE(preferences.contains(keys::legacyGuideUrl));
    EXPECT_FALSE(fileText().contains("GUIDE-PW-7"));
    EXPECT_EQ(keychain->size(), 1);
    // A new repository finds the same list, so the result does not depend on what the migrating
    // one had in memory.
    EXPECT_EQ(test::waitFor(loadLocalSettings(laterRun())).guides, first.guides);

    // A key left by a run that had migrated it already goes too, and the list is kept.
    preferences.setText(keys::legacyGuideUrl, panelGuide);
    // The stored list wins over the returned key: no second guide appears, and the count below
    // shows that no second keychain entry does either.
    EXPECT_EQ(load().guides, first.guides);
    EXPECT_FALSE(preferences.contains(keys::legacyGuideUrl));
    EXPECT_FALSE(fileText().contains("GUIDE-PW-7"));
    EXPECT_EQ(keychain->size(), 1);
}

TEST_F(GuideSecretsTest, WithoutAKeychainTheAddressStaysInThePrivateFile)
{
    keychain->setAvailable(false);
    const std::vector<GuideLink> guides{{"usr_1", EpgGuideKind::custom, std::nullopt, panelGuide, "Panel", true}};
    save(withGuides(guides));
    // The address is kept in the file here, since dropping it would lose the guide; the load below
    // gives it back complete.
    EXPECT_TRUE(fileText().contains("GUIDE-PW-7"));
    EXPECT_EQ(load().guides, guides);

    // Guides pulled from the account go to the keychain once it answers.
    keychain->setAvailable(true);
    // The same guide in its JSON form with the full address, as the account would deliver it.
    const QJsonArray pulled{guideLinkToJson(guides[0])};
    test::waitFor(applySyncedSettingField(repository, "epg_guides", pulled));
    // Applying the pulled list rewrites the stored one, so the copy of the password written
    // earlier leaves the file as well.
    EXPECT_FALSE(fileText().contains("GUIDE-PW-7"));
    EXPECT_EQ(test::waitFor(loadLocalSettings(laterRun())).guides, guides);
}
