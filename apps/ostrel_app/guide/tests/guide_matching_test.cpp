// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_matching.h"
#include "guide/guide_matching_job.h"
#include "guide/guide_matching_service.h"
#include "guide/guide_store.h"

#include "clock/fake_clock.h"

#include "sqlite/database.h"

#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <random>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// The source is the last parameter here but the third field of LiveChannelMatchInput, since most
// cases need none. Mind the order when adding arguments: all three optional values have the same
// type, so a swap compiles.
LiveChannelMatchInput channel(const char* id, const char* name, std::optional<QString> guideId = std::nullopt,
                              std::optional<QString> guideName = std::nullopt, std::optional<QString> source = {})
{
    return {QString::fromUtf8(id), QString::fromUtf8(name), std::move(source), std::move(guideId),
            std::move(guideName)};
}

// Each pair is a guide channel id and its display names, several names being separated by line
// breaks in the one string.
GuideChannelIndex indexOf(std::initializer_list<std::pair<const char*, const char*>> channels)
{
    QList<GuideChannelRow> rows;
    for (const auto& [id, names] : channels)
        rows.append({QString::fromUtf8(id), QString::fromUtf8(names)});
    return buildGuideChannelIndex(rows);
}

// The three helpers build the expected candidates, numbered in the order the strategies rank:
// guide channel id, then name, then fuzzy.
GuideCandidate c1(const char* key) { return {QString::fromUtf8(key), GuideMatchStrategy::guideChannelId}; }
GuideCandidate c2(const char* key) { return {QString::fromUtf8(key), GuideMatchStrategy::nameLookup}; }
GuideCandidate c3(const char* key) { return {QString::fromUtf8(key), GuideMatchStrategy::fuzzy}; }

} // namespace

TEST(ChannelNames, NormalisedAndStrippedForms)
{
    // Each row holds the raw name, its normalised form and what is left after quality words go.
    // "Canal+ Sport" gives "canal sport", as punctuation only separates words. "Œil" gives "il",
    // as a letter without a plain equivalent is lost. "H.265" survives stripping because it has
    // become the two words "h" and "265". "HD" strips to nothing, so callers must expect an empty
    // name.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"TF1 HD", "tf1 hd", "tf1"},
        {"Canal+ Sport", "canal sport", "canal sport"},
        {"Ça", "ca", "ca"},
        {"Œil", "il", "il"},
        {"  France 2 (FHD) ", "france 2 fhd", "france 2"},
        {"Élysée TV", "elysee tv", "elysee"},
        {"M6 1080p VIP", "m6 1080p vip", "m6"},
        {"RTL9 H.265", "rtl9 h 265", "rtl9 h 265"},
        {"L'Équipe 21", "l equipe 21", "l equipe 21"},
        {"Ñ TÜRK ÿ", "n turk y", "n turk y"},
        {"HD", "hd", ""},
        {"ß 東京", "", ""},
    };
    for (const auto& [text, normalised, stripped] : cases) {
        EXPECT_EQ(normalizeChannelName(QString::fromUtf8(text)), QString::fromUtf8(normalised)) << text;
        // Stripping is fed the normalised form, not the raw text; the two steps run in this order.
        EXPECT_EQ(stripQualityTokens(QString::fromUtf8(normalised)), QString::fromUtf8(stripped)) << text;
    }
    // A resolution is digits followed by "p": the letter alone, or another letter among the
    // digits, does not count.
    EXPECT_TRUE(isQualityToken(u"720p"));
    EXPECT_FALSE(isQualityToken(u"p"));
    EXPECT_FALSE(isQualityToken(u"7x0p"));
}

