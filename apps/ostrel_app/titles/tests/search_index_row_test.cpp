// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/search_index_row.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

// A fixed instant with milliseconds, so the last_indexed_at column can be compared as text. Being
// UTC, it gives the same string in whatever time zone the test runs.
const QDateTime kIndexedAt = QDateTime::fromMSecsSinceEpoch(1798700000123, Qt::UTC);

// Gives each entry the same logo, which FilmEntry expects back as the poster address. A group left
// out is nullopt, meaning that the playlist line had none, which is not the same as an empty
// title.
M3uEntry playlistEntry(QString title, QString url, MediaKind kind = MediaKind::movie,
                       std::optional<QString> group = std::nullopt)
{
    M3uEntry e;
    e.title = std::move(title);
    e.url = std::move(url);
    e.kind = kind;
    e.groupTitle = std::move(group);
    e.tvgLogo = QStringLiteral("http://img/logo.png");
    return e;
}

// One title feeds several fields. "[FR]" becomes the language, 1998 the release year and "1080p"
// the quality hint, and all three are gone from the normalized title. The raw title stays as the
// playlist wrote it.
TEST(IndexEntryFromM3u, FilmEntry)
{
    const auto entry =
        indexEntryFromM3u(playlistEntry("[FR] Le Dîner de cons (1998) 1080p", "http://h/movie/user/secret/12.mkv",
                                        MediaKind::movie, QString("Films")),
                          "src1", kIndexedAt);
    // The function returns an empty optional for titles it skips, so this has to stop the test
    // before the arrows below dereference it.
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->sourceId, "src1");
    EXPECT_EQ(entry->mediaKind, MediaKind::movie);
    EXPECT_EQ(entry->title, "[FR] Le Dîner de cons (1998) 1080p");
    EXPECT_EQ(entry->normalizedTitle, "le diner de cons");
    // The title has no hyphenated word and so no joined spelling to add; the search text is then
    // the normalized title alone.
    EXPECT_TRUE(entry->normalizedAliases.isEmpty());
    EXPECT_EQ(entry->searchTextNormalized, "le diner de cons");
    EXPECT_EQ(entry->seriesTitle, std::nullopt);
    EXPECT_EQ(entry->seasonNumber, std::nullopt);
    EXPECT_EQ(entry->streamUrl, QString("http://h/movie/user/secret/12.mkv"));
    // The .mkv ending is neither a manifest nor a transport stream, which leaves progressive.
    EXPECT_EQ(entry->protocol, StreamProtocol::progressive);
    EXPECT_EQ(entry->qualityHint, QString("1080p"));
    EXPECT_EQ(entry->groupTitle, QString("Films"));
    EXPECT_EQ(entry->releaseYear, 1998);
    EXPECT_EQ(entry->posterUrl, QString("http://img/logo.png"));
    EXPECT_EQ(entry->languageCodes, QStringList{"fr"});
    EXPECT_EQ(entry->languageSignal, PlaybackLanguageSignal::explicit_);
    EXPECT_FALSE(entry->languageMulti);
    EXPECT_EQ(entry->lastIndexedAt, kIndexedAt);
    EXPECT_EQ(entry->tmdbId, std::nullopt);
    EXPECT_EQ(entry->streamId, std::nullopt);
}

// Both the raw and the normalized series title come from the episode's name with "S01E02" taken
// out.
TEST(IndexEntryFromM3u, EpisodeEntry)
{
    const auto entry = indexEntryFromM3u(
        playlistEntry("Spider-Man S01E02", "http://h/series/u/p/5.ts", MediaKind::episode, QString("Séries HDR")),
        "src1", kIndexedAt);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->seriesTitle, QString("Spider-Man"));
    EXPECT_EQ(entry->normalizedSeriesTitle, QString("spider man"));
    EXPECT_EQ(entry->seasonNumber, 1);
    EXPECT_EQ(entry->episodeNumber, 2);
    // Three pieces in a row: the normalized title "spider man s01e02", the joined spelling
    // "spiderman", then the normalized series title. A search for either spelling of the name
    // therefore finds the episode.
    EXPECT_EQ(entry->searchTextNormalized, "spider man s01e02 spiderman spider man");
    EXPECT_EQ(entry->protocol, StreamProtocol::mpegTs);
    // No quality word in the title: the group title stands in.
    EXPECT_EQ(entry->qualityHint, QString("Séries HDR"));
}

