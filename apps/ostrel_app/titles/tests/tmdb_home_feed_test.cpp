// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/tmdb_home_feed.h"

#include "clock/fake_clock.h"
#include "core/app_error.h"
#include "http/http_client.h"
#include "support/fake_http_server.h"
#include "support/recording_reporter.h"
#include "support/wait_for.h"
#include "titles/tmdb_demo_client.h"
#include "titles/tmdb_proxy_client.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace ostrel;
using test::FakeResponse;

namespace {

QStringList idsOf(const QList<CatalogItem>& items)
{
    QStringList ids;
    for (const CatalogItem& item : items)
        ids << item.id;
    return ids;
}

// Writes each row as id and item count, for example "trending=10", so expected feeds can be
// compared as a short list.
QStringList rowIds(const HomeFeed& feed)
{
    QStringList ids;
    for (const CatalogRow& row : feed.rows)
        ids << row.id + QLatin1Char('=') + QString::number(row.items.size());
    return ids;
}

// `count` films "movie:<first>".. each carrying the genres.
QJsonObject page(int first, int count, const QString& kind = {}, const QList<int>& genres = {})
{
    QJsonArray results;
    // Ids run on from `first`, so two pages share titles exactly where their ranges overlap:
    // `page(1, 12)` and `page(10, 5)` have 10, 11 and 12 in common.
    for (int i = 0; i < count; ++i) {
        QJsonObject entry{{"id", first + i}, {"title", QStringLiteral("T%1").arg(first + i)}};
        // Without a kind the entry has no "media_type" at all, and the reader has to take the type
        // from the list the page belongs to.
        if (!kind.isEmpty())
            entry.insert("media_type", kind);
        QJsonArray ids;
        for (const int genre : genres)
            ids.append(genre);
        entry.insert("genre_ids", ids);
        results.append(entry);
    }
    return {{"results", results}};
}

} // namespace

TEST(CatalogItems, GenreRowsNeedSixTitlesAndComeLargestFirst)
{
    QList<CatalogItem> items;
    // Ids continue from the current size of the list, so titles from separate calls never collide
    // and each call adds its full count to its genres.
    const auto add = [&items](int count, QList<int> genres) {
        for (int i = 0; i < count; ++i)
            items.append(
                {QStringLiteral("movie:%1").arg(items.size() + 1), "t", "", "tmdb", "movie", {}, {}, {}, {}, genres});
    };
    add(5, {35}); // comedy: 5, no row
    add(7, {80}); // crime: 7
    add(7, {27, 10770}); // horror: 7; TV movie is not in the table
    add(9, {18}); // drama: 9
    QStringList rows;
    for (const CatalogRow& row : buildGenreRows(items))
        rows << row.id + QLatin1Char(' ') + row.title + QLatin1Char(' ') + QString::number(row.items.size());
    // Horror and crime tie at seven. Horror comes first although the crime titles were added
    // earlier, so a tie is not settled by order of arrival. Genre 10770 gives no row despite its
    // seven titles.
    EXPECT_EQ(rows, (QStringList{"genre:18 Drama 9", "genre:27 Horror 7", "genre:80 Crime 7"}));
    // Six is enough for a row: comedy joins the three others.
    add(1, {35}); // the sixth comedy
    EXPECT_EQ(buildGenreRows(items).size(), 4);
}

