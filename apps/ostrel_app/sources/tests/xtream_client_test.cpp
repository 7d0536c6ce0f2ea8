// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/xtream/xtream_client.h"

#include "clock/fake_clock.h"
#include "http/http_client.h"
#include "sources/source_errors.h"
#include "sources/source_exception.h"
#include "sources/tests/source_test_support.h"
#include "support/fake_http_server.h"
#include "support/fake_xtream_panel.h"
#include "support/qt_print.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTimer>

#include <vector>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// Runs the Xtream client against a local fake HTTP server and checks its addresses, answers,
// limits, retries, cache and streamed lists. Tests get clients from client(), drive their tasks
// with run() or failure(), and choose the answers by switching the panel's mode or by routing a
// body of their own to the same path. Clients of one test share a context, which holds the cached
// lists and the requests in flight, so an earlier step can decide whether a later one reaches the
// server. The context lives on a fake clock that a timer pushes through retry waits, while the
// shared HTTP client runs on real time.
class XtreamClientTest : public ::testing::Test {
protected:
    XtreamClientTest()
    {
        // Waits the client schedules (throttling retries) are recorded and let through at once;
        // the HTTP client keeps real time of its own.
        advancer.setInterval(1);
        // Runs on every pass of the timer in the test's event loop, so a retry wait of seconds
        // costs about a millisecond.
        QObject::connect(&advancer, &QTimer::timeout, [this] {
            // With nothing scheduled the clock stays put. Tests that measure the age of cached
            // lists rely on moving it themselves.
            if (scheduler.pendingCount() == 0)
                return;
            const Millis delay = scheduler.nextDelay();
            // Noted before the clock moves, because advancing may resume a task that schedules its
            // next wait at once; the list thus keeps the order of the waits.
            waits.push_back(delay);
            scheduler.advance(delay);
        });
        advancer.start();
    }

    // An empty map stands for the panel's own address and account. Passing the shared HTTP client
    // is why these clients report that they do not own one.
    std::unique_ptr<XtreamClient> client(QMap<QString, QString> config = {})
    {
        return createXtreamClient(config.isEmpty() ? panel.config() : config, options, context, http);
    }

    // Turns the event loop until the task ends, for at most 20 s of real time; an error inside the
    // task is thrown here.
    template <typename T> T run(QCoro::Task<T>&& task) { return test::waitFor(std::move(task), 20s); }

    // The failure a task ends with, as its source error code and message.
    template <typename T> std::pair<QString, QString> failure(QCoro::Task<T>&& task)
    {
        // A SourceException brings its own message, while other errors have theirs worked out from
        // the exception. The code is the general one: a 404 reads "NOT_FOUND" here, where the
        // exception's own code() says "HTTP_404". A task that succeeds gives "no failure", which
        // matches no expected code.
        try {
            run(std::move(task));
        } catch (const SourceException& error) {
            return {sourceErrorCode(std::current_exception()), error.message()};
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            return {sourceErrorCode(error), sourceErrorMessage(error)};
        }
        return {QStringLiteral("no failure"), QString()};
    }

    // The order of these members matters, as each may use the ones above it: the panel needs the
    // server, the scheduler needs the clock, and the context needs both.
    FakeHttpServer server;
    FakeXtreamPanel panel{server};
    FakeClock clock;
    FakeScheduler scheduler{clock};
    XtreamClientContext context{clock, scheduler};
    // Built without the fake clock, so its time-outs pass in real time. The test of a silent panel
    // builds another one on the fake clock.
    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>();
    SourceFetchOptions options{QStringLiteral("OstrelTest/1.0"), 10000ms};
    QTimer advancer;
    std::vector<Millis> waits;
};

QStringList namesOf(const FlatJsonObjectList& objects)
{
    QStringList names;
    // An object without a name still adds an entry, so a comparison notices it instead of passing
    // with a shorter list.
    for (const FlatJsonObject& object : objects)
        names.append(object.text("name").value_or(QStringLiteral("?")));
    return names;
}

} // namespace

// --- Building the client and its addresses -----------------------------------------------------------

