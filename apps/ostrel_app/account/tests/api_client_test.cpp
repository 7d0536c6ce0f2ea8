// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The client's own rules against a fake makers' server on 127.0.0.1: headers, verbs, error
// bodies, 2xx bodies, the per-request deadline and the shared refresh. The session itself comes
// from a small authority here; the account layer's session has its own tests.
#include "account/api_client.h"
#include "account/session_sources.h"
#include "clock/fake_clock.h"
#include "core/app_language.h"
#include "sync/sync_model.h"

#include "support/fake_makers_server.h"
#include "support/qt_print.h"
#include "support/test_gate.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>

#include <memory>
#include <vector>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// The session as a test sets it; a refresh takes the next tokens in line after the gate opens.
class ScriptedAuthority : public ApiSessionAuthority {
public:
    // No value means signed out. Whether a stored session has expired is judged by the client,
    // from expiresAt against the fake clock.
    std::optional<SessionTokens> session;
    // Taken from the front, one entry per successful refresh. With none left, a refresh throws
    // UNAUTHENTICATED, so an unplanned extra refresh shows up as an error.
    std::vector<SessionTokens> refreshed;
    // Starts open, so refreshes run straight through. Closing it holds a refresh in flight while a
    // test starts more callers.
    TestGate gate{true};
    int refreshCalls = 0;
    std::vector<bool> forcedFlags;
    // Wins over any queued tokens and stays set after it is thrown, so every later refresh fails
    // too until a test resets it.
    std::optional<OstrelApiException> refreshFailure;

    QCoro::Task<std::optional<SessionTokens>> currentSession(ApiClient*) override
    {
        const std::optional<SessionTokens> copy = session; // co_return of a member would move it
        co_return copy;
    }

    QCoro::Task<SessionRefreshResult> refreshSession(ApiClient*, bool force) override
    {
        // The call and its flag are recorded before the gate, so the count covers refreshes that
        // are still waiting and those that end in a failure.
        ++refreshCalls;
        forcedFlags.push_back(force);
        co_await gate.wait();
        // Read only after the gate has opened, so the outcome can still be scripted while a
        // refresh is held.
        if (refreshFailure)
            throw *refreshFailure;
        if (refreshed.empty())
            throw OstrelApiException(QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Missing session"));
        // The new tokens become the current session before the result is returned, so the next
        // currentSession call already sees them and no second refresh is needed.
        session = refreshed.front();
        refreshed.erase(refreshed.begin());
        co_return SessionRefreshResult{QJsonObject{}, *session};
    }
};

// Pairs the tokens the fake server issued with an expiry of the test's choice. expiresAt is an
// absolute instant on the fake clock, not a duration.
SessionTokens tokensFor(const FakeSession& session, Micros expiresAt)
{
    return SessionTokens{session.accessToken, session.refreshToken, session.tokenType, expiresAt};
}

// Sets up one client against a fake server with scripted time. The members depend on their order:
// the scheduler is built from the clock, and m_http from both. m_client comes last, so it is
// destroyed before everything it uses.
class ApiClientTest : public ::testing::Test {
protected:
    ApiClientTest()
    {
        auto authority = std::make_unique<ScriptedAuthority>();
        // The raw pointer is taken before ownership moves to the client. Moving a unique_ptr
        // leaves the object where it is, so tests can keep scripting the authority through it.
        m_authority = authority.get();
        m_client = makeClient(std::move(authority), headerSources());
    }

    // Each client made here shares the fixture's HttpClient, server and clock. A second client in
    // one test therefore lands in the same request log.
    std::unique_ptr<ApiClient> makeClient(std::unique_ptr<ApiSessionAuthority> authority, ApiHeaderSources headers)
    {
        return std::make_unique<ApiClient>(m_http, server.baseAddress(), std::move(authority), std::move(headers),
                                           clock);
    }

    ApiHeaderSources headerSources()
    {
        ApiHeaderSources sources;
        // The sources read the fixture's fields when they are called, not when they are built, so
        // a test can change a field between two requests. They capture `this`, so a client that
        // holds them must not outlive the fixture.
        sources.userAgent = [this] { return userAgent; };
        sources.language = [this] { return language; };
        sources.deviceId = [this] { return deviceId; };
        return sources;
    }

