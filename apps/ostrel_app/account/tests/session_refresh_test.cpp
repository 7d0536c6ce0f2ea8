// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The session of the app's client against a fake makers' server on 127.0.0.1: the shared
// refresh after 401s, the refresh request itself, its back-off on the fake clock, and the end
// of a session that the server refuses. No test may leave a token in a log line or a report.
#include "account/secure_session_store.h"
#include "account/session_refresh.h"
#include "account/session_sources.h"
#include "clock/fake_clock.h"
#include "preferences/preferences.h"

#include "session_test_support.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <QJsonDocument>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// For tests that must hand over a reporter by reference but check no reports.
class IgnoringReporter : public AppErrorReporter {
public:
    void reportOperationFailure(std::exception_ptr, const QString&, const QVariantMap&, bool,
                                const QStringList&) override
    {
    }
};

// Counts the session-ended events while it lives.
struct EndedCount {
    // The sink captures this, so the object must stay where it was built for as long as it
    // listens. The destructor cancels the subscription before count goes away. Only values that
    // carry data are counted, so a loading or error state leaves the count alone.
    explicit EndedCount(ApiClient& client)
    {
        auto sink = std::make_shared<ostrel::detail::SinkState<SessionEndedEvent>>();
        sink->deliver = [this](AsyncValue<SessionEndedEvent> value) { count += value.hasData() ? 1 : 0; };
        cancel = sessionEndedEvents(client).listen(StreamSink(sink));
    }
    ~EndedCount() { cancel(); }
    int count = 0;
    Stream<SessionEndedEvent>::Cancel cancel;
};

// Members are destroyed in reverse order, so the client goes first, while the store, server,
// scheduler and clock it was built on still exist. The scheduler likewise follows the clock it
// refers to. The client is made in the constructor body because makeClient needs the members
// declared before it.
class SessionRefreshTest : public ::testing::Test {
protected:
    SessionRefreshTest() { client = makeClient(server.baseAddress()); }

    // The body runs before any member is destroyed, so the server can still list the tokens it
    // issued and the witness can still search what it recorded. This puts the check after each
    // test of the fixture without a line in the test itself.
    ~SessionRefreshTest() override { witness.expectNoSecret(server.issuedTokens()); }

    // Clients made here share one store, clock and witness, so a test can replace the client with
    // one for another address and still look at the same stored session.
    std::unique_ptr<ApiClient> makeClient(const QString& base)
    {
        ApiClientOptions options;
        options.httpClient = std::make_shared<HttpClient>(clock, scheduler);
        options.sessionStore = store;
        options.baseAddress = base;
        options.clock = &clock;
        // These three values are fixed so that a test can recognise them: the refresh request must
        // not carry them.
        options.headers.userAgent = [] { return std::optional<QString>(QStringLiteral("Ostrel/1.4.0+57 (linux)")); };
        options.headers.language = [] { return std::optional<QString>(QStringLiteral("fr")); };
        options.headers.deviceId = [] { return std::optional<QString>(QStringLiteral("ostrel-42")); };
        return initApiClient(witness.reporter(), std::move(options));
    }

    // The session is adopted directly, without a sign-in request, so it adds nothing to the
    // request counts. The expiry is counted from the fake clock: a lifetime of 10s expires at
    // exactly clock.now() + 10s, and only advancing the clock brings that nearer.
    FakeSession signIn(std::chrono::seconds lifetime = 1h)
    {
        const FakeSession session = server.issueSession(int(lifetime.count()));
        test::waitFor(adoptSession(client.get(), tokensOf(session, clock.now() + lifetime)));
        return session;
    }

    // Turns the expected exception into a value, so that a test can check code, status and message
    // one by one. Another exception type passes through and fails the test. If the task succeeds,
    // the failure is recorded and an error without a code is returned, so the caller can go on.
    template <typename T> OstrelApiException apiError(QCoro::Task<T> task)
    {
        try {
            test::waitFor(std::move(task));
        } catch (const OstrelApiException& error) {
            return error;
        }
        ADD_FAILURE() << "no OstrelApiException";
        return OstrelApiException(QString(), QString());
    }

    // Goes through the store and not the client's cached session, so tests can check the two
    // separately.
    std::optional<SessionTokens> stored() { return test::waitFor(store->readStoredSession()); }