TEST_F(XtreamClientTest, BaseAddressesAreNormalised)
{
    const std::pair<const char*, const char*> cases[] = {
        {" panel.example:8080/ ", "http://panel.example:8080"},
        {"panel.example//", "http://panel.example/"},
        {"https://panel.example/", "https://panel.example"},
        // The scheme test ignores case: no "http://" goes in front of one written in capitals.
        {"HTTP://panel.example", "HTTP://panel.example"},
        {"Https://panel.example/sub", "Https://panel.example/sub"},
    };
    for (const auto& [typed, normalised] : cases) {
        const auto made = client({{"baseUrl", typed}, {"username", " alice "}, {"password", " s3cret "}});
        EXPECT_EQ(made->baseUrl(), normalised) << typed;
        EXPECT_EQ(made->username(), "alice");
        EXPECT_EQ(made->password(), "s3cret");
        EXPECT_FALSE(made->ownsHttpClient());
    }
    const auto upper = client({{"baseUrl", "HTTP://h.example:81"}, {"username", "u"}, {"password", "p"}});
    // baseUrl() keeps the scheme as typed, but the finished address has it in lower case. The
    // account comes first in the query and the action after it.
    EXPECT_EQ(upper->buildPlayerApiUri("get_live_streams").toString(),
              "http://h.example:81/player_api.php?username=u&password=p&action=get_live_streams");

    // An address that is blank once its slash is gone, a username of blanks, and no password at
    // all. Each is refused while the client is being built, before a request could be sent.
    for (const QMap<QString, QString>& blank :
         {QMap<QString, QString>{{"baseUrl", " / "}, {"username", "u"}, {"password", "p"}},
          QMap<QString, QString>{{"baseUrl", "h"}, {"username", " "}, {"password", "p"}},
          QMap<QString, QString>{{"baseUrl", "h"}, {"username", "u"}}}) {
        try {
            createXtreamClient(blank, options, context);
            ADD_FAILURE() << "built a client from " << blank.value("baseUrl").toStdString();
        } catch (const SourceConfigException& failure) {
            EXPECT_EQ(failure.message(), "Invalid source configuration.");
        }
    }
    // Without an HTTP client handed in, the new client makes one and owns it.
    const auto owning = createXtreamClient(panel.config(), options, context);
    EXPECT_TRUE(owning->ownsHttpClient());
}

TEST_F(XtreamClientTest, CredentialsArePercentEncodedAndTheCacheKeyHidesThem)
{
    // Nearly every character here would change a query if sent as it is: "&" and "#" would cut the
    // password short, "+" would turn into a space, and "%" would start an escape.
    const QString password = QStringLiteral("p+ss&w=rd #%é/?");
    FakeXtreamPanel tricky(server, {}, QStringLiteral("al ice+1"), password);
    const auto made = client(tricky.config());
    // The "action" among the extra parameters replaces the one in the first argument, so the query
    // names a single action, get_vod_info.
    const QUrl address = made->buildPlayerApiUri("get_series_info", {{"series_id", "7"}, {"action", "get_vod_info"}});
    EXPECT_EQ(address.path(), "/player_api.php");
    const QByteArray encoded = address.toEncoded();
    EXPECT_TRUE(encoded.contains(
        "username=al%20ice%2B1&password=p%2Bss%26w%3Drd%20%23%25%C3%A9%2F%3F&action=get_vod_info&series_id=7"))
        << encoded.toStdString();

    // The panel reads "+" as a space: only an encoded "+" lets this account in.
    const FlatJsonObjectList categories = run(made->fetchVodCategories());
    EXPECT_EQ(categories.size(), tricky.catalog().shape().vodCategories);
    EXPECT_TRUE(server.lastRequest().target.contains("%2B"));

    // The key joins base address, username, a part that depends on the password, the action and
    // the parameters with "|". The parameters stand sorted by name, so "a" comes before
    // "series_id" although it was given second.
    const QString key = made->xtreamCacheKey("get_series_info", {{"series_id", "7"}, {"a", "1"}});
    EXPECT_FALSE(key.contains(password));
    EXPECT_TRUE(key.startsWith(made->baseUrl() + QStringLiteral("|al ice+1|")));
    EXPECT_TRUE(key.endsWith(QStringLiteral("|get_series_info|a=1&series_id=7")));
    // Same address and username, other password: with an equal key this client would be given
    // lists fetched for the right account.
    auto other = client({{"baseUrl", tricky.baseUrl()}, {"username", "al ice+1"}, {"password", "wrong"}});
    EXPECT_NE(other->xtreamCacheKey("get_live_streams"), made->xtreamCacheKey("get_live_streams"));
    // Two clients with the same settings must agree on the key, or they could share neither cached
    // lists nor running requests.
    auto same = client(tricky.config());
    EXPECT_EQ(same->xtreamCacheKey("get_live_streams"), made->xtreamCacheKey("get_live_streams"));
}

// --- Lists, the series document and the account ----------------------------------------------------------

TEST_F(XtreamClientTest, ListsAndTheSeriesDocumentComeWhole)
{
    const auto made = client();
    const FakeXtreamCatalog& catalog = panel.catalog();
    const FlatJsonObjectList live = run(made->fetchLiveStreamsList());
    ASSERT_EQ(live.size(), catalog.shape().liveStreams);
    // An entry from the middle is compared as well as the count, which shows that the order of the
    // panel is kept.
    EXPECT_EQ(live[3].text("name"), QString::fromUtf8(catalog.liveStreamName(3)));
    EXPECT_EQ(live[3].integer("stream_id"), FakeXtreamCatalog::liveStreamId(3));
    EXPECT_EQ(run(made->fetchLiveCategories()).size(), catalog.shape().liveCategories);
    EXPECT_EQ(run(made->fetchVodStreamsList()).size(), catalog.shape().vodStreams);
    EXPECT_EQ(run(made->fetchVodCategories()).size(), catalog.shape().vodCategories);
    EXPECT_EQ(run(made->fetchSeriesCategories()).size(), catalog.shape().seriesCategories);
    // The agent text comes from the fetch options and has to reach the wire.
    EXPECT_EQ(server.lastRequest().header("User-Agent"), "OstrelTest/1.0");

    const QJsonObject series = run(made->getSeriesInfo(FakeXtreamCatalog::seriesId(1)));
    EXPECT_EQ(series.value("seasons").toArray().size(), 2);
    EXPECT_EQ(series.value("episodes").toObject().value("2").toArray().size(), 3);
    EXPECT_EQ(server.lastRequest().queryValue("series_id"), QString::number(FakeXtreamCatalog::seriesId(1)));

    // The first number is the limit on connections and the second the count in use, as the source
    // test further down reports them.
    EXPECT_EQ(run(made->fetchXtreamConnectionInfo()), (XtreamConnectionInfo{2, 1}));
    EXPECT_FALSE(run(made->isXtreamAccountExpired()));
    panel.setMode(FakeXtreamMode::expired);
    EXPECT_TRUE(run(made->isXtreamAccountExpired()));
    panel.setMode(FakeXtreamMode::notFound404);
    // A panel that fails gives empty connection info instead of an error, and the account does not
    // count as expired: a failed request says nothing about the account.
    EXPECT_EQ(run(made->fetchXtreamConnectionInfo()), XtreamConnectionInfo{});
    EXPECT_FALSE(run(made->isXtreamAccountExpired()));
}