    // Tokens come from the server itself, so routes scripted with requireBearer accept them. The
    // expiry is relative to the fake clock, which moves only when a test advances it.
    void signIn(Micros expiresIn = std::chrono::hours(1))
    {
        const FakeSession session = server.issueSession();
        m_authority->session = tokensFor(session, clock.now() + expiresIn);
    }

    // The error that a GET of `path` ends with.
    OstrelApiException getError(const QString& path)
    {
        // Only OstrelApiException is caught. Any other type, such as HttpException, escapes and
        // fails the calling test.
        try {
            test::waitFor(client().getJson(path));
        } catch (const OstrelApiException& error) {
            return error;
        }
        // A call that succeeds is recorded as a failure, and the blank exception lets the caller's
        // remaining checks run instead of aborting.
        ADD_FAILURE() << "no OstrelApiException for " << path.toStdString();
        return OstrelApiException(QString(), QString());
    }

    ApiClient& client() { return *m_client; }
    ScriptedAuthority& authority() { return *m_authority; }

    FakeClock clock;
    FakeScheduler scheduler{clock};
    FakeMakersServer server;
    std::optional<QString> userAgent = QStringLiteral("Ostrel/1.4.0+57 (linux)");
    std::optional<QString> language = QStringLiteral("fr");
    std::optional<QString> deviceId = QStringLiteral("ostrel-1700000000000000");

private:
    std::shared_ptr<HttpClient> m_http = std::make_shared<HttpClient>(clock, scheduler);
    ScriptedAuthority* m_authority = nullptr;
    std::unique_ptr<ApiClient> m_client;
};

TEST_F(ApiClientTest, AddsTheAppHeadersOnlyWhenTheyHaveAValue)
{
    server.script("GET", "/v1/ping", FakeResponse::json("{}"));

    test::waitFor(client().getJson(QStringLiteral("/v1/ping")));
    RecordedRequest sent = server.http().lastRequest();
    EXPECT_EQ(sent.header("Accept-Language"), "fr");
    EXPECT_EQ(sent.header("X-Ostrel-Client"), "Ostrel/1.4.0+57 (linux)");
    EXPECT_EQ(sent.header("User-Agent"), "Ostrel/1.4.0+57 (linux)");
    EXPECT_EQ(sent.header("X-Ostrel-Device-Id"), "ostrel-1700000000000000");
    EXPECT_FALSE(sent.hasHeader("Authorization"));

    // Before the version is known there is no user agent; an empty device id is left out too.
    userAgent.reset();
    deviceId = QString();
    test::waitFor(client().getJson(QStringLiteral("/v1/ping")));
    sent = server.http().lastRequest();
    EXPECT_FALSE(sent.hasHeader("X-Ostrel-Client"));
    EXPECT_NE(sent.header("User-Agent"), "");
    EXPECT_FALSE(sent.header("User-Agent").startsWith("Ostrel/")) << "only the transport's generic agent";
    EXPECT_FALSE(sent.hasHeader("X-Ostrel-Device-Id"));
    EXPECT_EQ(sent.header("Accept-Language"), "fr");
}

TEST_F(ApiClientTest, APlainClientSendsNoneOfTheAppHeaders)
{
    // The fixture's authority already belongs to its own client, so this client gets a separate
    // one with its own session.
    auto authority = std::make_unique<ScriptedAuthority>();
    const FakeSession session = server.issueSession();
    authority->session = tokensFor(session, clock.now() + 1h);
    // Empty header sources remove the app's headers but not the Authorization header, which comes
    // from the session.
    std::unique_ptr<ApiClient> plain = makeClient(std::move(authority), {});
    server.requireBearer("GET", "/v1/me/bootstrap", FakeResponse::json(R"({"ok":true})"));

    const QJsonObject answer = test::waitFor(plain->getJson(QStringLiteral("/v1/me/bootstrap"), true));
    EXPECT_EQ(answer.value("ok"), true);
    const RecordedRequest sent = server.http().lastRequest();
    EXPECT_EQ(sent.header("Authorization"), session.authorization());
    EXPECT_FALSE(sent.hasHeader("X-Ostrel-Client"));
    EXPECT_FALSE(sent.hasHeader("X-Ostrel-Device-Id"));
    // The transport always names a language and an agent of its own; never the app's.
    EXPECT_NE(sent.header("Accept-Language"), "fr");
    EXPECT_FALSE(sent.header("User-Agent").startsWith("Ostrel/"));
}

TEST_F(ApiClientTest, VerbsSendTheirMethodBodyAndContentType)
{
    // Only the PATCH and DELETE below need the session. Having one from the start also shows that
    // the unauthorised POST leaves the Authorization header out although a token is at hand.
    signIn();
    server.script("POST", "/v1/auth/password/forgot", FakeResponse::json("{}"));
    server.script("POST", "/v1/auth/login", FakeResponse::json(R"({"done":1})"));
    server.requireBearer("PATCH", "/v1/me/account-settings", FakeResponse::json(R"({"saved":true})"));
    server.requireBearer("DELETE", "/v1/me/profiles/p1", FakeMakersServer::noContent());
    server.script("GET", "/v1/sync/changes", FakeResponse::json("{}"));

    test::waitFor(client().apiSendJson(QStringLiteral("/v1/auth/password/forgot")));
    RecordedRequest sent = server.http().lastRequest();
    EXPECT_EQ(sent.method, "POST");
    // A call without a body still sends an empty JSON object, not zero bytes.
    EXPECT_EQ(sent.body, "{}");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_FALSE(sent.hasHeader("Authorization"));

    const QJsonObject login =
        test::waitFor(client().apiSendJson(QStringLiteral("/v1/auth/login"), false, QJsonObject{{"email", "a@b.c"}}));
    EXPECT_EQ(login.value("done"), 1);
    EXPECT_EQ(QJsonDocument::fromJson(server.http().lastRequest().body).object().value("email"), "a@b.c");

    const QJsonObject saved = test::waitFor(client().apiSendJsonAuthorised(
        QStringLiteral("/v1/me/account-settings"), QJsonObject{{"limit_playback_to_one_device_at_a_time", true}}));
    EXPECT_EQ(saved.value("saved"), true);
    sent = server.http().lastRequest();
    EXPECT_EQ(sent.method, "PATCH");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    // The exact bytes pin the compact JSON form. One key keeps the comparison free of key order.
    EXPECT_EQ(sent.body, R"({"limit_playback_to_one_device_at_a_time":true})");

    test::waitFor(client().apiSendNoContent(QStringLiteral("/v1/me/profiles/p1")));
    EXPECT_EQ(server.http().lastRequest().method, "DELETE");
    EXPECT_EQ(server.http().lastRequest().body, "");

    // The values hold characters that have a meaning in a query. Left raw, "a b+c&d" would end at
    // the "&" and its "+" would be read as a space.
    test::waitFor(client().getJson(QStringLiteral("/v1/sync/changes"), false,
                                   ApiQuery{{"kinds", syncEntitiesParam()}, {"q", "a b+c&d"}, {"token", "ab+c/d=="}}));
    sent = server.http().lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.queryValue("kinds"), syncEntitiesParam());
    // The fake server reads the query as a form-decoding server does ("+" is a space there).
    EXPECT_EQ(sent.queryValue("q"), "a b+c&d");
    EXPECT_EQ(sent.queryValue("token"), "ab+c/d==");
}