TEST(CatalogItems, TrendingFeedFeaturesTheFirstTitleAndLeavesTheTopTenOutOfTheOtherRows)
{
    struct Case {
        const char* name;
        TrendingAnswers answers;
        std::optional<QString> featured;
        QStringList rows;
    };
    // In the second case the fourth page, page 2 of the first list, overlaps the first page, and
    // the merged list is cut to ten. In the third, the films list holds nothing but top ten
    // titles, so its row disappears instead of staying empty. In the last, films 1 to 3 are in two
    // lists but count once, so 3 films and 3 series reach exactly the six a genre needs. Those
    // films are also in the trending row: genre rows do not leave out the top ten.
    const QList<Case> cases = {
        {"nothing usable", {}, std::nullopt, {}},
        {"page 2 repeats page 1 once",
         {page(1, 12, "movie"), page(100, 4), page(200, 3, "tv"), page(10, 5, "movie"), {}, {}},
         "movie:1",
         {"trending=10", "movies=4", "series=3"}},
        {"every film is in the top ten",
         {page(1, 10, "movie"), page(1, 10), {}, {}, {}, {}},
         "movie:1",
         {"trending=10"}},
        {"genres over all three lists",
         {page(1, 3, "movie", {18}), page(1, 3, {}, {18}), page(50, 3, "tv", {18}), {}, {}, {}},
         "movie:1",
         {"trending=3", "series=3", "genre:18=6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HomeFeed feed = assembleTrendingFeed(c.answers);
        // Reduced to the id, so that a missing featured title and a wrong one both show up in a
        // single comparison.
        EXPECT_EQ(feed.featured ? std::optional<QString>(feed.featured->id) : std::nullopt, c.featured);
        EXPECT_EQ(rowIds(feed), c.rows);
    }
}

TEST(CatalogItems, ProxyFeedAsksSixPagesAndBuildsWithoutTheSecondPagesThatFail)
{
    struct Case {
        const char* name;
        bool page2Cut; // the connection drops: quiet
        int page2Status; // a refusal: reported
        int allStatus;
        QString failure;
        int reports;
    };
    // A refused second page is reported once for each of the three lists, hence 3, while a dropped
    // connection is not reported. Neither stops the feed. A refused first page fails the whole
    // call, and it reaches the caller as an error instead of a report.
    const QList<Case> cases = {
        {"all answered", false, 200, 200, "", 0},
        {"second pages cut off", true, 200, 200, "", 0},
        {"second pages refused", false, 500, 200, "", 3},
        {"a first page refused", false, 200, 404, "HTTP_404", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeHttpServer server;
        test::RecordingReporter reporter;
        TmdbProxyClient client(std::make_shared<HttpClient>(), QString::fromLatin1(server.origin()), reporter);
        for (const QString kind : {"all", "movie", "tv"}) {
            // One route serves both pages, which differ just in the query. The handler captures by
            // value because it runs later, during the fetch, when `kind` of this loop is gone.
            server.route("GET", "/tmdb/trending/" + kind + "/week", [c, kind](const test::RecordedRequest& request) {
                const bool second = request.target.contains("page=2");
                // Second pages start at id 500, so their three titles do not overlap with 1 to 3
                // and a merged list has six.
                const QJsonObject answer = page(second ? 500 : 1, 3, kind == "all" ? "movie" : "");
                FakeResponse response = FakeResponse::json(QJsonDocument(answer).toJson());
                if (second && c.page2Cut) {
                    // Announces 1000 bytes but closes after one, so the client sees a body that
                    // breaks off, not a valid short answer.
                    response.announcedLength = 1000;
                    response.closeAfterBytes = 1;
                    response.closeConnection = true;
                }
                if (second)
                    response.status = c.page2Status;
                else if (kind == "all")
                    response.status = c.allStatus;
                return response;
            });
        }
        QString failure;
        HomeFeed feed;
        try {
            feed = test::waitFor(client.fetchHomeFeed(OstrelLocale::fr));
        } catch (const TmdbError& error) {
            failure = error.message();
        }
        EXPECT_EQ(failure, c.failure);
        // Six requests in every case: a failing page is not asked again, and a refused first page
        // does not keep the others from being sent.
        EXPECT_EQ(server.requests().size(), 6);
        for (const test::RecordedRequest& request : server.requests())
            EXPECT_TRUE(request.target.contains("language=fr-FR")) << request.target.toStdString();
        EXPECT_EQ(reporter.reports.size(), c.reports);
        for (const auto& report : reporter.reports)
            EXPECT_EQ(report.operation, "tmdb_optional_page");
        // On failure `feed` is still the default one without rows, and `first()` on an empty list
        // is not allowed.
        if (c.failure.isEmpty()) {
            const bool withPage2 = !c.page2Cut && c.page2Status == 200;
            // The first row is the trending one: 3 titles from page 1 plus 3 from page 2, or the
            // first 3 alone when page 2 is lost.
            EXPECT_EQ(feed.rows.first().items.size(), withPage2 ? 6 : 3);
        }
    }
}

TEST(CatalogItems, DemoFeedIsTheWholeListInOneRowOfItsLanguage)
{
    test::FakeHttpServer server;
    server.route("GET", "/tmdb/list/8146",
                 FakeResponse::json(R"({"items": [{"id": 1, "title": "A"}, {"id": 3, "media_type": "tv", "name": "C"},
                                                  {"id": 4, "title": "D"}]})"));
    test::RecordingReporter reporter;
    FakeClock clock;
    // The token is empty, so the client asks the proxy alone and the empty TMDB address is not
    // used. Server, reporter and clock are captured by reference and must outlive the clients.
    const auto makeClient = [&](qint64 seed) {
        return TmdbDemoClient(std::make_shared<HttpClient>(), {"", "", QString::fromLatin1(server.origin())}, reporter,
                              seed, clock);
    };
    TmdbDemoClient client = makeClient(42);
    const HomeFeed feed = test::waitFor(client.fetchHomeFeed(OstrelLocale::en));
    ASSERT_EQ(feed.rows.size(), 1);
    EXPECT_EQ(feed.rows[0].id, "public-domain");
    EXPECT_EQ(feed.rows[0].title, "Public domain");
    // Compared with what the same client returns for the list, not with ids written out here, so
    // the check does not depend on a particular order.
    EXPECT_EQ(idsOf(feed.rows[0].items), idsOf(test::waitFor(client.fetchDemoList(OstrelLocale::en))));
    EXPECT_EQ(feed.featured->id, feed.rows[0].items.first().id);
    // The same client is asked again in French: the row title follows the locale of the call and
    // is not fixed by the first one.
    EXPECT_EQ(test::waitFor(client.fetchHomeFeed(OstrelLocale::fr)).rows[0].title, "Domaine public");

    // An empty list: no featured title, one empty row.
    server.route("GET", "/tmdb/list/8146", FakeResponse::json(R"({"items": []})"));
    // A new client, so nothing the first one may have kept can stand in for the empty answer.
    TmdbDemoClient empty = makeClient(1);
    const HomeFeed none = test::waitFor(empty.fetchHomeFeed(OstrelLocale::en));
    EXPECT_FALSE(none.featured.has_value());
    ASSERT_EQ(none.rows.size(), 1);
    // The empty row is kept here, whereas the trending feed drops rows without titles.
    EXPECT_TRUE(none.rows[0].items.isEmpty());
}

namespace {

CatalogItem titleWith(const QString& id, QList<int> genres)
{
    CatalogItem item;
    item.id = id;
    item.title = id;
    item.genreIds = std::move(genres);
    return item;
}

TEST(MoreLikeThis, TheHomeTitlesSharingAGenreEachOnceMostSharedFirstAndNoneBelowFour)
{
    // The genres of "movie:9", the title the section is built for.
    const QList<int> drama{18, 35};
    HomeFeed feed;
    feed.rows = {
        {QStringLiteral("a"),
         QStringLiteral("A"),
         {titleWith(QStringLiteral("movie:1"), {18}), titleWith(QStringLiteral("movie:9"), {18, 35}),
          titleWith(QStringLiteral("movie:2"), {99}), titleWith(QStringLiteral("tv:3"), {35, 18, 10})}},
        // A title in two rows counts once; the title itself is left out.
        {QStringLiteral("b"),
         QStringLiteral("B"),
         {titleWith(QStringLiteral("movie:1"), {18}), titleWith(QStringLiteral("movie:4"), {35}),
          titleWith(QStringLiteral("movie:5"), {18})}},
    };
    // "tv:3" shares both genres and comes first; its extra genre 10 does not count against it. The
    // other three share one each and keep their order in the feed. "movie:2" shares none and is
    // left out. That makes four, just enough for the section to show.
    EXPECT_EQ(idsOf(moreLikeThisItems(QStringLiteral("movie:9"), drama, feed)),
              (QStringList{QStringLiteral("tv:3"), QStringLiteral("movie:1"), QStringLiteral("movie:4"),
                           QStringLiteral("movie:5")}));
    // Three others share a genre: the section is hidden.
    HomeFeed three = feed;
    // Works on a copy, so `feed` stays whole for the checks below. Dropping "movie:5" leaves
    // "tv:3", "movie:1" and "movie:4"; the second "movie:1" does not make up the fourth.
    three.rows[1].items.removeLast();
    EXPECT_TRUE(moreLikeThisItems(QStringLiteral("movie:9"), drama, three).isEmpty());
    EXPECT_TRUE(moreLikeThisItems(QStringLiteral("movie:9"), {}, feed).isEmpty()) << "a title without genres";
    EXPECT_TRUE(moreLikeThisItems(QStringLiteral("movie:9"), drama, std::nullopt).isEmpty()) << "rows not loaded";

    HomeFeed many;
    many.rows = {{QStringLiteral("c"), QStringLiteral("C"), {}}};
    for (int i = 0; i < 30; ++i)
        many.rows[0].items.append(titleWith(QStringLiteral("movie:%1").arg(100 + i), {18}));
    // All 30 share genre 18 and none is "movie:9" itself, so the 20 is the upper limit of the
    // section.
    EXPECT_EQ(moreLikeThisItems(QStringLiteral("movie:9"), drama, many).size(), 20);
}

} // namespace
