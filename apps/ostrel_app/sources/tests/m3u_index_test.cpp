// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "model/live_errors.h"
#include "sources/m3u/m3u_index.h"
#include "sources/source_exception.h"
#include "support/fake_http_server.h"
#include "support/ready_task.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>

using namespace ostrel;
using ostrel::test::FakeHttpServer;
using ostrel::test::FakeResponse;

namespace {

// Checks that one reading of an M3U playlist updates the live channels and the film entries of a
// source together, and what happens to each when the playlist is partly or wholly unusable. A test
// puts playlist text on a local HTTP server, runs the indexing over it, then reads both stores
// back by source id. The route has to be set before indexing starts, and the stores keep their
// rows between readings within a test, which is how replacing is told from adding. The batch test
// leaves the stores out and passes its own sinks to the importer to see the order of the batches.
QByteArray playlist(int live, const QList<QByteArray>& films)
{
    QByteArray out = "#EXTM3U\n";
    // The number is part of the address, so channels within one playlist never share one. With
    // `live` at 0 only the header and the films remain.
    for (int i = 0; i < live; ++i)
        out += "#EXTINF:-1 group-title=\"News\",Channel " + QByteArray::number(i) + "\nhttp://tv.example/live/" +
               QByteArray::number(i) + ".ts\n";
    // The name serves as title and, in lower case, as address: "Heat" is at /movie/heat.mp4.
    for (const QByteArray& film : films)
        out += "#EXTINF:-1 group-title=\"Movies\"," + film + "\nhttp://tv.example/movie/" + film.toLower() + ".mp4\n";
    return out;
}

// The source's rows in both real catalogue files.
class M3uIndex : public ::testing::Test {
protected:
    // The task works on pointers to the fixture's stores, so it has to finish before the fixture
    // is destroyed; the tests wait for it at once.
    QCoro::Task<M3uIndexOutcome> index()
    {
        SourceFetchOptions options;
        // The same id goes in as the options' source, as the last argument and into the queries
        // below; were they to differ, the tests would look for rows under the wrong source.
        options.sourceId = source;
        options.sourceName = u"Home"_qs;
        return indexM3uCatalogue(&search, &live, {{u"m3uUrl"_qs, server.url(u"/list.m3u"_qs).toString()}}, options,
                                 source);
    }
    qint64 channels() { return test::waitFor(live.countLiveChannels({source})); }
    QStringList titles()
    {
        QStringList out;
        // At most 100 entries are asked for, so a test with more films than that would see only
        // some of them.
        for (const CatalogEntry& e : test::waitFor(search.querySearchIndexEntries(100, {source})))
            out.append(e.title);
        // Sorted so that the tests do not depend on the order the store returns; expected lists
        // must be alphabetical.
        out.sort();
        return out;
    }

    const QString source = u"m3u:home"_qs;
    // Declared before the stores, which are built from its path. Members are destroyed in reverse
    // order, so the directory also outlives them.
    test::TempDir dir;
    FakeHttpServer server;
    SourceSearchIndexStore search{SourceSearchIndexStore::fixedDirectory(dir.path())};
    LiveCatalogStore live{LiveCatalogStore::fixedDirectory(dir.path())};
};

} // namespace

TEST_F(M3uIndex, OneReadingReplacesBothCatalogues)
{
    server.route("GET", u"/list.m3u"_qs, FakeResponse::text(playlist(3, {"Heat", "Alien", "[FR]"})));
    const M3uIndexOutcome first = test::waitFor(index());
    // "[FR]" is the entry left out: of three channels and three films, three channels and two
    // films are stored.
    EXPECT_EQ(first.skipped, 1);
    EXPECT_EQ(first.liveErrorCode, std::nullopt);
    EXPECT_EQ(channels(), 3);
    EXPECT_EQ(titles(), (QStringList{u"Alien"_qs, u"Heat"_qs}));

    // Shorter than the first playlist on purpose: if rows were added instead of replaced, the
    // third channel and the old films would still be there.
    server.route("GET", u"/list.m3u"_qs, FakeResponse::text(playlist(2, {"Ronin"})));
    test::waitFor(index());
    EXPECT_EQ(channels(), 2);
    EXPECT_EQ(titles(), (QStringList{u"Ronin"_qs}));
}