TEST_F(XtreamClientTest, AHundredThousandLiveStreamsStreamThroughTheWorker)
{
    FakeHttpServer bigServer;
    FakeXtreamCatalogShape shape;
    shape.liveStreams = 100000;
    FakeXtreamPanel big(bigServer, shape);
    const auto made = createXtreamClient(big.config(), options, context, http);
    // The argument keeps the list out of the cache, here and in the other tests that pass false.
    const FlatJsonObjectList live = run(made->fetchLiveStreamsList(false));
    ASSERT_EQ(live.size(), 100000);
    // The last entry and one from the middle are checked, since a list of the right length could
    // still be shifted or out of order.
    EXPECT_EQ(live.back().integer("stream_id"), FakeXtreamCatalog::liveStreamId(99999));
    EXPECT_EQ(live[12345].text("name"), QString::fromUtf8(big.catalog().liveStreamName(12345)));
}

TEST_F(XtreamClientTest, ObjectAnswersAndMixedListsAreReadAsTheProtocolSays)
{
    // An empty code marks the row whose list must arrive; the other rows name the failure expected
    // from both readers.
    struct Case {
        const char* body;
        const char* code;
        const char* message;
        int objects;
        // When the streamed reader words it otherwise.
        const char* streamedMessage = nullptr;
    };
    // Refused logins arrive as an object where a list was asked for, so "auth" and "status" are
    // looked at before the shape is blamed. " 0 " and false both count as 0, " EXPIRED " matches
    // despite its blanks and capitals, and a byte order mark is skipped. Inside a list, entries
    // that are not objects are passed over. Text in front of a list is not skipped: the whole
    // answer is then refused.
    const Case cases[] = {
        {R"({"user_info":{"auth":" 0 "}})", "AUTH_FAILED", "Source account rejected the credentials (auth=0).", 0},
        {R"({"user_info":{"auth":false}})", "AUTH_FAILED", "Source account rejected the credentials (auth=0).", 0},
        {R"({"user_info":{"auth":1,"status":" EXPIRED "}})", "ACCOUNT_EXPIRED", "Source account has expired.", 0},
        {"\xEF\xBB\xBF{\"user_info\":{\"auth\":0}}", "AUTH_FAILED", "Source account rejected the credentials (auth=0).",
         0},
        {R"({"error":"nope"})", "INVALID_RESPONSE", "Expected a JSON array but received a JSON object.", 0},
        {R"([3,{"name":"only"},"text"])", "", "", 1},
        {R"("text")", "INVALID_RESPONSE", "Expected a JSON array but received String.", 0},
        {R"(12)", "INVALID_RESPONSE", "Expected a JSON array but received int.", 0},
        {R"(1.5)", "INVALID_RESPONSE", "Expected a JSON array but received double.", 0},
        {R"(true)", "INVALID_RESPONSE", "Expected a JSON array but received bool.", 0},
        {R"(null)", "INVALID_RESPONSE", "Expected a JSON array but received Null.", 0},
        {"", "INVALID_RESPONSE", "Xtream response is empty.", 0},
        {" \r\n", "INVALID_RESPONSE", "Xtream response is empty.", 0},
        {"Service temporarily unavailable", "INVALID_RESPONSE", "Xtream response is not valid JSON.", 0},
        {"Notice: undefined index\n[{\"name\":\"only\"}]", "INVALID_RESPONSE", "Xtream response is not valid JSON.", 0},
        {"[[[[]]]]", "INVALID_RESPONSE", "Expected a JSON array of objects but received an array of arrays.", 0,
         "Xtream list holds an array at byte offset 1 where objects were expected."},
        {"  \n<html>", "INVALID_RESPONSE", "Invalid response format.", 0},
    };
    const auto made = client();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        server.route("GET", "/player_api.php", FakeResponse::json(c.body));
        // The text path (film categories) and the streamed one (live streams, not cached).
        for (const bool streamed : {false, true}) {
            if (*c.code == 0) {
                // Film categories are requested anew on every call, so the success of this row
                // cannot answer the rows after it.
                const FlatJsonObjectList objects =
                    run(streamed ? made->fetchLiveStreamsList(false) : made->fetchVodCategories());
                EXPECT_EQ(namesOf(objects), QStringList{"only"});
                continue;
            }
            const char* message = streamed && c.streamedMessage ? c.streamedMessage : c.message;
            // The two readers agree on every code and differ only in the wording for an array of
            // arrays, where the streamed one can name the byte offset.
            EXPECT_EQ(failure(streamed ? made->fetchLiveStreamsList(false) : made->fetchVodCategories()),
                      std::pair(QString::fromLatin1(c.code), QString::fromLatin1(message)))
                << streamed;
        }
    }
}

