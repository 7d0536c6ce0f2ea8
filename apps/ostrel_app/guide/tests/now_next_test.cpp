// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/now_next.h"

#include "sqlite/database.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// The same instant in two units: milliseconds for the database rows and readNextProgrammes, Micros
// for pickNowNext and the programme times. Both must name one moment, because the database test
// writes rows from kAtMs and compares what it reads with kAt.
constexpr qint64 kAtMs = 1'700'000'000'000;
constexpr Micros kAt{kAtMs * 1000};

// Offsets count from kAt, so a negative number lies in the past: minutes(-30) is half an hour
// before the instant asked about.
Micros minutes(int m) { return kAt + std::chrono::minutes(m); }

// The channel key is "k" whatever list the programme is put in. Where a test files programmes
// under another key, the pick has to go by the key of the list.
GuideProgramme show(const char* title, int fromMinutes, int toMinutes)
{
    GuideProgramme p;
    p.channelKey = QStringLiteral("k");
    p.title = QString::fromUtf8(title);
    p.start = minutes(fromMinutes);
    p.stop = minutes(toMinutes);
    return p;
}

// Keeps "no programme" apart from a programme with an empty title, so an expected std::nullopt can
// only match the former.
std::optional<QString> titleOf(const std::optional<GuideProgramme>& p)
{
    return p ? std::optional<QString>(p->title) : std::nullopt;
}

} // namespace

TEST(NowNext, PicksTheProgrammeOnAirAndTheOneAfterIt)
{
    struct Case {
        const char* label;
        QList<GuideProgramme> programmes; // in start order, as read
        std::optional<QString> current;
        std::optional<QString> next;
    };
    // A start is inclusive. Of several programmes on air the latest to start wins, and next must
    // not start before the current one stops. In the "Long" case, Long and News both run at minute
    // 0 and News started later; Mid starts at 5, before News stops at 10, so After, starting at
    // 10, is next.
    const Case cases[] = {
        {"on air, then next", {show("A", -30, 30), show("B", 30, 60)}, QStringLiteral("A"), QStringLiteral("B")},
        {"starting exactly now is current",
         {show("A", 0, 30), show("B", 30, 60)},
         QStringLiteral("A"),
         QStringLiteral("B")},
        {"in a gap only next", {show("B", 10, 40), show("C", 40, 60)}, std::nullopt, QStringLiteral("B")},
        {"overlapping: the later one is current",
         {show("Long", -60, 60), show("News", -5, 10), show("Mid", 5, 20), show("After", 10, 30)},
         QStringLiteral("News"),
         QStringLiteral("After")},
        {"overlapping the current is skipped",
         {show("A", -10, 20), show("Overlap", 10, 40), show("B", 20, 50)},
         QStringLiteral("A"),
         QStringLiteral("B")},
        {"only the one on air", {show("A", -10, 20)}, QStringLiteral("A"), std::nullopt},
    };
    // Channel "c" reaches its programmes in two steps: its id gives the pair (g, k), and that pair
    // is the key in the lists below.
    const QHash<QString, QList<GuideChannelPair>> keys{
        {QStringLiteral("c"), {{QStringLiteral("g"), QStringLiteral("k")}}}};
    const QList<LiveChannelMatchInput> inputs{{QStringLiteral("c"), QStringLiteral("C")}};
    for (const Case& c : cases) {
        const GuideProgrammeLists lists{{{QStringLiteral("g"), QStringLiteral("k")}, c.programmes}};
        const QHash<QString, NowNextProgrammes> picked = pickNowNext(inputs, keys, lists, kAt);
        // Must come first: operator[] on a const QHash gives a default value for an unknown key,
        // which would look like a channel with nothing on.
        ASSERT_TRUE(picked.contains(QStringLiteral("c"))) << c.label;
        EXPECT_EQ(titleOf(picked[QStringLiteral("c")].current), c.current) << c.label;
        EXPECT_EQ(titleOf(picked[QStringLiteral("c")].next), c.next) << c.label;
    }
}