TEST_F(M3uIndex, FilmsOnlyPlaylistKeepsTheChannelsAndReplacesTheFilms)
{
    server.route("GET", u"/list.m3u"_qs, FakeResponse::text(playlist(3, {"Heat"})));
    test::waitFor(index());

    server.route("GET", u"/list.m3u"_qs, FakeResponse::text(playlist(0, {"Ronin", "Alien"})));
    const M3uIndexOutcome outcome = test::waitFor(index());
    // A playlist without channels does not throw as long as it has films. The refusal to empty the
    // channels comes back as a code in the outcome, and the films are replaced all the same.
    EXPECT_EQ(outcome.liveErrorCode, u"LIVE_INDEX_WOULD_EMPTY");
    EXPECT_EQ(channels(), 3);
    EXPECT_EQ(titles(), (QStringList{u"Alien"_qs, u"Ronin"_qs}));

    // A playlist that now gives nothing at all, or fails, changes neither catalogue.
    server.route("GET", u"/list.m3u"_qs, FakeResponse::text("#EXTM3U\n"));
    // With neither channels nor films the same refusal is thrown instead of returned.
    EXPECT_THROW(test::waitFor(index()), EmptyLiveIndexReplaceException);
    server.route("GET", u"/list.m3u"_qs, FakeResponse::text("<html></html>"));
    EXPECT_THROW(test::waitFor(index()), SourceInvalidResponseException);
    EXPECT_EQ(channels(), 3);
    EXPECT_EQ(titles(), (QStringList{u"Alien"_qs, u"Ronin"_qs}));
}

// A logo inlined as a 70 KB data: address makes one line too long to read: that entry is
// skipped, the rest of the playlist is indexed.
TEST_F(M3uIndex, AnEntryWithALineTooLongToReadIsSkippedAndTheRestIndexed)
{
    QByteArray body = playlist(2, {"Heat"});
    // The value alone is 71,680 bytes on a single line, while the address line after it has an
    // ordinary length.
    body += "#EXTINF:-1 tvg-logo=\"data:image/png;base64," + QByteArray(70 * 1024, 'A') +
            "\" group-title=\"Movies\",Alien\nhttp://tv.example/movie/alien.mp4\n";
    // mid(8) drops the header "#EXTM3U\n", which is 8 bytes long, so that it does not appear again
    // mid-list. The address changes from 0.ts to 9.ts because the first part already has a channel
    // at 0.ts.
    body += playlist(1, {"Ronin"}).mid(8).replace("/0.ts", "/9.ts");
    server.route("GET", u"/list.m3u"_qs, FakeResponse::text(body));
    const M3uIndexOutcome outcome = test::waitFor(index());
    // The long line and its address count as one skipped entry. The channel and the film that
    // follow are still stored, giving 2 + 1 channels.
    EXPECT_EQ(outcome.skipped, 1);
    EXPECT_EQ(channels(), 3);
    EXPECT_EQ(titles(), (QStringList{u"Heat"_qs, u"Ronin"_qs}));
}