// --- Caps -----------------------------------------------------------------------------------------

TEST_F(XtreamClientTest, TextCapsHoldAtTheirBoundAndFailOnePast)
{
    const auto made = client();
    const qint64 cap = XtreamClient::kCategoriesByteCap;
    // Builds a valid list of exactly the given size. The frame around the filler takes 9 + 3
    // bytes, so the "x" run is size - 12 long and a single byte decides between passing and
    // failing.
    const auto listOf = [](qint64 size) {
        const QByteArray head = "[{\"pad\":\"";
        const QByteArray tail = "\"}]";
        return head + QByteArray(qsizetype(size) - head.size() - tail.size(), 'x') + tail;
    };
    // A declared length can be judged before the body is read, while a chunked body can only be
    // counted as it arrives. The limit has to fall on the same byte either way.
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "chunked" : "with a length");
        FakeResponse exact = FakeResponse::json(listOf(cap));
        FakeResponse over = FakeResponse::json(listOf(cap + 1));
        if (chunked) {
            exact = exact.withChunked(256 * 1024);
            over = over.withChunked(256 * 1024);
        }
        server.route("GET", "/player_api.php", exact);
        EXPECT_EQ(run(made->fetchVodCategories()).size(), 1);
        server.route("GET", "/player_api.php", over);
        EXPECT_EQ(failure(made->fetchVodCategories()),
                  std::pair(QStringLiteral("PAYLOAD_TOO_LARGE"),
                            QStringLiteral("Xtream response exceeds the 4 MB safety limit.")));
        // Counted after decompression.
        server.route("GET", "/player_api.php", over.withGzip());
        // A run of one letter packs down to a small fraction of the limit, so only the unpacked
        // size can cause this failure.
        EXPECT_EQ(failure(made->fetchVodCategories()).first, "PAYLOAD_TOO_LARGE");
    }
}

TEST_F(XtreamClientTest, StreamedListsAreBoundedInBytesElementsAndCount)
{
    const auto made = client();
    const FakeXtreamCatalog& catalog = panel.catalog();
    const int count = catalog.shape().liveStreams;

    // The limit is the highest count allowed: a list of exactly that length passes, and with the
    // limit one lower the same list fails.
    context.listLimits.maxElements = count;
    EXPECT_EQ(run(made->fetchLiveStreamsList(false)).size(), count);
    context.listLimits.maxElements = count - 1;
    EXPECT_EQ(failure(made->fetchLiveStreamsList(false)),
              std::pair(QStringLiteral("PAYLOAD_TOO_LARGE"),
                        QStringLiteral("Xtream list exceeds the %1 element safety limit.").arg(count - 1)));
    // The limits belong to the shared context. Left in place, the low count could end the next
    // list before its oversized element is met.
    context.listLimits = {};

    // One element past 1 MiB, in a body well under any total cap.
    panel.setMode(FakeXtreamMode::oversized);
    EXPECT_EQ(failure(made->fetchLiveStreamsList(false)),
              std::pair(QStringLiteral("PAYLOAD_TOO_LARGE"),
                        QStringLiteral("Xtream list element exceeds the 1 MB safety limit.")));
    panel.setMode(FakeXtreamMode::normal);

    // A gzip bomb: 64 MiB of blanks inside a few kilobytes.
    QByteArray bomb = "[" + QByteArray(64 * 1048576, ' ') + "]";
    server.route("GET", "/player_api.php", FakeResponse::json(bomb).withGzip());
    // Lets go of the test's own copy of the 64 MiB text before the request runs.
    bomb.clear();
    // Counted in unpacked bytes. The message names 8 MB, which shows that the limit set here
    // applied and not a default.
    context.listLimits.maxTotalBytes = 8 * 1048576;
    EXPECT_EQ(failure(made->fetchLiveStreamsList(false)),
              std::pair(QStringLiteral("PAYLOAD_TOO_LARGE"),
                        QStringLiteral("Xtream response exceeds the 8 MB safety limit.")));
}

// --- Retries, shared requests and the cache -------------------------------------------------------------