// The hint is returned in the spelling of the title, so "2160P" keeps its capital. It has to stand
// as a word of its own, which is why "x1080p" and "4Kids" give nothing.
TEST(IndexEntryFromM3u, QualityHintsAndSkips)
{
    struct Case {
        QString title;
        std::optional<QString> quality;
    };
    const Case cases[] = {
        {"Movie WEB-DL", QString("WEB-DL")},   {"Movie webrip x264", QString("webrip")},
        {"Movie HDRip", QString("HDRip")},     {"Movie 2160P", QString("2160P")},
        {"Movie Blu-Ray", QString("Blu-Ray")}, {"Movie x1080p", std::nullopt},
        {"Movie 4Kids", std::nullopt},         {"Movie é4K", std::nullopt}, // glued to an accented word
    };
    for (const auto& c : cases)
        EXPECT_EQ(playlistQualityHint(c.title), c.quality) << c.title.toStdString();

    // "[MULTI]" normalizes to an empty string, just like the blank title below, and an entry with
    // nothing to search for is not indexed.
    EXPECT_FALSE(indexEntryFromM3u(playlistEntry("[MULTI]", "http://h/1.ts"), "s", kIndexedAt));
    EXPECT_FALSE(indexEntryFromM3u(playlistEntry("  ", "http://h/1.ts"), "s", kIndexedAt));
}

// Ids reach synced progress and logs: they must not carry the panel credentials of the address,
// and must stay the same from one run to the next.
TEST(IndexEntryFromM3u, IdHashesTheStreamAddress)
{
    const QString url = QStringLiteral("http://panel.example:8080/movie/alice/s3cr3t/991.mkv");
    // The first two entries share the address but differ in title and indexing time, while the
    // third differs from the first by one character in the address. Only the address may move the
    // id.
    const auto a = indexEntryFromM3u(playlistEntry("Movie", url), "src1", kIndexedAt);
    const auto b = indexEntryFromM3u(playlistEntry("Movie again", url), "src1", kIndexedAt.addDays(1));
    const auto other = indexEntryFromM3u(playlistEntry("Movie", url + "x"), "src1", kIndexedAt);
    ASSERT_TRUE(a && b && other);
    // User, password and host are checked one by one, since any of them would show up if part of
    // the address were copied into the id.
    EXPECT_FALSE(a->id.contains("alice"));
    EXPECT_FALSE(a->id.contains("s3cr3t"));
    EXPECT_FALSE(a->id.contains("panel"));
    EXPECT_EQ(a->id, b->id);
    EXPECT_NE(a->id, other->id);
    // A fixed value: the same address gives the same id in every run and on every device.
    EXPECT_EQ(streamAddressKey(u"http://h/1.ts"), "f47dfe09690291b96d70ada17d4f27de");
    // The source id comes before the hash, so the same address in two sources gives two entries
    // and not a clash.
    EXPECT_EQ(a->id, "src1_" + streamAddressKey(url));
}

// The same title gives it when detectLanguage gets no table at all. Here it stays neutral with no
// codes, as it does with an empty table.
TEST(IndexEntryFromM3u, AmbiguousTagsNeverCountForPlaylists)
{
    // "IT" is also an English word: without the source's group tags it says nothing.
    const auto entry = indexEntryFromM3u(playlistEntry("IT - Movie", "http://h/2.mp4"), "s", kIndexedAt);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->languageCodes.isEmpty());
    EXPECT_EQ(entry->languageSignal, PlaybackLanguageSignal::neutral);
}