TEST_F(ApiClientTest, AnAuthorisedCallWithoutSessionSendsNothing)
{
    server.script("GET", "/v1/me/bootstrap", FakeResponse::json("{}"));
    // getError makes an unauthorised GET, so this authorised call needs its own catch. If nothing
    // is thrown, the blank exception fails the code check below.
    const OstrelApiException error = [&] {
        try {
            test::waitFor(client().getJson(QStringLiteral("/v1/me/bootstrap"), true));
        } catch (const OstrelApiException& e) {
            return e;
        }
        return OstrelApiException(QString(), QString());
    }();
    EXPECT_EQ(error.code(), "UNAUTHENTICATED");
    EXPECT_EQ(error.message(), "Missing session");
    // No response was received, so there is no HTTP status to report.
    EXPECT_EQ(error.status(), std::nullopt);
    EXPECT_EQ(error.text(), "OstrelApiException(UNAUTHENTICATED, Missing session)");
    EXPECT_STREQ(error.what(), "OstrelApiException(UNAUTHENTICATED, Missing session)");
    EXPECT_EQ(server.http().requestCount(), 0);
}

TEST_F(ApiClientTest, ErrorBodiesBecomeApiExceptions)
{
    // The page is 12 + 5000 + 14 = 5026 bytes. It has to stay longer than kApiErrorTextLimit, or
    // the case that expects a cut text with an ellipsis would no longer hold.
    const QByteArray bigPage = "<html><body>" + QByteArray(5000, 'x') + "</body></html>";
    struct Case {
        const char* name;
        FakeResponse response;
        QString code;
        QString message;
        std::optional<QJsonObject> details;
    };
    // The code comes from the error object, as text even when it is a number (42 gives "42"), and
    // otherwise from the status (422 gives "HTTP_422"). A body without an error object becomes the
    // message as it stands, while an empty body or a null message gives "Request failed". Details
    // survive only as an object; a list is dropped. The last case sends the bytes E9 and E0, which
    // read as "é" and "à" only if the charset in the Content-Type is followed.
    const std::vector<Case> cases{
        {"numeric code, null message", FakeResponse::json(R"({"error":{"code":42,"message":null}})", 409), "42",
         "Request failed", std::nullopt},
        {"code and message", FakeMakersServer::errorObject(403, "PROFILE_LOCKED", "Profile is locked"),
         "PROFILE_LOCKED", "Profile is locked", std::nullopt},
        {"no code", FakeResponse::json(R"({"error":{"message":"Nope"}})", 422), "HTTP_422", "Nope", std::nullopt},
        {"details map", FakeMakersServer::errorObject(409, "PLAYBACK_CONFLICT", "Busy", QJsonObject{{"device", "tv"}}),
         "PLAYBACK_CONFLICT", "Busy", QJsonObject{{"device", "tv"}}},
        {"details list", FakeMakersServer::errorObject(409, "PLAYBACK_CONFLICT", "Busy", QJsonArray{1, 2}),
         "PLAYBACK_CONFLICT", "Busy", std::nullopt},
        {"error entry is a text", FakeResponse::json(R"({"error":"bad input"})", 400), "HTTP_400",
         R"({"error":"bad input"})", std::nullopt},
        {"another object", FakeResponse::json(R"({"detail":"x"})", 404), "HTTP_404", R"({"detail":"x"})", std::nullopt},
        {"a list", FakeResponse::json("[1,2]", 500), "HTTP_500", "[1,2]", std::nullopt},
        {"a number", FakeResponse::json("7", 500), "HTTP_500", "7", std::nullopt},
        {"html page", FakeMakersServer::htmlPage(502, "<html><h1>Bad gateway</h1></html>"), "HTTP_502",
         "<html><h1>Bad gateway</h1></html>", std::nullopt},
        {"empty body", FakeResponse::text("", 502), "HTTP_502", "Request failed", std::nullopt},
        {"long html page is cut", FakeMakersServer::htmlPage(503, bigPage), "HTTP_503",
         QString::fromLatin1(bigPage.left(kApiErrorTextLimit)) + QChar(0x2026), std::nullopt},
        {"latin-1 page",
         FakeResponse::text(QByteArray("d\xe9j\xe0 vu"), 500).withContentType("text/plain; charset=ISO-8859-1"),
         "HTTP_500", QString::fromUtf8("déjà vu"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case scripts the same path again, so this relies on the newest script answering
        // the next request.
        server.script("GET", "/v1/case", c.response);
        const OstrelApiException error = getError(QStringLiteral("/v1/case"));
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.message(), c.message);
        EXPECT_EQ(error.status(), c.response.status);
        EXPECT_EQ(error.details(), c.details);
    }
}

TEST_F(ApiClientTest, SuccessBodiesDecodeToObjects)
{
    server.script("GET", "/v1/empty", FakeMakersServer::noContent());
    server.script("GET", "/v1/blank", FakeResponse::json("  \n "));
    server.script("GET", "/v1/object", FakeResponse::json(R"({"a":[1]})"));
    // No content and a body of nothing but whitespace both count as an empty object, so callers of
    // such endpoints need no special case.
    EXPECT_EQ(test::waitFor(client().getJson(QStringLiteral("/v1/empty"))), QJsonObject());
    EXPECT_EQ(test::waitFor(client().getJson(QStringLiteral("/v1/blank"))), QJsonObject());
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(test::waitFor(client().getJson(QStringLiteral("/v1/object"))), (QJsonObject{{"a", QJsonArray{1}}}));

    // Valid JSON of another shape is refused. The error carries no status, although the server did
    // answer, because the failure lies in the body and not in the HTTP result.
    for (const QByteArray& body : {QByteArray("[1,2]"), QByteArray("\"text\""), QByteArray("12")}) {
        SCOPED_TRACE(body.toStdString());
        server.script("GET", "/v1/other", FakeResponse::json(body));
        const OstrelApiException error = getError(QStringLiteral("/v1/other"));
        EXPECT_EQ(error.code(), "INVALID_RESPONSE");
        EXPECT_EQ(error.message(), "Expected JSON object");
        EXPECT_EQ(error.status(), std::nullopt);
    }

    server.script("GET", "/v1/html", FakeMakersServer::htmlPage(200, "<html>hello</html>"));
    // Text that is not JSON at all ends in ApiJsonFormatError, unlike the well-formed bodies
    // above.
    EXPECT_THROW(test::waitFor(client().getJson(QStringLiteral("/v1/html"))), ApiJsonFormatError);
}

TEST_F(ApiClientTest, AStalledServerFailsTheCallAtItsDeadline)
{
    server.script("GET", "/v1/me/bootstrap", FakeMakersServer::hang());
    QCoro::Task<QJsonObject> call = client().getJson(QStringLiteral("/v1/me/bootstrap"));
    // The request must have reached the server before fake time moves. Otherwise the advance could
    // run before the call's deadline is counting.
    ASSERT_TRUE(server.http().waitForRequests(1));

    // One millisecond short of the deadline the call is still pending; the next millisecond
    // reaches it exactly. Fake time makes both sides of the limit testable without a real wait.
    scheduler.advance(client().requestDeadline() - 1ms);
    EXPECT_FALSE(call.isReady());
    scheduler.advance(1ms);
    try {
        test::waitFor(std::move(call));
        ADD_FAILURE() << "the call did not fail";
    } catch (const HttpException& error) {
        // Either kind is accepted, so the test does not depend on which of the two limits ends the
        // call.
        EXPECT_TRUE(error.kind() == HttpErrorKind::timeout || error.kind() == HttpErrorKind::inactivity)
            << httpErrorKindName(error.kind());
    }
    // Released only after the call has ended, so a late answer cannot be what finished it.
    server.releaseHangs();
}

TEST_F(ApiClientTest, ExpiryIsStrictlyAfterTheInstant)
{
    // A session whose expiry equals the current instant still counts as valid; it is expired once
    // the clock is one microsecond past it.
    const SessionTokens now{"a", "r", "Bearer", clock.now()};
    EXPECT_FALSE(client().isSessionExpired(now));
    const SessionTokens past{"a", "r", "Bearer", clock.now() - Micros(1)};
    EXPECT_TRUE(client().isSessionExpired(past));
}

TEST_F(ApiClientTest, AnExpiredSessionIsRefreshedBeforeSending)
{
    // Both sessions come from the server, so the check on the Authorization header below is what
    // tells the fresh token from the stale one.
    const FakeSession stale = server.issueSession();
    authority().session = tokensFor(stale, clock.now() - Micros(1));
    const FakeSession fresh = server.issueSession();
    authority().refreshed.push_back(tokensFor(fresh, clock.now() + 1h));
    server.requireBearer("GET", "/v1/me/bootstrap", FakeResponse::json("{}"));

    test::waitFor(client().getJson(QStringLiteral("/v1/me/bootstrap"), true));
    EXPECT_EQ(authority().refreshCalls, 1);
    // Exactly one request means the stale token was never tried first: the refresh came before
    // sending, not as a reaction to a refusal.
    ASSERT_EQ(server.requestCount("/v1/me/bootstrap"), 1);
    EXPECT_EQ(server.http().lastRequest().header("Authorization"), fresh.authorization());

    // A failed refresh reaches the caller and nothing is sent.
    authority().session->expiresAt = clock.now() - Micros(1);
    authority().refreshFailure = OstrelApiException("REFRESH_BACKOFF", "Session refresh deferred after a failure");
    EXPECT_THROW(test::waitFor(client().getJson(QStringLiteral("/v1/me/bootstrap"), true)), OstrelApiException);
    EXPECT_EQ(server.requestCount("/v1/me/bootstrap"), 1);
}

TEST_F(ApiClientTest, ConcurrentCallersShareOneRefresh)
{
    authority().gate.close();
    authority().session = SessionTokens{"old", "r", "Bearer", clock.now() + 1h};
    // Only one set of tokens is queued. A second refresh would find the queue empty and throw, so
    // sharing is proved by the results as well as by the count.
    authority().refreshed.push_back(SessionTokens{"new", "r2", "Bearer", clock.now() + 1h});

    // QCoro tasks start running when they are called, so the first refresh is already waiting at
    // the closed gate when the next two callers arrive and join it.
    QCoro::Task<SessionRefreshResult> first = client().refreshSessionOnce(true);
    QCoro::Task<SessionRefreshResult> second = client().refreshSessionOnce();
    QCoro::Task<SessionTokens> third = client().refreshedSession();
    EXPECT_TRUE(client().isRefreshInFlight());
    authority().gate.open();

    EXPECT_EQ(test::waitFor(std::move(first)).tokens.accessToken, "new");
    EXPECT_EQ(test::waitFor(std::move(second)).tokens.accessToken, "new");
    EXPECT_EQ(test::waitFor(std::move(third)).accessToken, "new");
    EXPECT_EQ(authority().refreshCalls, 1);
    // Only the caller that starts the refresh decides the force flag. The second caller's default
    // never reaches the authority.
    EXPECT_EQ(authority().forcedFlags, std::vector<bool>{true});
    EXPECT_FALSE(client().isRefreshInFlight());

    // A failure reaches every caller, and the slot is free for the next refresh.
    authority().gate.close();
    // The failure is set while the gate is closed and before the callers start, so both wait on
    // the same refresh and both receive its exception.
    authority().refreshFailure = OstrelApiException("HTTP_500", "Request failed", 500);
    QCoro::Task<SessionRefreshResult> a = client().refreshSessionOnce();
    QCoro::Task<SessionRefreshResult> b = client().refreshSessionOnce();
    authority().gate.open();
    EXPECT_THROW(test::waitFor(std::move(a)), OstrelApiException);
    EXPECT_THROW(test::waitFor(std::move(b)), OstrelApiException);
    // One call from the first round plus one shared by these two callers.
    EXPECT_EQ(authority().refreshCalls, 2);
    EXPECT_FALSE(client().isRefreshInFlight());
}

TEST(ApiClientFunctions, TheLanguageHeaderFollowsTheAppLanguage)
{
    // Held by pointer so that the engine can be destroyed in mid-test, which ends the AppLanguage
    // obtained from it.
    auto language = std::make_unique<QQmlEngine>();
    AppLanguage& app = AppLanguage::of(*language);
    // Built once and asked again after each change: the source looks up the language at every call
    // instead of keeping the one it started with.
    const ApiHeaderSources sources = appApiHeaderSources(&app);
    app.setLanguage(OstrelLocale::en);
    EXPECT_EQ(sources.language(), "en");
    app.setLanguage(OstrelLocale::fr);
    EXPECT_EQ(sources.language(), "fr");
    // Once the language is gone: the platform's.
    language.reset();
    // The source outlives the language object here, so it has to notice that the object is gone
    // and not read through a dangling pointer.
    EXPECT_EQ(sources.language(), languageCode(appLanguageOf(platformLocaleName())));
}

TEST(ApiClientFunctions, ApiUriAppendsThePathAndQuery)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    // The base address ends in a slash on purpose. It is dropped, since paths start with one and
    // joining them would otherwise give "//v1". No request is sent here.
    ApiClient client(std::make_shared<HttpClient>(clock, scheduler), QStringLiteral("https://api.example.org/"),
                     std::make_unique<ScriptedAuthority>());
    EXPECT_EQ(client.baseAddress(), "https://api.example.org");
    EXPECT_EQ(client.apiUri(QStringLiteral("/v1/me/bootstrap")).toString(), "https://api.example.org/v1/me/bootstrap");
    // A space is encoded as %20, not as "+", and the encoded form is compared because toString()
    // may show decoded characters.
    EXPECT_EQ(
        client.apiUri(QStringLiteral("/v1/sync/changes"), ApiQuery{{"cursor", "a b"}, {"limit", "5"}}).toEncoded(),
        "https://api.example.org/v1/sync/changes?cursor=a%20b&limit=5");
    // "+" must not reach a form-decoding server as a space.
    EXPECT_EQ(client.apiUri(QStringLiteral("/v1/x"), ApiQuery{{"token", "ab+c/d=="}}).toEncoded(),
              "https://api.example.org/v1/x?token=ab%2Bc%2Fd%3D%3D");
    // The built-in address is held to the same form: https, and no slash at the end.
    EXPECT_TRUE(makersApiBaseAddress().startsWith("https://"));
    EXPECT_FALSE(makersApiBaseAddress().endsWith('/'));
}

} // namespace