TEST_F(XtreamClientTest, ThrottledAnswersAreTriedAgainAfterTheirWait)
{
    const auto made = client();
    // -1 in "times" keeps the panel failing for good; a positive number lets it recover after that
    // many answers.
    struct Case {
        FakeXtreamMode mode;
        std::optional<QByteArray> retryAfter;
        int times;
        std::vector<Millis> waits;
        const char* code; // empty: the list arrives
        int requests;
    };
    // Without a Retry-After the waits are 300 ms and then 600 ms, and the third answer is final. A
    // header of 120 s is cut to 5 s, blanks around the number are ignored, a date falls back to
    // 300 ms, and a negative number means no wait. 404 and 458 are not tried again, hence one
    // request each.
    const Case cases[] = {
        {FakeXtreamMode::throttled503, std::nullopt, -1, {300ms, 600ms}, "HTTP_503", 3},
        {FakeXtreamMode::throttled429, QByteArray("120"), 1, {5000ms}, "", 2},
        {FakeXtreamMode::throttled429, QByteArray(" 2 "), 2, {2000ms, 2000ms}, "", 3},
        {FakeXtreamMode::throttled503, QByteArray("Wed, 21 Oct 2015 07:28:00 GMT"), 1, {300ms}, "", 2},
        {FakeXtreamMode::throttled503, QByteArray("-4"), 1, {0ms}, "", 2},
        {FakeXtreamMode::notFound404, std::nullopt, -1, {}, "HTTP_404", 1},
        {FakeXtreamMode::connectionLimit458, std::nullopt, -1, {}, "HTTP_458", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.retryAfter.value_or("none").constData());
        panel.setActionMode("get_vod_categories", c.mode, c.times);
        panel.setRetryAfter(c.retryAfter);
        // Waits and requests are counted per row, so both start from zero here.
        waits.clear();
        server.clearRequests();
        if (*c.code == 0) {
            EXPECT_EQ(run(made->fetchVodCategories()).size(), panel.catalog().shape().vodCategories);
        } else {
            try {
                run(made->fetchVodCategories());
                ADD_FAILURE() << "no failure";
            } catch (const SourceHttpStatusException& e) {
                // This is the exception's own code with the exact HTTP status, not the general one
                // that failure() returns.
                EXPECT_EQ(e.code(), c.code);
                // mid(5) cuts off "HTTP_", so "HTTP_503" must appear in the message as "HTTP 503
                // for ...".
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("HTTP ") + e.code().mid(5) +
                                                   QStringLiteral(" for http://127.0.0.1:")))
                    << e.message().toStdString();
                // The address in the message keeps the action but leaves out the username and the
                // password.
                EXPECT_TRUE(e.message().endsWith(QStringLiteral("/player_api.php?action=get_vod_categories")))
                    << e.message().toStdString();
            }
        }
        // A wait of 0 ms does not reach the scheduler.
        std::vector<Millis> expected;
        for (const Millis wait : c.waits) {
            if (wait.count() > 0)
                expected.push_back(wait);
        }
        EXPECT_EQ(waits, expected);
        EXPECT_EQ(server.requestCount(), c.requests);
        panel.setActionMode("get_vod_categories", FakeXtreamMode::normal);
    }
}

TEST_F(XtreamClientTest, SimultaneousCallsShareOneRequestAndListsAreCachedForTheirAge)
{
    const auto made = client();
    const auto second = client();
    // Two callers at once, through two clients on the same context.
    FakeResponse slow = FakeResponse::json(panel.catalog().liveCategories()).withHeadGate("go");
    server.route("GET", "/player_api.php", slow);
    // Both tasks start before the gate opens, so the second call finds the first request still
    // unanswered and joins it instead of sending its own.
    QCoro::Task<FlatJsonObjectList> first = made->fetchLiveCategories();
    QCoro::Task<FlatJsonObjectList> joined = second->fetchLiveCategories();
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(context.inFlightCount(), 1);
    server.release("go");
    EXPECT_EQ(run(std::move(first)), run(std::move(joined)));
    EXPECT_EQ(server.requestCount(), 1);
    // A finished request leaves the table, otherwise later calls would join an answer that is
    // already over.
    EXPECT_EQ(context.inFlightCount(), 0);

    // After 60 s the list still comes from the cache. Another 61 s make it 121 s old, which is too
    // old, and a second request goes out.
    clock.advance(60s);
    EXPECT_EQ(run(made->fetchLiveCategories()).size(), panel.catalog().shape().liveCategories);
    EXPECT_EQ(server.requestCount(), 1);
    clock.advance(61s);
    run(made->fetchLiveCategories());
    EXPECT_EQ(server.requestCount(), 2);

    // A shared failure reaches every caller, and the next call starts afresh.
    server.route("GET", "/player_api.php", FakeResponse::text("gone", 404).withHeadGate("fail"));
    QCoro::Task<QJsonObject> one = made->getSeriesInfo(300001);
    QCoro::Task<QJsonObject> two = second->getSeriesInfo(300001);
    // Three in all: the two for the categories above and the one these two tasks share.
    ASSERT_TRUE(server.waitForRequests(3));
    server.release("fail");
    EXPECT_EQ(failure(std::move(one)).first, "NOT_FOUND");
    EXPECT_EQ(failure(std::move(two)).first, "NOT_FOUND");
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(context.inFlightCount(), 0);
    // The failure was not kept, so the same series is asked for again and now arrives, as the
    // fourth request.
    server.route("GET", "/player_api.php", FakeResponse::json(panel.catalog().seriesInfo(300001)));
    EXPECT_TRUE(run(made->getSeriesInfo(300001)).contains("episodes"));
    EXPECT_EQ(server.requestCount(), 4);
}