// The entry leaves tmdbId and streamId unset, to show that missing values become null columns and
// not zeros.
TEST(SearchIndexRowTest, Columns)
{
    CatalogEntry e;
    e.id = "src1_abc";
    e.sourceId = "src1";
    e.mediaKind = MediaKind::episode;
    e.title = "Show S01E02";
    e.normalizedTitle = "show s01e02";
    e.searchTextNormalized = "show s01e02 show";
    // The quotes inside the second alias check that the list is written as real JSON, with
    // escaping, and not merely joined.
    e.normalizedAliases = {"show", "the \"show\""};
    e.seriesTitle = "Show";
    e.normalizedSeriesTitle = "show";
    e.seasonNumber = 1;
    e.episodeNumber = 2;
    e.seriesId = 77;
    e.streamUrl = "http://h/1.ts";
    e.protocol = StreamProtocol::mpegTs;
    e.releaseYear = 2001;
    e.languageCodes = {"fr", "en"};
    e.languageMulti = true;
    e.languageSignal = PlaybackLanguageSignal::explicit_;
    e.lastIndexedAt = kIndexedAt;

    // The two optional arguments work apart from each other. The prefix goes in front of the whole
    // entry id, while the source override replaces source_id only, so the id still reads
    // "stage_src1_abc" next to the source "src9".
    const SearchIndexRow row = searchIndexRow(e, u"stage_", QString("src9"));
    ASSERT_EQ(SearchIndexRow::columns().size(), 28u);
    EXPECT_EQ(row.value(u"id"), QVariant("stage_src1_abc"));
    EXPECT_EQ(row.value(u"source_id"), QVariant("src9"));
    EXPECT_EQ(row.value(u"media_kind"), QVariant("episode"));
    EXPECT_EQ(row.value(u"normalized_aliases"), QVariant(R"(["show","the \"show\""])"));
    // A default QVariant is invalid and stands for a null column.
    EXPECT_EQ(row.value(u"tmdb_id"), QVariant());
    EXPECT_EQ(row.value(u"season_number"), QVariant(1));
    EXPECT_EQ(row.value(u"series_id"), QVariant(qint64(77)));
    EXPECT_EQ(row.value(u"stream_id"), QVariant());
    EXPECT_EQ(row.value(u"protocol"), QVariant("mpegTs"));
    EXPECT_EQ(row.value(u"release_year"), QVariant(2001));
    // The single-language column is filled when there is exactly one code. With en and fr it stays
    // null, and the list column next to it carries both.
    EXPECT_EQ(row.value(u"language_code"), QVariant());
    EXPECT_EQ(row.value(u"language_codes"), QVariant("en,fr")); // sorted whatever the detection order
    EXPECT_EQ(row.value(u"language_multi"), QVariant(1));
    EXPECT_EQ(row.value(u"language_signal"), QVariant("explicit"));
    EXPECT_EQ(row.value(u"last_indexed_at"), QVariant("2026-12-31T06:53:20.123Z"));
    // The map has as many keys as there are columns: null values are included, and no two columns
    // share a name.
    EXPECT_EQ(row.toMap().size(), 28);

    e.languageCodes = {"fr"};
    e.languageMulti = false;
    // Without the optional arguments the entry's own id and source are used unchanged.
    const SearchIndexRow single = searchIndexRow(e);
    EXPECT_EQ(single.value(u"id"), QVariant("src1_abc"));
    EXPECT_EQ(single.value(u"source_id"), QVariant("src1"));
    EXPECT_EQ(single.value(u"language_code"), QVariant("fr"));
    EXPECT_EQ(single.value(u"language_codes"), QVariant("fr"));
    EXPECT_EQ(single.value(u"language_multi"), QVariant(0));

    e.languageCodes.clear();
    e.languageSignal = PlaybackLanguageSignal::neutral;
    const SearchIndexRow none = searchIndexRow(e);
    EXPECT_EQ(none.value(u"language_code"), QVariant());
    // No codes give null, not an empty string, so a query has one form of "unknown" to test for.
    EXPECT_EQ(none.value(u"language_codes"), QVariant());
    EXPECT_EQ(none.value(u"language_signal"), QVariant("neutral"));
}

} // namespace