    SessionWitness witness;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    FakeMakersServer server;
    // Kept as a member beside the store so that tests can script failures, hold operations with a
    // gate, and read the log and the entries underneath.
    std::shared_ptr<ScriptedSecureStore> keychain = std::make_shared<ScriptedSecureStore>();
    std::shared_ptr<SecureSessionStore> store = std::make_shared<SecureSessionStore>(keychain, witness.reporter());
    std::unique_ptr<ApiClient> client;
};

TEST_F(SessionRefreshTest, ConcurrentUnauthorisedCallsShareOneRefreshAndRetryOnceEach)
{
    constexpr int callers = 6;
    const FakeSession first = signIn();
    server.requireBearer("GET", "/v1/me/bootstrap", FakeResponse::json(R"({"user":{"id":"user-1"}})"));
    server.expireAccessTokens();
    // The hold must be in place before the calls start. Otherwise the refresh could finish early,
    // and a slower call would go out with the new token and never see a 401.
    server.holdRefresh();

    // A QCoro::Task starts running when it is created, so the six calls are under way together
    // before the first one is awaited.
    std::vector<QCoro::Task<QJsonObject>> calls;
    for (int i = 0; i < callers; ++i)
        calls.push_back(client->getJson(QStringLiteral("/v1/me/bootstrap"), true));
    // Every first attempt answered 401 while the one refresh is held at the server.
    ASSERT_TRUE(server.http().waitForRequests(callers + 1));
    EXPECT_EQ(server.refreshCount(), 1);
    EXPECT_TRUE(client->isRefreshInFlight());
    server.releaseRefresh();

    for (QCoro::Task<QJsonObject>& call : calls)
        EXPECT_EQ(test::waitFor(std::move(call)).value("user").toObject().value("id"), "user-1");
    EXPECT_EQ(server.refreshCount(), 1);
    const QList<RecordedRequest> sent = server.requests(QStringLiteral("/v1/me/bootstrap"));
    ASSERT_EQ(sent.size(), 2 * callers);
    const FakeSession renewed = *server.latestSession();
    // The held refresh keeps the two rounds apart: no retry can be sent until it is released. Of
    // the twelve requests, 0 to 5 therefore carry the old token and 6 to 11 the renewed one.
    for (int i = 0; i < callers; ++i) {
        EXPECT_EQ(sent[i].header("Authorization"), first.authorization());
        EXPECT_EQ(sent[callers + i].header("Authorization"), renewed.authorization());
    }
    // The renewed session has to reach both places: the client's cache, which serves the next
    // call, and the store, which serves the next start.
    EXPECT_EQ(accountSession(*client).cachedSession()->accessToken, renewed.accessToken);
    EXPECT_EQ(stored()->refreshToken, renewed.refreshToken);
}

TEST_F(SessionRefreshTest, ALate401UsesTheSessionAnotherCallAlreadyRenewed)
{
    const FakeSession first = signIn();
    // A copy taken before the refresh, as a call would hold it when its 401 arrives late.
    const SessionTokens used = *accountSession(*client).cachedSession();
    test::waitFor(client->refreshSessionOnce());
    ASSERT_EQ(server.refreshCount(), 1);

    // The current session is no longer the one in used, so it is returned as it is and the refresh
    // count stays at 1. A second refresh here would spend the new refresh token for nothing.
    const SessionTokens current = test::waitFor(client->refreshSessionIfStale(used));
    EXPECT_EQ(current.accessToken, server.latestSession()->accessToken);
    EXPECT_NE(current.accessToken, first.accessToken);
    EXPECT_EQ(server.refreshCount(), 1);

    // When the current session is the one that was refused, it is refreshed.
    const SessionTokens again = test::waitFor(client->refreshSessionIfStale(current));
    EXPECT_NE(again.accessToken, current.accessToken);
    EXPECT_EQ(server.refreshCount(), 2);
}

TEST_F(SessionRefreshTest, TheRefreshRequestCarriesTheContentTypeAndNoAppHeaders)
{
    const FakeSession session = signIn();
    test::waitFor(client->refreshSessionOnce());

    ASSERT_EQ(server.refreshCount(), 1);
    const RecordedRequest refresh = server.refreshRequests().first();
    EXPECT_EQ(refresh.method, "POST");
    EXPECT_EQ(refresh.header("Content-Type"), "application/json");
    // The whole object is compared, so an additional field in the body fails as well as a wrong
    // token.
    EXPECT_EQ(QJsonDocument::fromJson(refresh.body).object(), (QJsonObject{{"refresh_token", session.refreshToken}}));
    EXPECT_FALSE(refresh.hasHeader("Authorization"));
    EXPECT_FALSE(refresh.hasHeader("X-Ostrel-Client"));
    EXPECT_FALSE(refresh.hasHeader("X-Ostrel-Device-Id"));
    // The transport adds a generic agent and language of its own; the app's are not sent.
    EXPECT_NE(refresh.header("Accept-Language"), "fr");
    EXPECT_FALSE(refresh.header("User-Agent").startsWith("Ostrel/"));
}