TEST_F(XtreamClientTest, AWrongPasswordIsNeverAnsweredFromTheCache)
{
    const auto right = client();
    EXPECT_EQ(run(right->fetchLiveCategories()).size(), panel.catalog().shape().liveCategories);
    QMap<QString, QString> wrongConfig = panel.config();
    wrongConfig["password"] = "not-it";
    const auto wrong = client(wrongConfig);
    // The panel has to see this request and refuse it. A list from the cache would make a wrong
    // password look right.
    EXPECT_EQ(failure(wrong->fetchLiveCategories()).first, "AUTH_FAILED");
    EXPECT_EQ(panel.requestCount("get_live_categories"), 2);
    // The right one still has its answer.
    run(right->fetchLiveCategories());
    // Still 2: the refusal neither removed nor replaced the list stored for the right password.
    EXPECT_EQ(panel.requestCount("get_live_categories"), 2);
}

TEST_F(XtreamClientTest, TheCacheKeepsAtMostAHundredAnswersAndNoneOlderThanTenMinutes)
{
    // All 105 entries are under two minutes old at the end of the loop, so only the limit on their
    // number can have removed any.
    for (int i = 0; i < 105; ++i) {
        context.storeXtreamList(QString::number(i), {});
        clock.advance(1s);
    }
    EXPECT_EQ(context.cachedListCount(), XtreamClientContext::kMaxCachedLists);
    // Now every earlier entry is past ten minutes, the youngest being 602 s old, and storing
    // "fresh" leaves it as the only one.
    clock.advance(601s);
    context.storeXtreamList("fresh", {});
    EXPECT_EQ(context.cachedListCount(), 1);
}

TEST_F(XtreamClientTest, ASilentPanelTimesOutOnTheClientsTimeout)
{
    // Time on the fake clock here, for the HTTP client too.
    advancer.stop();
    // The timer was stopped first because this HTTP client's time-outs go through the same
    // scheduler: the timer would let them expire at once, before the panel had a chance to stay
    // silent.
    auto timed = std::make_shared<HttpClient>(clock, scheduler);
    const auto made = createXtreamClient(panel.config(), options, context, timed);
    server.route("GET", "/player_api.php", FakeResponse::json("[]").withHeadGate("never"));
    QCoro::Task<FlatJsonObjectList> waiting = made->fetchVodCategories();
    // The request has to be at the server before time moves, so that it is the wait for an answer
    // that runs out.
    ASSERT_TRUE(server.waitForRequests(1));
    scheduler.advance(options.timeout);
    EXPECT_EQ(failure(std::move(waiting)).first, "TIMEOUT");
}

// --- The fake panel's modes, as the source test sees them -----------------------------------------------