TEST(NowNext, OnlyTheFirstCandidateWithProgrammesCounts)
{
    const GuideChannelPair empty{QStringLiteral("g1"), QStringLiteral("none")};
    const GuideChannelPair future{QStringLiteral("g1"), QStringLiteral("future")};
    const GuideChannelPair onAir{QStringLiteral("g2"), QStringLiteral("on-air")};
    // For "c" the first pair has an empty list and is passed over. The second has only a later
    // programme but still settles the matter, so "Now" on the third pair is never used. "d" has
    // nothing but the empty pair.
    const QHash<QString, QList<GuideChannelPair>> keys{{QStringLiteral("c"), {empty, future, onAir}},
                                                       {QStringLiteral("d"), {empty}}};
    const GuideProgrammeLists lists{{empty, {}}, {future, {show("Later", 60, 90)}}, {onAir, {show("Now", -5, 5)}}};
    const QHash<QString, NowNextProgrammes> picked = pickNowNext(
        {{QStringLiteral("c"), QStringLiteral("C")}, {QStringLiteral("d"), QStringLiteral("D")}}, keys, lists, kAt);
    // A channel whose candidates are all empty gets no entry at all, rather than one with two
    // absent programmes.
    EXPECT_EQ(picked.keys(), QList<QString>{QStringLiteral("c")});
    EXPECT_EQ(titleOf(picked[QStringLiteral("c")].current), std::nullopt);
    EXPECT_EQ(titleOf(picked[QStringLiteral("c")].next), QStringLiteral("Later"));
}

TEST(NowNext, ReadsUpcomingProgrammesFromTheGuideDatabase)
{
    // Declared before db, so it is destroyed after it and the directory outlives the open database
    // file.
    TempDir dir;
    Database db = Database::open(dir.file(QStringLiteral("epg.db")));
    db.exec("CREATE TABLE epg_programs (  guide_id TEXT NOT NULL,  channel_key TEXT NOT NULL,  title TEXT NOT NULL,  "
            "description TEXT,  genre TEXT,  episode TEXT,  rating TEXT,  start_ms INTEGER NOT NULL,  end_ms INTEGER "
            "NOT NULL)");
    // episode and rating are not named in the insert and stay NULL. The genre is bound as
    // QString() on each row, which has to read back as absent.
    const auto add = [&db](const char* guide, const QString& key, const char* title, qint64 start, qint64 end,
                           const char* description = nullptr) {
        db.execute("INSERT INTO epg_programs (guide_id, channel_key, title, description, genre, start_ms, end_ms) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?)",
                   QString::fromUtf8(guide), key, QString::fromUtf8(title),
                   description ? std::optional<QString>(QString::fromUtf8(description)) : std::nullopt, QString(),
                   start, end);
    };
    const QString tf1 = QStringLiteral("tf1");
    // The end is exclusive: a programme that stops at the very instant asked about is over and
    // must not take the first place from Journal.
    add("g1", tf1, "Ended exactly now", kAtMs - 60'000, kAtMs);
    add("g1", tf1, "Journal", kAtMs, kAtMs + 1'800'000, "Les titres");
    // Half-hour slots back to back, the first starting when Journal ends, give the channel a long
    // enough queue to reach the limit per channel.
    for (int i = 1; i <= 7; ++i)
        add("g1", tf1, "Later", kAtMs + i * 1'800'000, kAtMs + (i + 1) * 1'800'000);
    add("g1", tf1, "", kAtMs + 100'000'000, kAtMs + 100'000'001);
    // Same channel key in another guide, on air for two milliseconds around the instant. It must
    // show up under g2 only.
    add("g2", tf1, "Other guide", kAtMs - 1, kAtMs + 1);

    const GuideProgrammeLists lists =
        readNextProgrammes(db, {{QStringLiteral("g1"), tf1}, {QStringLiteral("g2"), tf1}}, kAtMs);
    const QList<GuideProgramme> g1 = lists.value({QStringLiteral("g1"), tf1});
    // Stops the test here on a short list, since value() gives an empty one for an unknown pair
    // and g1[0] needs an element.
    ASSERT_EQ(g1.size(), kNowNextProgrammesPerChannel);
    EXPECT_EQ(g1[0].title, QStringLiteral("Journal"));
    EXPECT_EQ(g1[0].description, QStringLiteral("Les titres"));
    EXPECT_EQ(g1[0].genre, std::nullopt) << "an empty text reads as absent";
    EXPECT_EQ(g1[0].start, kAt);
    EXPECT_EQ(g1[0].stop, kAt + std::chrono::minutes(30));
    EXPECT_EQ(lists.value({QStringLiteral("g2"), tf1}).size(), 1);

    // 401 keys of one guide take two queries, and every key is answered.
    QList<GuideChannelPair> pairs;
    // One transaction around the inserts; otherwise SQLite would commit each of the 401 rows by
    // itself, which is slow.
    db.exec("BEGIN");
    for (int i = 0; i < 401; ++i) {
        const QString key = QStringLiteral("c%1").arg(i);
        add("g3", key, "Show", kAtMs - 10, kAtMs + 10);
        pairs.append({QStringLiteral("g3"), key});
    }
    db.exec("COMMIT");
    EXPECT_EQ(readNextProgrammes(db, pairs, kAtMs).size(), 401);
    // No pairs asked for is valid input and gives an empty result.
    EXPECT_TRUE(readNextProgrammes(db, {}, kAtMs).isEmpty());
}
