// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/settings_labels.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

// Checks the texts that the settings pages show for stored values, in English and French, and the
// choices and search results behind them. The label functions take the string table as an
// argument, so both languages are compared without switching the app's language. This helper
// reduces search results to their codes, so that a test can compare which rows matched and in
// which order.
QStringList codesOf(const std::vector<const LanguageEntry*>& rows)
{
    QStringList codes;
    for (const LanguageEntry* row : rows)
        codes.append(row->code.toString());
    return codes;
}

TEST(SettingsLabels, OffsetsReadInSecondsMinutesOrShareOfTheRuntime)
{
    // Only whole minutes are shown in minutes: 60 gives "1 min" but 90 stays "90 s". The French
    // percentage has a space before its sign.
    const struct {
        NextEpisodeOffset offset;
        const char* english;
        const char* french;
    } cases[] = {
        {{15, false}, "15 s", "15 s"},
        {{45, false}, "45 s", "45 s"},
        {{60, false}, "1 min", "1 min"},
        {{90, false}, "90 s", "90 s"},
        {{120, false}, "2 min", "2 min"},
        {{600, false}, "10 min", "10 min"},
        {{5, true}, "5% of the runtime", "5 % de la durée"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nextEpisodeOffsetLabel(EnglishStrings::instance(), c.offset), QString::fromUtf8(c.english));
        EXPECT_EQ(nextEpisodeOffsetLabel(FrenchStrings::instance(), c.offset), QString::fromUtf8(c.french));
    }
}

TEST(SettingsLabels, AStoredOffsetOutsideTheChoicesIsAddedAfterThem)
{
    EXPECT_EQ(nextEpisodeOffsetChoices({60, false}).size(), 7u);
    const std::vector<NextEpisodeOffset> choices = nextEpisodeOffsetChoices({45, false});
    // Seven standard choices plus the stored one; the size is asserted because the lines below
    // index into the list.
    ASSERT_EQ(choices.size(), 8u);
    EXPECT_EQ(choices.back(), (NextEpisodeOffset{45, false}));
    // The standard choices keep their places, so the added offset does not shift their indexes.
    EXPECT_EQ(choices[6], (NextEpisodeOffset{10, true}));
    // Ten seconds is not ten percent.
    EXPECT_EQ(nextEpisodeOffsetChoices({10, false}).size(), 8u);
}

TEST(SettingsLabels, TheSummaryReadsOffWhateverTheTimingWhileAutoplayIsOff)
{
    LocalSettings settings;
    settings.nextEpisodeTiming = NextEpisodeTiming::beforeEnd;
    settings.nextEpisodeOffset = {120, false};
    EXPECT_EQ(nextEpisodeSummaryText(EnglishStrings::instance(), settings), QStringLiteral("2 min before the end"));
    EXPECT_EQ(nextEpisodeSummaryText(FrenchStrings::instance(), settings), QStringLiteral("2 min avant la fin"));
    // The timing stays beforeEnd here, so the mode comes from autoplay first and from the timing
    // only while autoplay is on.
    settings.autoplayNextEpisode = false;
    EXPECT_EQ(nextEpisodeModeOf(settings), NextEpisodeMode::off);
    EXPECT_EQ(nextEpisodeSummaryText(EnglishStrings::instance(), settings), QStringLiteral("Off"));
    settings.autoplayNextEpisode = true;
    settings.nextEpisodeTiming = NextEpisodeTiming::end;
    EXPECT_EQ(nextEpisodeSummaryText(FrenchStrings::instance(), settings), QStringLiteral("À la fin de la vidéo"));
}

TEST(SettingsLabels, AudioLanguagesReadByTheirTableNameOrAsStored)
{
    // An alias is resolved before the lookup, so "fre" finds the French row. Equal names are shown
    // once, as for English, and a code outside the table is shown in upper case.
    const struct {
        std::optional<QString> code;
        const char* english;
    } cases[] = {
        {std::nullopt, "App language"},
        {QStringLiteral("fre"), "Français • French"},
        {QStringLiteral("de"), "Deutsch • German"},
        {QStringLiteral("en"), "English"},
        {QStringLiteral("xx"), "XX"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(audioLanguageLabel(EnglishStrings::instance(), c.code), QString::fromUtf8(c.english));
    EXPECT_EQ(audioLanguageLabel(FrenchStrings::instance(), std::nullopt), QStringLiteral("Langue de l’app"));
}

TEST(SettingsLabels, TheLanguageSearchFoldsLatinAccentsAndIgnoresAliases)
{
    // An empty search gives the whole table.
    EXPECT_EQ(languagesMatching(QString()).size(), 184u);
    // The spaces are trimmed and both sides are folded, so "ESPANOL" finds "Español".
    EXPECT_EQ(codesOf(languagesMatching(QStringLiteral("  ESPANOL "))), QStringList{"es"});
    // "jpn" is no part of a Japanese name, so it finds nothing.
    EXPECT_TRUE(languagesMatching(QStringLiteral("jpn")).empty());
    EXPECT_EQ(codesOf(languagesMatching(QStringLiteral("日本"))), QStringList{"ja"});
    // By English name: "Norwegian" before "Norwegian Bokmål" before "Norwegian Nynorsk".
    EXPECT_EQ(codesOf(languagesMatching(QStringLiteral("norw"))), (QStringList{"no", "nb", "nn"}));
    // A mark of another script stays: the Hindi name is matched as written.
    EXPECT_EQ(codesOf(languagesMatching(QStringLiteral("हिन्दी"))), QStringList{"hi"});
}

} // namespace