TEST_F(SessionRefreshTest, AnExpiredSessionIsRefreshedBeforeTheCall)
{
    const FakeSession first = signIn(10s);
    server.requireBearer("GET", "/v1/me/bootstrap", FakeResponse::json("{}"));

    clock.advance(10s); // expires exactly now: still usable
    test::waitFor(client->getJson(QStringLiteral("/v1/me/bootstrap"), true));
    EXPECT_EQ(server.refreshCount(), 0);

    // One microsecond past the expiry is enough, so the session counts as expired only when the
    // clock is strictly later than its expiry.
    clock.advance(Micros(1));
    test::waitFor(client->getJson(QStringLiteral("/v1/me/bootstrap"), true));
    EXPECT_EQ(server.refreshCount(), 1);
    const QList<RecordedRequest> sent = server.requests(QStringLiteral("/v1/me/bootstrap"));
    // Two requests for two calls show that the refresh came before the second call. Had it been
    // set off by a 401, the refused attempt would make three.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].header("Authorization"), first.authorization());
    EXPECT_EQ(sent[1].header("Authorization"), server.latestSession()->authorization());
}

TEST_F(SessionRefreshTest, TheAnswerAfterTheRetryIsFinal)
{
    signIn();
    // The route refuses the renewed token too. The refresh itself succeeds, so what is tested is
    // that a second 401 goes to the caller and does not start another round.
    server.script("GET", "/v1/me/bootstrap", FakeMakersServer::unauthorized());

    const OstrelApiException error = apiError(client->getJson(QStringLiteral("/v1/me/bootstrap"), true));
    EXPECT_EQ(error.code(), "UNAUTHENTICATED");
    EXPECT_EQ(error.status(), 401);
    // One attempt and one retry, with a single refresh between them.
    EXPECT_EQ(server.requestCount(QStringLiteral("/v1/me/bootstrap")), 2);
    EXPECT_EQ(server.refreshCount(), 1);
}

TEST_F(SessionRefreshTest, FailedRefreshesBackOffFrom5To320Seconds)
{
    signIn();
    // Without a count the failure lasts until stopFailingRefresh, so it covers the whole loop.
    server.failRefresh(FakeMakersServer::errorObject(503, "MAINTENANCE", "Back soon"));
    // The window after failure n is 5s times 2 to the power n - 1, with n held at 7: the first
    // gives 5s, the fourth 40s, the seventh 5s * 64 = 320s. The last two entries check that the
    // eighth and ninth failures stay there.
    const std::vector<std::chrono::seconds> windows{5s, 10s, 20s, 40s, 80s, 160s, 320s, 320s, 320s};

    for (std::size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const int before = server.refreshCount();
        const OstrelApiException failure = apiError(client->refreshSessionOnce());
        EXPECT_EQ(failure.code(), "MAINTENANCE");
        EXPECT_EQ(server.refreshCount(), before + 1);
        // The counter itself stops at 7, not only the delay, so the ninth failure still reads 7.
        EXPECT_EQ(accountSession(*client).refreshFailures(), std::min<int>(int(i) + 1, 7));
        ASSERT_TRUE(accountSession(*client).nextRefreshAllowedAt());
        // The fake clock has not moved since the failure, so the difference is the full window.
        EXPECT_EQ(*accountSession(*client).nextRefreshAllowedAt() - clock.now(), Micros(windows[i]));

        // Inside the window nothing is sent, up to its last millisecond.
        scheduler.advance(windows[i] - 1ms);
        const OstrelApiException deferred = apiError(client->refreshSessionOnce());
        EXPECT_EQ(deferred.code(), "REFRESH_BACKOFF");
        EXPECT_EQ(deferred.message(), "Session refresh deferred after a failure");
        // No request was made, so there is no HTTP status to report. This tells a deferral from an
        // answer of the server.
        EXPECT_EQ(deferred.status(), std::nullopt);
        EXPECT_EQ(server.refreshCount(), before + 1);
        scheduler.advance(1ms);
    }

    // A forced refresh goes through the window, and its success resets the back-off.
    apiError(client->refreshSessionOnce()); // one more failure opens a window
    server.stopFailingRefresh();
    // The argument true forces the refresh while the window opened just above is still running;
    // without it the answer would be REFRESH_BACKOFF.
    const SessionRefreshResult result = test::waitFor(client->refreshSessionOnce(true));
    EXPECT_EQ(result.tokens.accessToken, server.latestSession()->accessToken);
    // The result also carries the server's whole answer, so a caller can read the user from it
    // without another request.
    EXPECT_EQ(result.response.value("user").toObject().value("id"), "user-1");
    EXPECT_EQ(accountSession(*client).refreshFailures(), 0);
    EXPECT_EQ(accountSession(*client).nextRefreshAllowedAt(), std::nullopt);
    // The session itself was kept through the failures.
    EXPECT_EQ(stored()->accessToken, result.tokens.accessToken);
}