TEST_F(XtreamClientTest, EachPanelModeGivesItsCode)
{
    // Two views of one mode: what testing the source reports, and what a plain request for a text
    // list gives.
    struct Case {
        FakeXtreamMode mode;
        const char* validation; // the test's code; empty: ok
        const char* textList; // film categories; empty: the list arrives
    };
    // The codes differ only for the expired account. Testing the source reads the account and says
    // so, while the list request merely gets an empty list. The throttled modes fail for good
    // here, after their retries.
    const Case cases[] = {
        {FakeXtreamMode::normal, "", ""},
        {FakeXtreamMode::authZero, "AUTH_FAILED", "AUTH_FAILED"},
        {FakeXtreamMode::expired, "ACCOUNT_EXPIRED", ""},
        {FakeXtreamMode::htmlPage, "INVALID_RESPONSE", "INVALID_RESPONSE"},
        {FakeXtreamMode::throttled429, "CONNECTION_LIMIT", "CONNECTION_LIMIT"},
        {FakeXtreamMode::throttled503, "SERVER_ERROR", "SERVER_ERROR"},
        {FakeXtreamMode::connectionLimit458, "CONNECTION_LIMIT", "CONNECTION_LIMIT"},
        {FakeXtreamMode::notFound404, "NOT_FOUND", "NOT_FOUND"},
        {FakeXtreamMode::gzip, "", ""},
        {FakeXtreamMode::truncated, "INVALID_RESPONSE", "INVALID_RESPONSE"},
        {FakeXtreamMode::slowTrickle, "", ""},
        {FakeXtreamMode::oversized, "PAYLOAD_TOO_LARGE", "PAYLOAD_TOO_LARGE"},
        {FakeXtreamMode::byteOrderMark, "", ""},
        {FakeXtreamMode::swappedTypes, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        panel.setMode(c.mode);
        const SourceValidationResult result = run(validateXtreamSource(panel.config(), options, &context, http));
        EXPECT_EQ(result.ok, *c.validation == 0);
        EXPECT_EQ(result.errorCode.value_or(QString()), c.validation)
            << result.message.value_or(QString()).toStdString();
        if (result.ok) {
            EXPECT_EQ(result.channelCount, panel.catalog().shape().liveStreams);
            EXPECT_EQ(result.hasVod, true);
            EXPECT_EQ(result.maxConnections, 2);
            EXPECT_EQ(result.activeConnections, 1);
        } else {
            EXPECT_EQ(result.channelCount, 0);
            EXPECT_EQ(result.hasVod, false);
        }
        const auto made = client();
        if (*c.textList == 0)
            EXPECT_EQ(run(made->fetchVodCategories()).size(), *c.validation == 0 ? 3 : 0);
        else
            EXPECT_EQ(failure(made->fetchVodCategories()).first, c.textList);
    }

    // Some panels send numbers as text and text as numbers. The kind shows what came over the
    // wire, and integer() and text() convert: a film named with the bare number 1900 still reads
    // "1900".
    panel.setMode(FakeXtreamMode::swappedTypes);
    const FlatJsonObjectList swapped = run(client()->fetchLiveStreamsList(false));
    EXPECT_EQ(swapped[2].kind("stream_id"), FlatJsonObject::Kind::string);
    EXPECT_EQ(swapped[2].integer("stream_id"), FakeXtreamCatalog::liveStreamId(2));
    const FlatJsonObjectList films = run(client()->fetchVodStreamsList());
    EXPECT_EQ(films[0].kind("name"), FlatJsonObject::Kind::integer);
    EXPECT_EQ(films[0].text("name"), "1900");

    // The series document is passed on in whatever shape the panel sent. Callers must be ready for
    // a list under "info" and for "episodes" as one flat list instead of an object with a list per
    // season.
    panel.setMode(FakeXtreamMode::infoAsList);
    EXPECT_TRUE(run(client()->getSeriesInfo(300001)).value("info").isArray());
    panel.setMode(FakeXtreamMode::episodesAsArray);
    EXPECT_EQ(run(client()->getSeriesInfo(300001)).value("episodes").toArray().size(), 6);
}

TEST_F(XtreamClientTest, TestingASourceReportsWhatItFound)
{
    // A username of blanks counts as missing, just like the password that is not there. Both are
    // named in one message, and no request goes out.
    const SourceValidationResult missing =
        run(validateXtreamSource({{"baseUrl", panel.baseUrl()}, {"username", " "}}, options, &context, http));
    SourceValidationResult expected;
    expected.message = QStringLiteral("Missing Xtream fields: username, password.");
    expected.errorCode = QStringLiteral("INVALID_SOURCE");
    // The whole result is compared, so the fields not set above must still have their default
    // values.
    EXPECT_EQ(missing, expected);
    EXPECT_EQ(server.requestCount(), 0);

    // Channels without films still pass.
    panel.setActionMode("get_vod_streams", FakeXtreamMode::notFound404);
    SourceValidationResult noFilms = run(validateXtreamSource(panel.config(), options, &context, http));
    EXPECT_TRUE(noFilms.ok);
    EXPECT_EQ(noFilms.hasVod, false);
    EXPECT_EQ(noFilms.channelCount, panel.catalog().shape().liveStreams);

    // Empty lists on an account that is not expired.
    server.route("GET", "/player_api.php", [&](const RecordedRequest& r) {
        // A request without an action asks for the account, which is answered properly; only the
        // lists are empty.
        if (r.queryValue("action").isEmpty())
            return FakeResponse::json(panel.catalog().accountInfo(panel.username(), panel.password()));
        return FakeResponse::json("[]");
    });
    const SourceValidationResult empty = run(validateXtreamSource(panel.config(), options, &context, http));
    // Here even a valid login gets this code, because there is neither a channel nor a film to
    // show for it.
    EXPECT_EQ(empty.errorCode, "AUTH_FAILED");
    EXPECT_EQ(empty.message, "Xtream authentication failed or no live/VOD content returned.");

    // A live answer that is no list says so, rather than passing for an empty one.
    for (const QByteArray body : {QByteArray("null"), QByteArray(), QByteArray("[[[]]]")}) {
        SCOPED_TRACE(body.toStdString());
        // The handler refers to "body" of this pass and outlives it on the server. The next pass
        // replaces the handler, and the request after the loop goes to another port, so it never
        // answers with a dead value.
        server.route("GET", "/player_api.php", [&](const RecordedRequest& r) {
            if (r.queryValue("action").isEmpty())
                return FakeResponse::json(panel.catalog().accountInfo(panel.username(), panel.password()));
            return FakeResponse::json(body);
        });
        const SourceValidationResult notAList = run(validateXtreamSource(panel.config(), options, &context, http));
        EXPECT_FALSE(notAList.ok);
        EXPECT_EQ(notAList.errorCode, "INVALID_RESPONSE");
    }

    // A refused connection is a failure of the request itself.
    const SourceValidationResult refused = run(validateXtreamSource(
        {{"baseUrl", FakeHttpServer::closedPortUrl().toString()}, {"username", "u"}, {"password", "p"}}, options,
        &context, http));
    EXPECT_FALSE(refused.ok);
    // The code differs from those of a panel that answers badly, and no latency is reported since
    // no answer came.
    EXPECT_EQ(refused.errorCode, "NETWORK_ERROR");
    EXPECT_EQ(refused.latencyMs, 0);
}

TEST_F(XtreamClientTest, CredentialsNeverReachTheLog)
{
    const QString password = QStringLiteral("Pw+Secret&9");
    FakeXtreamPanel tricky(server, {}, QStringLiteral("alice.secret"), password);
    // Has to exist before the requests, as it can only collect lines logged from then on.
    LogCapture log;
    tricky.setMode(FakeXtreamMode::throttled503);
    run(validateXtreamSource(tricky.config(), options, &context, http));
    tricky.setMode(FakeXtreamMode::htmlPage);
    // The failure itself is of no interest here; the request is made for the lines it logs.
    failure(client(tricky.config())->fetchSeriesCategories());
    // Without this the loop below would also pass on an empty log and prove nothing.
    ASSERT_GE(log.lines().size(), 3);
    EXPECT_GE(log.count("player_api.php?action=get_live_streams"), 1);
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
        // Looked for in its percent-encoded form too, since the password would appear that way
        // inside a logged address.
        EXPECT_FALSE(line.contains(QUrl::toPercentEncoding(password))) << line.toStdString();
        EXPECT_FALSE(line.contains("alice.secret")) << line.toStdString();
    }
}