TEST(ChannelMatching, CandidatesByGuideIdNameAndFuzzyRules)
{
    // "TF1" is listed both plain and with "HD", so "tf1 hd" is found as a name while "TF1 FHD" is
    // found only after stripping.
    const GuideChannelIndex index = indexOf({
        {"tf1.fr", "TF1\nTF1 HD"},
        {"france2.fr", "France 2"},
        {"m6.fr", "M6"},
        {"canalsport.fr", "Canal+ Sport"},
        {"arte.fr", "ARTE Francais"},
        {"bein1max", "beIN Sports 1 Max"},
        {"dup", "M6"}, // the first channel keeps the name
    });
    struct Case {
        const char* label;
        LiveChannelMatchInput input;
        QList<GuideCandidate> expected;
    };
    // The expected lists are in order of preference. A guide id is trimmed and kept even when the
    // index does not have it, so "fr2" stays ahead of the name match "france2.fr". A key already
    // found by id is not added again by name. In "CANAL+ SPORT HD" the normalised "canal sport hd"
    // is no known name; the stripped "canal sport" is, and that counts as fuzzy.
    const Case cases[] = {
        {"guide id trimmed, unchecked",
         channel("a", "Nothing Alike", QStringLiteral(" tvg.unknown ")),
         {c1("tvg.unknown")}},
        {"guide name first, then the name",
         channel("b", "M6", std::nullopt, QStringLiteral("France 2")),
         {c2("france2.fr"), c2("m6.fr")}},
        {"quality word stripped", channel("c", "TF1 FHD"), {c3("tf1.fr")}},
        {"display name with quality", channel("d", "tf1 hd"), {c2("tf1.fr")}},
        {"French accents fold", channel("e", "Arte Français"), {c2("arte.fr")}},
        {"plus sign", channel("f", "CANAL+ SPORT HD"), {c3("canalsport.fr")}},
        {"fuzzy score 71", channel("g", "Bein Sports 1"), {c3("bein1max")}},
        {"id and name, never twice", channel("h", "M6", QStringLiteral("m6.fr")), {c1("m6.fr")}},
        {"unknown id, then name", channel("i", "France 2", QStringLiteral("fr2")), {c1("fr2"), c2("france2.fr")}},
        {"nothing", channel("j", "Totally Different"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchChannelToGuide(c.input, index), c.expected) << c.label;

    // Picks the cases "i" and "j" by position: a case inserted above them shifts these numbers.
    const GuideCandidates all = matchChannelsToGuide({cases[8].input, cases[9].input}, index);
    EXPECT_EQ(all.keys(), QList<QString>{QStringLiteral("i")}) << "a channel without candidates has no entry";
}

TEST(ChannelMatching, FuzzyScoresAndTheFiftyPointThreshold)
{
    const GuideChannelIndex bein = indexOf({{"b", "bein sports 1 max"}});
    const QString a = QStringLiteral("bein sports 1");
    EXPECT_EQ(fuzzyNameScore(a, a.split(u' '), bein.entries[0]), 71);

    // The two names differ by one letter, which costs one point and falls on either side of the
    // limit: 50 is still a match, 49 is not.
    const std::tuple<const char*, std::optional<QString>> cases[] = {
        {"sky news abcd", QStringLiteral("k")}, // 40 + 20 - 5 - 5 = 50
        {"sky news abcde", std::nullopt}, // 49
    };
    for (const auto& [guideName, expected] : cases) {
        const GuideChannelIndex index = indexOf({{"k", guideName}});
        EXPECT_EQ(bestFuzzyGuideChannel({QStringLiteral("sky news")}, index), expected) << guideName;
    }
    // A single known token is not enough to look further.
    EXPECT_EQ(bestFuzzyGuideChannel({QStringLiteral("sky")}, indexOf({{"k", "sky news"}})), std::nullopt);
}

// The fuzzy search by brute force: every entry of the index scored, ties to the earlier entry.
std::optional<QString> plainBestFuzzy(const QStringList& names, const GuideChannelIndex& index)
{
    int best = -1;
    std::optional<QString> key;
    for (const QString& name : names) {
        // An exact stripped name ends the search at once, even when an earlier name has already
        // collected a fuzzy score.
        if (const auto exact = index.byStrippedName.constFind(name); exact != index.byStrippedName.constEnd())
            return *exact;
        const QStringList tokens = name.split(u' ');
        for (const GuideChannelIndexEntry& entry : index.entries) {
            const int score = fuzzyNameScore(name, tokens, entry);
            // The strict comparison is what settles ties for the earlier entry; with >= the last
            // one would win and the comparison with the fast search would fail.
            if (score > best) {
                best = score;
                key = entry.key;
            }
        }
    }
    // With an empty index the score is still -1, which also ends here as no match.
    return best < 50 ? std::nullopt : key;
}

TEST(ChannelMatching, TheFastFuzzySearchAnswersLikeThePlainOne)
{
    // A small vocabulary, so that names share many words and scores tie.
    const QStringList words{"canal", "sport", "cinema", "info", "1", "2", "max", "club", "monde", "jazz", "a", "b"};
    // A fixed seed gives the same names on every run. The numbers are reduced with % because the
    // sequence of mt19937 is laid down by the standard, while the results of the library's
    // distributions are not.
    std::mt19937 random(11);
    const auto name = [&](int maxWords) {
        QStringList parts;
        // Gives 1 to maxWords words. A word may come up twice in one name, so repeated tokens are
        // tested too.
        const int n = 1 + int(random() % unsigned(maxWords));
        for (int i = 0; i < n; ++i)
            parts.append(words[int(random() % unsigned(words.size()))]);
        return parts.join(u' ');
    };
    QList<GuideChannelRow> rows;
    for (int i = 0; i < 300; ++i)
        rows.append({QStringLiteral("g%1").arg(i), name(5)});
    const GuideChannelIndex index = buildGuideChannelIndex(rows);
    int matched = 0;
    for (int i = 0; i < 1000; ++i) {
        // Two names per query, since the search carries its best score from one name to the next.
        const QStringList names{name(6), name(3)};
        const std::optional<QString> expected = plainBestFuzzy(names, index);
        matched += expected ? 1 : 0;
        ASSERT_EQ(bestFuzzyGuideChannel(names, index), expected) << qPrintable(names.join(u'|'));
    }
    // Two searches that both found nothing would agree as well. This makes sure that a fair share
    // of the 1000 queries has a real answer.
    EXPECT_GT(matched, 100);
}

TEST(ChannelMatching, MergeOrdersByStrategyThenGuideAndBindingsWin)
{
    const QList<GuideMatchSource> guides{{QStringLiteral("g1"), QStringLiteral("s1")}, {QStringLiteral("g2"), {}}};
    const QList<LiveChannelMatchInput> inputs{channel("x", "X", {}, {}, QStringLiteral("s1")),
                                              channel("bound", "B", {}, {}, QStringLiteral("s1")), channel("many", "M"),
                                              channel("none", "N")};
    QHash<QString, GuideCandidates> perGuide;
    // The two guides overlap on "x" with different strategies, which shows whether the guide or
    // the strategy sorts first.
    perGuide[QStringLiteral("g1")][QStringLiteral("x")] = {c2("x-name"), c3("x-fuzzy")};
    perGuide[QStringLiteral("g2")][QStringLiteral("x")] = {c1("x-id"), c2("x-name")};
    perGuide[QStringLiteral("g1")][QStringLiteral("bound")] = {c1("b-id")};
    // Four pairs from g1 and three from g2 make seven, one more than the limit lets through.
    for (const char* key : {"k1", "k2", "k3", "k4"})
        perGuide[QStringLiteral("g1")][QStringLiteral("many")].append(c2(key));
    for (const char* key : {"k5", "k6", "k7"})
        perGuide[QStringLiteral("g2")][QStringLiteral("many")].append(c3(key));
    // Points to g9, which is not in the list of guides: the binding is taken as it stands.
    const QHash<QString, GuideChannelPair> bindings{
        {QStringLiteral("bound"), {QStringLiteral("g9"), QStringLiteral("pinned")}}};

    const auto merged = mergeGuideCandidates(inputs, guides, perGuide, bindings);
    using P = GuideChannelPair;
    // Strategy comes before guide: g2's id match leads although g1 is listed first. Within the
    // name strategy g1 precedes g2, and g1's fuzzy match comes last.
    EXPECT_EQ(merged.value(QStringLiteral("x")),
              (QList<P>{{"g2", "x-id"}, {"g1", "x-name"}, {"g2", "x-name"}, {"g1", "x-fuzzy"}}));
    // The binding replaces "b-id" even though that was found by guide id, the strongest strategy.
    EXPECT_EQ(merged.value(QStringLiteral("bound")), (QList<P>{{"g9", "pinned"}}));
    EXPECT_EQ(merged.value(QStringLiteral("many")).size(), kMaxGuidePairsPerChannel);
    // The order is k1 to k4, then k5 and k6, so the cut drops k7, the weakest pair.
    EXPECT_EQ(merged.value(QStringLiteral("many")).last(), (P{"g2", "k6"}));
    EXPECT_FALSE(merged.contains(QStringLiteral("none")));
}

// The first match of a guide's channels leaves the UI thread free (it waits for a worker even
// with every cache warm) and answers what matching on the spot answers.
TEST(ChannelMatching, AFirstMatchRunsInAWorkerAndAnswersTheSame)
{
    TempDir dir;
    FakeClock clock;
    auto store = std::make_shared<GuideStore>(
        GuideStore::Options{.http = nullptr,
                            .reporter = nullptr,
                            .clock = &clock,
                            .supportDirectory = CatalogStoreBase::fixedDirectory(dir.path())});
    QList<GuideChannelRow> rows;
    QList<LiveChannelMatchInput> inputs;
    const QStringList words = {"Sport", "Info", "Cinema", "Kids", "Music", "Docs"};
    // Names are unique, as a number covers three channels in a row and these have different words.
    // Every fourth channel is left out of the guide, and odd ones carry "HD" there, so channel 7,
    // "Info 2", meets "Info 2 HD" and needs stripping. Every fifth has a guide id: channel 20 is
    // absent from the guide rows but still gets "ch20.fr", as ids are not checked.
    for (int i = 0; i < 300; ++i) {
        const QString name = words.at(i % words.size()) + QStringLiteral(" %1").arg(i / 3);
        if (i % 4 != 0)
            rows.append({QStringLiteral("ch%1.fr").arg(i), name + (i % 2 ? QStringLiteral(" HD") : QString())});
        inputs.append({QStringLiteral("s1:%1").arg(i), name, QStringLiteral("s1"),
                       i % 5 == 0 ? std::optional<QString>(QStringLiteral("ch%1.fr").arg(i)) : std::nullopt,
                       std::nullopt});
    }
    // The answer is keyed by channel id, so the repeat must not change it.
    inputs.append(inputs.first()); // a channel listed twice
    const auto index = std::make_shared<const GuideChannelIndex>(buildGuideChannelIndex(rows));
    const QList<GuideMatchSource> guides = {{QStringLiteral("g1"), QStringLiteral("s1")}};
    // Both caches are filled up front. With nothing to fetch from the database, a task that is not
    // ready can only be waiting for the matching itself.
    store->cacheUpdatedAt(QStringLiteral("g1"), Micros(1'000'000));
    store->cacheChannelIndex(QStringLiteral("g1"), index);
    GuideMatchService service(store, nullptr);

    QCoro::Task<QHash<QString, QList<GuideChannelPair>>> first = service.guideKeysForChannels(guides, inputs);
    // Must be checked before anything runs the event loop, since waitFor() lets the worker's
    // answer arrive.
    EXPECT_FALSE(first.isReady()) << "matched on the UI thread";
    const QHash<QString, QList<GuideChannelPair>> answered = test::waitFor(std::move(first));
    // The same matching done directly on this thread, with no bindings, gives the answer to
    // compare with.
    const QHash<QString, QList<GuideChannelPair>> expected =
        mergeGuideCandidates(inputs, guides, {{QStringLiteral("g1"), matchChannelsToGuide(inputs, *index)}}, {});
    // Keeps the comparison below from passing on two empty or nearly empty results.
    EXPECT_GT(expected.size(), 150);
    EXPECT_EQ(answered, expected);
    // Matched once: the next answer comes from the candidates kept.
    QCoro::Task<QHash<QString, QList<GuideChannelPair>>> again = service.guideKeysForChannels(guides, inputs);
    // Ready without running the event loop, so neither a worker nor a new match was needed.
    EXPECT_TRUE(again.isReady());
    EXPECT_EQ(test::waitFor(std::move(again)), expected);
}

namespace {

// A guide database with the tables the matching reads and writes.
struct GuideDatabaseFixture {
    // The order matters: the path needs the folder and the connection needs the path. On
    // destruction the connection closes before the folder goes.
    TempDir dir;
    QString path = dir.file(QStringLiteral("epg.db"));
    Database db = Database::open(path);

    GuideDatabaseFixture()
    {
        // The primary key allows a channel id once per guide, so a test may give the same id to
        // two guides but not twice to one.
        db.exec("CREATE TABLE epg_channels (  guide_id TEXT NOT NULL,  channel_id TEXT NOT NULL,  display_names TEXT "
                "NOT NULL,  icon_url TEXT,  PRIMARY KEY(guide_id, channel_id))");
        db.exec("CREATE TABLE epg_programs (  guide_id TEXT NOT NULL,  channel_key TEXT NOT NULL,  title TEXT NOT "
                "NULL,  description TEXT,  genre TEXT,  episode TEXT,  rating TEXT,  start_ms INTEGER NOT NULL,  "
                "end_ms INTEGER NOT NULL)");
        // The channel id alone is the key: a live channel has at most one stored match, whichever
        // guide it comes from.
        db.exec("CREATE TABLE IF NOT EXISTS epg_channel_match (  channel_id TEXT PRIMARY KEY,  source_id TEXT NOT "
                "NULL,  guide_id TEXT NOT NULL,  channel_key TEXT NOT NULL,  strategy INTEGER NOT NULL,  "
                "matched_at_ms INTEGER NOT NULL)");
    }
    void guideChannel(const char* guide, const char* id, const char* names)
    {
        db.execute("INSERT INTO epg_channels (guide_id, channel_id, display_names) VALUES (?, ?, ?)",
                   QString::fromUtf8(guide), QString::fromUtf8(id), QString::fromUtf8(names));
    }
    // The default times cover one millisecond in 1970. That is enough for the match job, which
    // asks whether a channel has programmes at all, not whether one is on air.
    void programme(const char* guide, const char* key, qint64 start = 0, qint64 end = 1)
    {
        db.execute("INSERT INTO epg_programs (guide_id, channel_key, title, start_ms, end_ms) VALUES (?, ?, ?, ?, ?)",
                   QString::fromUtf8(guide), QString::fromUtf8(key), QStringLiteral("Show"), start, end);
    }
    // Everything is turned into text so that a whole row compares as one list, and the rows are
    // sorted by channel id to make the order predictable.
    QList<QStringList> matches()
    {
        QList<QStringList> rows;
        Statement s = db.prepare("SELECT channel_id, source_id, guide_id, channel_key, strategy, matched_at_ms FROM "
                                 "epg_channel_match ORDER BY channel_id");
        while (s.step())
            rows.append({s.get<QString>(0), s.get<QString>(1), s.get<QString>(2), s.get<QString>(3),
                         QString::number(s.get<qint64>(4)), QString::number(s.get<qint64>(5))});
        return rows;
    }
};

} // namespace

TEST(ChannelMatchJob, KeepsTheFirstPairWithProgrammesAndCountsPerGuide)
{
    GuideDatabaseFixture f;
    f.guideChannel("g1", "tf1.fr", "TF1");
    f.guideChannel("g1", "m6.fr", "M6");
    f.guideChannel("g2", "tf1", "TF1 HD");
    f.guideChannel("g2", "arte", "Arte");
    f.programme("g1", "m6.fr");
    f.programme("g2", "tf1");
    f.programme("g2", "arte");
    // An old match that the job replaces.
    f.db.execute("INSERT INTO epg_channel_match VALUES ('old', '', 'g1', 'x', 0, 1)");

    MatchJobInput input;
    input.databasePath = f.path;
    // g1 serves only the channels of source s1, while g2 and g3 name no source and are open to
    // all.
    input.guides = {
        {QStringLiteral("g1"), QStringLiteral("s1")}, {QStringLiteral("g2"), {}}, {QStringLiteral("g3"), {}}};
    // g3 is left out here, so it must yield neither matches nor an index.
    input.guidesWithData = {QStringLiteral("g1"), QStringLiteral("g2")};
    // Six entries but five different channels: "s1:m6" comes twice and must give one row and count
    // once. For "s1:tf1" the pairs with "absent.id" and g1's "tf1.fr" have no programmes, so the
    // job moves on to g2's "tf1".
    input.inputs = {
        // g1 knows TF1 but has no programme for it: g2's does.
        channel("s1:tf1", "TF1", QStringLiteral("absent.id"), {}, QStringLiteral("s1")),
        channel("s1:m6", "M6", {}, {}, QStringLiteral("s1")),
        // g1 only sees its own source's channels.
        channel("s2:m6", "M6", {}, {}, QStringLiteral("s2")),
        // Bound to a pair without programmes: no match, although g2 would have one.
        channel("s2:arte", "Arte", {}, {}, QStringLiteral("s2")),
        channel("s2:none", "Nobody", {}, {}, QStringLiteral("s2")),
        channel("s1:m6", "M6", {}, {}, QStringLiteral("s1")),
    };
    input.bindings = {{QStringLiteral("s2:arte"), {QStringLiteral("g2"), QStringLiteral("arte-gone")}}};
    input.nowMs = 1'700'000'000'123;

    const MatchJobResult result = rebuildChannelMatches(f.db, input);
    // The row "old" is gone, and unmatched channels leave no row. The fifth column is 0 in both
    // rows, although M6 matched by its name and TF1 only after "HD" was stripped.
    EXPECT_EQ(f.matches(), (QList<QStringList>{
                               {"s1:m6", "s1", "g1", "m6.fr", "0", "1700000000123"},
                               {"s1:tf1", "s1", "g2", "tf1", "0", "1700000000123"},
                           }));
    EXPECT_EQ(result.matchedByGuide, (QHash<QString, int>{{"g1", 1}, {"g2", 1}}));
    EXPECT_EQ(QSet<QString>(result.indexes.keyBegin(), result.indexes.keyEnd()),
              (QSet<QString>{QStringLiteral("g1"), QStringLiteral("g2")}));

    // The total is passed in by the caller, since the table has rows only for matched channels;
    // the other figures are read from the table.
    const GuideCoverage coverage = channelMatchCoverage(f.db, 5);
    EXPECT_EQ(coverage.totalChannels, 5);
    EXPECT_EQ(coverage.matchedChannels, 2);
    EXPECT_EQ(coverage.matchedByGuide, result.matchedByGuide);
    // The time of measurement is the nowMs the job wrote into its rows, not the time of this call.
    EXPECT_EQ(coverage.measuredAt, QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC));

    f.db.exec("DELETE FROM epg_channel_match");
    // Without match rows the answer is a default GuideCoverage, although a total of 5 is passed
    // in.
    EXPECT_EQ(channelMatchCoverage(f.db, 5), GuideCoverage{});
}

TEST(ChannelMatchJob, ProgrammeKeysAreAskedInChunks)
{
    GuideDatabaseFixture f;
    QList<QString> keys;
    // Two full chunks and one key more, so the last query has a single key. The expected set needs
    // k800 to exist and k1000 not to, which holds for a chunk size from 400 to 499; outside that
    // range it has to be adapted.
    for (int i = 0; i < 2 * kGuideKeyChunk + 1; ++i) {
        keys.append(QStringLiteral("k%1").arg(i));
        // Every 200th key gets a programme, which spreads the hits over the chunks and shows that
        // their results are joined and not overwritten.
        if (i % 200 == 0)
            f.programme("g1", keys.last().toUtf8().constData());
    }
    EXPECT_EQ(guideKeysWithProgrammes(f.db, QStringLiteral("g1"), keys),
              (QSet<QString>{"k0", "k200", "k400", "k600", "k800"}));
}