TEST_F(SessionRefreshTest, ARefusedRefreshEndsTheSession)
{
    for (const int status : {401, 403}) {
        SCOPED_TRACE(status);
        // The witness lives through both passes. Without this, the report of the 401 pass would
        // satisfy the check in the 403 pass.
        witness.clearReports();
        signIn();
        // The window ended a second ago, so the refresh is really sent. Starting from 2 failures
        // gives the later check its meaning: a refusal counted as a failure would leave 3, and an
        // untouched counter 2, while 0 shows the reset.
        accountSession(*client).setRefreshBackoff(2, clock.now() - 1s); // a past back-off is not touched
        server.failRefresh(FakeMakersServer::errorObject(status, "SESSION_REVOKED", "Signed out elsewhere"), 1);
        EndedCount ended(*client);

        const OstrelApiException error = apiError(client->refreshSessionOnce());
        EXPECT_EQ(error.code(), "SESSION_REVOKED");
        EXPECT_EQ(error.status(), status);
        EXPECT_TRUE(isAuthFailure(error));
        EXPECT_EQ(ended.count, 1);
        EXPECT_EQ(accountSession(*client).cachedSession(), std::nullopt);
        EXPECT_EQ(stored(), std::nullopt);
        EXPECT_EQ(keychain->entries.size(), 0);
        EXPECT_TRUE(witness.reportedOperations().contains("auth_session_refused"));
        EXPECT_EQ(accountSession(*client).refreshFailures(), 0); // forgetting resets, a refusal never advances

        // With the session gone, an authorised call fails inside the client: the error arrives but
        // the request count does not move.
        const int sent = server.http().requestCount();
        EXPECT_EQ(apiError(client->getJson(QStringLiteral("/v1/me/bootstrap"), true)).code(), "UNAUTHENTICATED");
        EXPECT_EQ(server.http().requestCount(), sent);
    }
}

TEST_F(SessionRefreshTest, ARefusalOfAReplacedSessionDropsNothing)
{
    signIn();
    server.failRefresh(FakeMakersServer::errorObject(401, "INVALID_REFRESH_TOKEN", "Refused"), 1);
    server.holdRefresh();
    EndedCount ended(*client);

    QCoro::Task<SessionRefreshResult> refresh = client->refreshSessionOnce();
    // The refresh with the old token must have reached the server before the new sign-in.
    // Otherwise it could pick up the replacement, and the refusal would then concern the current
    // session.
    ASSERT_TRUE(server.http().waitForRequests(1));
    // A new sign-in lands while the refusal of the old session is on its way.
    const FakeSession replacement = signIn();
    server.releaseRefresh();

    // The caller still learns that its own refresh was refused. Only the consequences are left
    // out: no event, no report, and the newer session stays in the cache and in the store.
    EXPECT_EQ(apiError(std::move(refresh)).status(), 401);
    EXPECT_EQ(ended.count, 0);
    EXPECT_EQ(accountSession(*client).cachedSession()->accessToken, replacement.accessToken);
    EXPECT_EQ(stored()->refreshToken, replacement.refreshToken);
    EXPECT_FALSE(witness.reportedOperations().contains("auth_session_refused"));
}

