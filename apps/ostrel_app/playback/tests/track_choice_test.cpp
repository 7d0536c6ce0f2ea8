// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Which language a track is in, and the audio and subtitle choice that follows from it.
#include "playback/player_track_choice.h"
#include "playback/tests/scaffold_harness.h"
#include "playback/track_language.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Checks how a track's language is read from its tag and title, and which audio and subtitle
// tracks are then chosen. The language tests call plain functions. The choice tests use a
// ChoicePlayer: load() and select() stand for the engine's reports, and sets() shows which
// properties the choice wrote in reply. An empty list there means that the engine's selection was
// left alone. Written properties pile up until a test clears them.
std::optional<QString> opt(const char* text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

TEST(TrackLanguage, FoldsLatinAccentsOnly)
{
    // Outer spaces go, letters become lower case, ß turns into two letters and both curly
    // apostrophes become the plain one.
    EXPECT_EQ(foldAccents(QStringLiteral("  ÀÉÎÕÜ Çà ß Oʻzbek L’Ż ")), QStringLiteral("aeiou ca ss o'zbek l'z"));
    // Russian is lower-cased but keeps its й. Stripping marks from every script would turn that
    // letter into и.
    EXPECT_EQ(foldAccents(QStringLiteral("Русский 中文")), QStringLiteral("русский 中文"));
    EXPECT_EQ(foldAccents(std::nullopt), QString());
}

TEST(TrackLanguage, TagsThenCodesThenNamesThenOtherWords)
{
    struct Case {
        const char* tag;
        const char* title;
        const char* code;
    };
    // A tag wins over the title: "fre" with the title "English" gives "fr". The region after a
    // hyphen or underscore is dropped, and a well-formed but unknown tag such as "xx_YY" still
    // yields "xx". A blank tag counts as none, so the title decides.
    const Case cases[] = {
        {"eng", nullptr, "en"},
        {"fre", "English", "fr"},
        {"pt-BR", nullptr, "pt"},
        {"xx_YY", nullptr, "xx"},
        {" ", "Deutsch", "de"},
        // A language name beats a codec word: not "aac".
        {nullptr, "Français AAC", "fr"},
        {nullptr, "AAC Français", "fr"},
        {nullptr, "English 5.1", "en"},
        {nullptr, "fre AC3", "fr"},
        {nullptr, "VF", "vf"},
        {nullptr, "VFF AAC", "vff"},
        // Codec and channel words name no language, even when one is also a code ("ch").
        {nullptr, "AAC 2 ch", nullptr},
        {nullptr, "DTS-HD MA", nullptr},
        {nullptr, "HE-AAC", nullptr},
        // Name search in table order: Ewe comes before Cornish and occurs inside Kernewek.
        {nullptr, "Kernewek", "ee"},
        {nullptr, "Norwegian", "no"},
        {nullptr, "Norsk Bokmål", "nb"},
        {nullptr, "Español (Latino)", "es"},
        {nullptr, "", nullptr},
        {nullptr, nullptr, nullptr},
        {nullptr, "5.1", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trackLanguageCode(opt(c.tag), opt(c.title)), opt(c.code))
            << "tag " << (c.tag ? c.tag : "-") << " title " << (c.title ? c.title : "-");
}

TEST(TrackLanguage, NameIndexKeepsTableOrderWithOneEntryPerName)
{
    const auto& index = languageNameIndex();
    ASSERT_GE(index.size(), 184u);
    EXPECT_EQ(index[0], std::make_pair(QStringLiteral("afar"), QStringLiteral("aa")));
    EXPECT_EQ(index[1], std::make_pair(QStringLiteral("abkhazian"), QStringLiteral("ab")));
    QSet<QString> names;
    // The name is inserted only if it was not there yet, and the comma expression then yields
    // true. A repeated name therefore fails without being inserted again.
    for (const auto& [name, code] : index)
        EXPECT_TRUE(!names.contains(name) && (names.insert(name), true)) << name.toStdString();
}

// A null language or title becomes an absent value, not an empty string.
EngineTrack track(const char* id, const char* language, const char* title = nullptr)
{
    EngineTrack t;
    t.id = QString::fromLatin1(id);
    t.language = opt(language);
    t.title = opt(title);
    return t;
}

// A started harness with a track choice on top, for one set of settings.
struct ChoicePlayer {
    // Declared before the choice, so the state that the choice is built on is destroyed after it.
    ScaffoldHarness h;
    std::unique_ptr<PlayerTrackChoice> choice;

    explicit ChoicePlayer(TrackChoiceSettings settings, bool live = false)
    {
        // The state exists only after this call, so the choice is created next.
        h.start(h.config(makeRequest(QStringLiteral("http://127.0.0.1/a.ts"), live)));
        choice = std::make_unique<PlayerTrackChoice>(*h.state, std::move(settings), h.reporter);
    }
    // The engine lists tracks and selects the first audio track, as it does at a load.
    void load(QList<EngineTrack> audio, QList<EngineTrack> subtitles)
    {
        EngineTracks tracks;
        tracks.video = {track("1", nullptr)};
        tracks.audio = std::move(audio);
        tracks.subtitle = std::move(subtitles);
        h.engine->reportTracks(tracks);
        select(QStringLiteral("1"), QStringLiteral("no"));
    }
    // The engine's own selection, flagged in its track list as the engine does.
    void select(const QString& audio, const QString& subtitle)
    {
        // Works on a copy of the engine's list and reports it back with new flags. An id that fits
        // no track, such as "no", leaves that kind with nothing selected.
        EngineTracks tracks = h.engine->tracks();
        for (EngineTrack& t : tracks.audio)
            t.selected = t.id == audio;
        for (EngineTrack& t : tracks.subtitle)
            t.selected = t.id == subtitle;
        h.engine->reportTracks(tracks);
        h.engine->reportSelectedTracks({QStringLiteral("1"), audio, subtitle});
        h.settle();
    }
    // Keeps the order and the repeats, so a property written twice shows up as two values.
    QStringList sets(const char* name) const
    {
        QStringList values;
        for (const auto& [key, value] : h.engine->properties)
            if (key == QLatin1String(name))
                values.append(value);
        return values;
    }
};

TEST(TrackChoice, AudioInThePreferredLanguageOnlyWhenThereIsAChoice)
{
    struct Case {
        const char* ui;
        const char* preferred;
        QList<EngineTrack> audio;
        QStringList aid;
    };
    const QList<EngineTrack> engFre = {track("1", "eng"), track("2", "fre")};
    // The engine starts on track 1, so English wanted there needs no write, while French writes
    // "2". A preferred language beats the interface's. "fr_CA" matches a track that has only a
    // title to go by. With one track, or with no known language, nothing is written.
    const QList<Case> cases = {
        {"fr", nullptr, engFre, {"2"}},
        {"en", nullptr, engFre, {}},
        {"fr", "eng", engFre, {}},
        {"en", "fr", engFre, {"2"}},
        {"en", "fr_CA", {track("1", "eng"), track("2", nullptr, "Français AAC")}, {"2"}},
        {"fr", nullptr, {track("1", "eng")}, {}},
        {"fr", nullptr, {track("1", nullptr), track("2", nullptr)}, {}},
    };
    for (const Case& c : cases) {
        ChoicePlayer player({opt(c.preferred), QString::fromLatin1(c.ui), SubtitleMode::off});
        player.load(c.audio, {});
        EXPECT_EQ(player.sets("aid"), c.aid) << "ui " << c.ui << " preferred " << (c.preferred ? c.preferred : "-");
    }
}

TEST(TrackChoice, SubtitlesFollowTheAudioLanguageInForeignAudioMode)
{
    struct Case {
        SubtitleMode mode;
        const char* ui;
        const char* audioLanguage;
        QList<EngineTrack> subtitles;
        QStringList sid;
    };
    const QList<EngineTrack> freEng = {track("1", "fre"), track("2", nullptr, "English SDH")};
    // An English interface over French audio picks track 2, whose language comes from its title
    // alone. If no subtitle is in the interface's language, none is turned on.
    const QList<Case> cases = {
        {SubtitleMode::uiOnForeignAudio, "en", "eng", freEng, {}},
        {SubtitleMode::uiOnForeignAudio, "en", "fre", freEng, {"2"}},
        {SubtitleMode::uiOnForeignAudio, "en", "fre", {track("1", "fre")}, {}},
        {SubtitleMode::uiOnForeignAudio, "fr", "eng", freEng, {"1"}},
        // No known language for the audio: subtitles are left alone.
        {SubtitleMode::uiOnForeignAudio, "fr", nullptr, freEng, {}},
        {SubtitleMode::off, "fr", "eng", freEng, {}},
    };
    for (const Case& c : cases) {
        ChoicePlayer player({std::nullopt, QString::fromLatin1(c.ui), c.mode});
        player.load({track("1", c.audioLanguage)}, c.subtitles);
        EXPECT_EQ(player.sets("sid"), c.sid) << "ui " << c.ui << " audio " << (c.audioLanguage ? c.audioLanguage : "-");
    }
    // Mode off turns subtitles the engine chose by itself off.
    ChoicePlayer player({std::nullopt, QStringLiteral("en"), SubtitleMode::off});
    player.load({track("1", "eng")}, freEng);
    // Acts as an engine that turned on subtitle 1 by itself, which the choice must answer with
    // "no".
    player.select(QStringLiteral("1"), QStringLiteral("1"));
    EXPECT_EQ(player.sets("sid"), QStringList{"no"});
}

TEST(TrackChoice, AnAudioSwitchChoosesSubtitlesAgain)
{
    ChoicePlayer player({std::nullopt, QStringLiteral("en"), SubtitleMode::uiOnForeignAudio});
    player.load({track("1", "eng"), track("2", "fre")}, {track("1", "eng")});
    // English audio in an English interface is not foreign, so no subtitles are wanted yet.
    EXPECT_TRUE(player.sets("sid").isEmpty());
    test::waitFor(player.choice->selectAudioTrack(track("2", "fre")));
    // The engine reports the switch with subtitles off, so the subtitle expected below can only
    // come from the choice.
    player.select(QStringLiteral("2"), QStringLiteral("no"));
    EXPECT_EQ(player.sets("sid"), QStringList{"1"});
    EXPECT_TRUE(player.choice->audioChosen());
    EXPECT_EQ(player.choice->currentSubtitleTrackId(), QStringLiteral("1"));
}

TEST(TrackChoice, RepeatedReportsWhileTheEngineWaitsStartOneSelection)
{
    ChoicePlayer player({std::nullopt, QStringLiteral("fr"), SubtitleMode::off});
    // Property writes now stay pending, so the choice has asked for track 2 while the engine still
    // reports track 1.
    player.h.engine->holdProperties = true;
    player.load({track("1", "eng"), track("2", "fre")}, {});
    EngineTracks again = player.h.engine->tracks();
    // A new title makes the second list differ from the first, so the choice can't skip it merely
    // for being equal.
    again.audio[0].title = QStringLiteral("English");
    player.h.engine->reportTracks(again);
    player.h.settle();
    // Lifted before the release, so that writes made from here on go through at once.
    player.h.engine->holdProperties = false;
    player.h.engine->releaseProperties();
    player.h.settle();
    EXPECT_EQ(player.sets("aid"), QStringList{"2"});
}

TEST(TrackChoice, TheViewersPickSurvivesALiveRestartOnly)
{
    // Live, because only a restart of a live stream brings the pick back.
    ChoicePlayer player({std::nullopt, QStringLiteral("en"), SubtitleMode::off}, true);
    const QList<EngineTrack> subtitles = {track("1", "eng"), track("2", "fre"), track("3", "deu")};
    player.load({track("1", "eng")}, subtitles);
    test::waitFor(player.choice->selectSubtitleTrack(track("3", "deu")));
    // Forgets the write made by the pick itself, so the "3" expected below must come from the
    // restart.
    player.h.engine->properties.clear();
    // Compared after the restart: putting the pick back must not change the state of the controls
    // as a viewer's action might.
    const int revealsBefore = int(player.h.state->controlsState());

    // The stalled stream restarts: the pick comes back by itself.
    test::waitFor(player.h.state->openPlayback(true));
    player.load({track("1", "eng")}, subtitles);
    EXPECT_EQ(player.sets("sid"), QStringList{"3"});
    EXPECT_EQ(int(player.h.state->controlsState()), revealsBefore);

    // Another open (a new channel, a retry) forgets it: mode off turns subtitles off again.
    player.h.engine->properties.clear();
    test::waitFor(player.h.state->openPlayback(false));
    player.load({track("1", "eng")}, subtitles);
    // The engine turns subtitle 3 on by itself. With the pick forgotten, this is no longer the
    // viewer's wish and mode off applies.
    player.select(QStringLiteral("1"), QStringLiteral("3"));
    EXPECT_EQ(player.sets("sid"), QStringList{"no"});
    EXPECT_FALSE(player.choice->chosenSubtitleTrackId().has_value());
}

} // namespace