TEST(M3uCatalogueImport, BatchesEachKindAndHandsTheFilmsRemainderFirst)
{
    FakeHttpServer server;
    QList<QByteArray> films;
    for (int i = 0; i < 10; ++i)
        films.append("Film" + QByteArray::number(i));
    server.route("GET", u"/list.m3u"_qs, FakeResponse::text(playlist(1201, films)).withChunked(8192));
    // Both sinks write to the same list, which makes the order between the two kinds visible.
    QStringList handed;
    M3uBatchSink<CatalogEntry> onEntries = [&](QList<CatalogEntry> batch) {
        handed.append(u"films %1"_qs.arg(batch.size()));
        return test::readyDone();
    };
    M3uBatchSink<LiveChannelEntry> onChannels = [&](QList<LiveChannelEntry> batch) {
        handed.append(u"live %1"_qs.arg(batch.size()));
        return test::readyDone();
    };
    const int skipped = test::waitFor(importM3uCatalogue({{u"m3uUrl"_qs, server.url(u"/list.m3u"_qs).toString()}}, {},
                                                         onEntries, onChannels, {}, u"s"_qs));
    EXPECT_EQ(skipped, 0);
    // The 1201 channels leave as 500, 500 and a remainder of 201. The films stand last in the
    // playlist and never fill a batch, yet their remainder is handed over before that of the
    // channels.
    EXPECT_EQ(handed, (QStringList{u"live 500"_qs, u"live 500"_qs, u"films 10"_qs, u"live 201"_qs}));
}

// Entries that share an address each keep a row: the first the id its address gives, as an
// entry of its own always had, the later ones that id with "#2", "#3"; a second reading gives
// the same ids.
TEST_F(M3uIndex, EntriesSharingAnAddressEachKeepARowWithAStableId)
{
    server.route("GET", u"/list.m3u"_qs,
                 FakeResponse::text("#EXTM3U\n"
                                    "#EXTINF:-1 group-title=\"FR\",TF1\nhttp://tv.example/live/1.ts\n"
                                    "#EXTINF:-1 group-title=\"FR\",TF1 HD\nhttp://tv.example/live/1.ts\n"
                                    "#EXTINF:-1 group-title=\"FR\",Arte\nhttp://tv.example/live/7.ts\n"
                                    "#EXTINF:-1 group-title=\"BE\",Arte Belgique\nhttp://tv.example/live/7.ts\n"
                                    "#EXTINF:-1 group-title=\"FR\",France 2\nhttp://tv.example/live/2.ts\n"
                                    "#EXTINF:-1 group-title=\"FR\",TF1 Backup\nhttp://tv.example/live/1.ts\n"
                                    "#EXTINF:-1 group-title=\"Movies\",Heat\nhttp://tv.example/movie/heat.mp4\n"
                                    "#EXTINF:-1 group-title=\"Movies\",Heat VF\nhttp://tv.example/movie/heat.mp4\n"));
    const QString prefix = source + u":m3u_http://tv.example/live/"_qs;
    // In playlist order. The third entry at 1.ts comes after other addresses and still gets "#3",
    // so repeats are counted over the whole playlist and not just between neighbours. A different
    // group, as for Arte Belgique, makes no difference.
    const QStringList ids{prefix + u"1.ts"_qs,   prefix + u"1.ts#2"_qs, prefix + u"7.ts"_qs,
                          prefix + u"7.ts#2"_qs, prefix + u"2.ts"_qs,   prefix + u"1.ts#3"_qs};
    // Matches `ids` by position, so both lists must be changed together.
    const QStringList names{u"TF1"_qs, u"TF1 HD"_qs, u"Arte"_qs, u"Arte Belgique"_qs, u"France 2"_qs, u"TF1 Backup"_qs};
    // The second round reads the same playlist into the filled stores: the count must stay at 6,
    // and each id must still belong to the same name.
    for (int reading = 0; reading < 2; ++reading) {
        test::waitFor(index());
        EXPECT_EQ(channels(), 6);
        QHash<QString, QString> byId;
        for (const LiveChannelEntry& e : test::waitFor(live.liveChannelsByIds(ids)))
            byId.insert(e.id, e.name);
        // Compared through the map, so the order of the returned rows does not matter. An id
        // without a row gives an empty name and fails.
        for (qsizetype i = 0; i < ids.size(); ++i)
            EXPECT_EQ(byId.value(ids[i]), names[i]) << ids[i].toStdString();
        EXPECT_EQ(titles(), (QStringList{u"Heat"_qs, u"Heat VF"_qs}));
    }
}