TEST_F(SessionRefreshTest, ASuccessWithoutTokensIsAFailedRefresh)
{
    struct Case {
        const char* name;
        FakeResponse answer;
    };
    // Each answer has a success status but no usable pair of tokens. A missing token is not a type
    // error for parseSessionTokens, which returns without throwing, yet a refresh must still fail
    // on it.
    const std::vector<Case> cases{
        {"empty object", FakeResponse::json("{}")},
        {"tokens not an object", FakeResponse::json(R"({"tokens":"abc"})")},
        {"no access token", FakeResponse::json(R"({"tokens":{"refresh_token":"r","expires_in":60}})")},
        {"no refresh token", FakeResponse::json(R"({"tokens":{"access_token":"a"}})")},
        {"wrong type", FakeResponse::json(R"({"tokens":{"access_token":"a","refresh_token":"r","expires_in":"60"}})")},
        {"not JSON", FakeMakersServer::htmlPage(200, "<html>ok</html>")},
        {"empty body", FakeMakersServer::noContent()},
    };
    const FakeSession session = signIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case leaves a back-off window behind. Without the reset the next refresh would be
        // deferred and its scripted answer never fetched, and the failure count would not be 1 in
        // each pass.
        resetRefreshBackoff(*client);
        server.failRefresh(c.answer, 1);
        // The cases break at different stages, from reading the JSON to checking the fields, so no
        // common exception type is expected.
        EXPECT_ANY_THROW(test::waitFor(client->refreshSessionOnce()));
        EXPECT_EQ(accountSession(*client).refreshFailures(), 1);
        // A broken answer is not a refusal, so the session in use stays both cached and stored.
        EXPECT_EQ(accountSession(*client).cachedSession()->accessToken, session.accessToken);
        EXPECT_EQ(stored()->refreshToken, session.refreshToken);
    }
}

TEST_F(SessionRefreshTest, ANetworkFailureAdvancesTheBackoff)
{
    // Nothing listens on the port, so the connection itself fails. Signing in still works because
    // it sends nothing to the client's address.
    client = makeClient(FakeHttpServer::closedPortUrl().toString(QUrl::RemovePath));
    signIn();
    // A transport failure surfaces as HttpException and not as OstrelApiException, so the apiError
    // helper does not fit here.
    EXPECT_THROW(test::waitFor(client->refreshSessionOnce()), HttpException);
    EXPECT_EQ(accountSession(*client).refreshFailures(), 1);
    EXPECT_EQ(accountSession(*client).cachedSession()->refreshToken, stored()->refreshToken);
}

TEST_F(SessionRefreshTest, WithoutASessionNothingIsSent)
{
    // Forced, so that a back-off window cannot be the reason why nothing is sent.
    const OstrelApiException missing = apiError(client->refreshSessionOnce(true));
    EXPECT_EQ(missing.code(), "UNAUTHENTICATED");
    EXPECT_EQ(missing.message(), "Missing session");
    EXPECT_EQ(server.http().requestCount(), 0);
}

TEST_F(SessionRefreshTest, TheStoredSessionIsReadOnceAndKept)
{
    const FakeSession session = server.issueSession();
    // Written past the client, whose cache stays empty, so the first currentSession has to go to
    // the keychain. Clearing the log then leaves only the reads to count.
    test::waitFor(store->writeStoredSession(tokensOf(session, clock.now() + 1h)));
    keychain->log.clear();

    EXPECT_EQ(test::waitFor(currentSession(client.get()))->accessToken, session.accessToken);
    EXPECT_EQ(test::waitFor(currentSession(client.get()))->accessToken, session.accessToken);
    // Two calls and one read: the second is answered from the session kept by the client.
    EXPECT_EQ(keychain->log.count(QStringLiteral("read session.accessToken")), 1);
}

TEST_F(SessionRefreshTest, AReadOvertakenByASignOutDoesNotBringTheSessionBack)
{
    const FakeSession session = server.issueSession();
    test::waitFor(store->writeStoredSession(tokensOf(session, clock.now() + 1h)));
    TestGate gate;
    // The keychain is given a plain pointer to the gate, so the gate has to live until the last
    // keychain operation of the test.
    keychain->gate = &gate;

    // The order matters: the read starts first and is held at the gate, then the sign-out begins.
    // The read may still find the old tokens once the gate opens, but it must neither return them
    // nor put them back into the cache.
    QCoro::Task<std::optional<SessionTokens>> reading = currentSession(client.get());
    QCoro::Task<void> forgetting = forgetSession(client.get());
    gate.open();
    EXPECT_EQ(test::waitFor(std::move(reading)), std::nullopt);
    test::waitFor(std::move(forgetting));
    EXPECT_EQ(accountSession(*client).cachedSession(), std::nullopt);
    EXPECT_EQ(stored(), std::nullopt);
}