// --- The streamed readers, for imports ----------------------------------------------------------------------

TEST_F(XtreamClientTest, StreamedReadersDeliverBatchesThenTheirEnd)
{
    const auto made = client();
    panel.setMode(FakeXtreamMode::slowTrickle);
    // Small pieces cut through the middle of objects, so the reader has to join an object from
    // several reads.
    panel.setTrickle(97, 1ms);
    // Opening the stream and reading it are separate tasks: this one ends with a reader, whose
    // next() gives a batch at a time and an empty optional at the end.
    std::unique_ptr<JsonArrayObjectStream> stream = run(made->streamLiveStreams());
    int batches = 0;
    FlatJsonObjectList all;
    while (std::optional<FlatJsonObjectList> batch = run(stream->next())) {
        EXPECT_FALSE(batch->isEmpty());
        ++batches;
        all.append(*batch);
    }
    // More than three batches show that objects are handed on while the body is still arriving,
    // not all at the end.
    EXPECT_GT(batches, 3);
    EXPECT_EQ(all.size(), panel.catalog().shape().liveStreams);

    // One brace too many after the first film: every film still arrives, and the log says where.
    {
        LogCapture log;
        QByteArray films = panel.catalog().vodStreams();
        // The position of the brace that closes the first film. The extra brace goes in right
        // there, so the stray one is the second of the pair, at firstEnd + 1, which is the offset
        // the log line must give.
        const qsizetype firstEnd = films.indexOf("},{");
        ASSERT_GT(firstEnd, 0);
        films.insert(firstEnd, '}');
        panel.setActionBody("get_vod_streams", films);
        stream = run(made->streamVodStreams());
        FlatJsonObjectList kept;
        while (std::optional<FlatJsonObjectList> batch = run(stream->next()))
            kept.append(*batch);
        EXPECT_EQ(kept.size(), panel.catalog().shape().vodStreams);
        EXPECT_TRUE(log.contains(QStringLiteral("Xtream list had 1 stray \"}\" between its objects (the first at "
                                                "byte offset %1)")
                                     .arg(firstEnd + 1)));
        // Takes the prepared body away again, so that the mode set next decides the answer to this
        // action.
        panel.setActionBody("get_vod_streams", std::nullopt);
    }

    // Cut inside the third element: the first two arrive, then the failure.
    panel.setMode(FakeXtreamMode::truncated);
    stream = run(made->streamVodStreams());
    FlatJsonObjectList cut;
    try {
        // Batches read before the failure are kept in "cut", so an import has received them by the
        // time next() throws.
        while (std::optional<FlatJsonObjectList> batch = run(stream->next()))
            cut.append(*batch);
        ADD_FAILURE() << "no failure";
    } catch (const SourceInvalidResponseException& e) {
        EXPECT_EQ(e.message(), "Xtream response ended before the JSON array was closed.");
    }
    EXPECT_EQ(cut.size(), 2);

    // With these answers the stream still opens, as the HTTP status is fine. The fault is found
    // only when the first batch is asked for.
    const std::pair<FakeXtreamMode, const char*> endings[] = {
        {FakeXtreamMode::authZero, "Source account rejected the credentials (auth=0)."},
        {FakeXtreamMode::htmlPage, "Invalid response format."},
    };
    for (const auto& [mode, message] : endings) {
        panel.setMode(mode);
        stream = run(made->streamSeries());
        EXPECT_EQ(failure(stream->next()).second, message);
    }
    // The last brace is missing. Although auth=0 could already be read, the answer is reported as
    // an object that never closed, not as a refused login.
    server.route("GET", "/player_api.php", FakeResponse::json(R"({"user_info":{"auth":0})"));
    stream = run(made->streamSeries());
    EXPECT_EQ(failure(stream->next()).second, "Xtream response was a JSON object that never closed.");
    panel.setMode(FakeXtreamMode::notFound404);
    server.route("GET", "/player_api.php", FakeResponse::text("no", 404));
    // An HTTP error is known before the body, so here opening the stream fails and there is no
    // reader to ask.
    EXPECT_EQ(failure(made->streamSeries()).first, "NOT_FOUND");
}