TEST_F(SessionRefreshTest, SessionEndEventsReachTheirListenersUntilCancelled)
{
    int events = 0;
    auto sink = std::make_shared<ostrel::detail::SinkState<SessionEndedEvent>>();
    sink->deliver = [&events](AsyncValue<SessionEndedEvent> value) { events += value.hasData() ? 1 : 0; };
    const Stream<SessionEndedEvent>::Cancel cancel = sessionEndedEvents(*client).listen(StreamSink(sink));

    signIn();
    // No count is given, so the refusal also meets the second refresh, after the listener has been
    // cancelled.
    server.failRefresh(FakeMakersServer::errorObject(401, "SESSION_REVOKED", "Signed out elsewhere"));
    apiError(client->refreshSessionOnce());
    EXPECT_EQ(events, 1);

    cancel();
    // A new session is needed because the first refusal removed the old one, and without a session
    // no refresh would be sent that could end it.
    signIn();
    apiError(client->refreshSessionOnce());
    EXPECT_EQ(events, 1);
}

TEST(SessionSources, TheHoldersGiveTheRunsClientItsHttpClientAndItsSessionStore)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    test::TempDir dir;
    Preferences preferences(dir.file("preferences.json"), scheduler, clock);
    IgnoringReporter reporter;
    const auto http = std::make_shared<HttpClient>(clock, scheduler);
    const auto secureStore = std::make_shared<MemorySecureStore>();
    ApiClientOptions options;
    options.httpClient = http;
    options.sessionStore = initSessionStore(secureStore, reporter);
    options.clock = &clock;
    // The options are moved away here, so http and secureStore are kept as separate shared
    // pointers for the comparisons below.
    const std::shared_ptr<ApiClient> serverClient = initApiClient(reporter, std::move(options));
    AppServices services{preferences, clock, scheduler, reporter, http, secureStore, serverClient, nullptr};
    StateContainer container(scheduler, {}, {}, ContainerServices::of(services));

    EXPECT_EQ(container.read(apiClientSource), serverClient);
    EXPECT_EQ(container.read(httpClientSource), http);
    // Shared pointers compare by address: the container must hand out the very store the client
    // uses. A second store over the same keychain would have its own queue and its own copy in
    // memory.
    EXPECT_EQ(container.read(sessionStoreSource), accountSession(*serverClient).sharedSessionStore());
    // The options set no base address, so the client falls back to the default one.
    EXPECT_EQ(serverClient->baseAddress(), makersApiBaseAddress());
    EXPECT_EQ(accountSession(*serverClient).cachedSession(), std::nullopt);
    EXPECT_FALSE(serverClient->isRefreshInFlight());
    // A container made without the run's services is a programming error, not a client.
    StateContainer bare(scheduler);
    EXPECT_THROW(bare.read(apiClientSource), std::logic_error);
}

TEST(SessionAuthFailure, OnlyRefusalsCount)
{
    using E = OstrelApiException;
    // Without a status the code UNAUTHENTICATED decides, as for a missing session. With a status
    // the status decides: 500 does not count under the same code, while 401 and 403 count under
    // any of the codes tried here.
    EXPECT_TRUE(isAuthFailure(E("UNAUTHENTICATED", "Missing session")));
    EXPECT_FALSE(isAuthFailure(E("UNAUTHENTICATED", "x", 500)));
    EXPECT_TRUE(isAuthFailure(E("HTTP_401", "x", 401)));
    EXPECT_TRUE(isAuthFailure(E("PROFILE_LOCKED", "x", 403)));
    EXPECT_FALSE(isAuthFailure(E("HTTP_500", "x", 500)));
    EXPECT_FALSE(isAuthFailure(E("REFRESH_BACKOFF", "x")));
    // The text of a foreign exception is not looked at, and a null exception_ptr gives false
    // instead of being rethrown.
    EXPECT_FALSE(isAuthFailure(std::runtime_error("UNAUTHENTICATED")));
    EXPECT_FALSE(isAuthFailure(std::exception_ptr()));
    EXPECT_TRUE(isAuthFailure(std::make_exception_ptr(E("X", "y", 401))));
}

TEST(SessionBackoff, DelaysDoubleUpToSevenFailures)
{
    EXPECT_EQ(refreshBackoffDelay(1), 5s);
    EXPECT_EQ(refreshBackoffDelay(2), 10s);
    EXPECT_EQ(refreshBackoffDelay(7), 320s);
    // Failure 12 is treated like failure 7. Doubling on without the limit would give 5s * 2048 =
    // 10240s, almost three hours.
    EXPECT_EQ(refreshBackoffDelay(12), 320s);
}

} // namespace
