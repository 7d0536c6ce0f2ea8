// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/session_refresh.h"

#include "account/session_reports.h"
#include "core/app_error.h"

#include <QJsonDocument>

#include <stdexcept>

namespace ostrel {

// Keeps one client's session in step between memory, the store and the server. The free functions
// reach the authority through accountSession() and change its tokens and back-off; the member
// coroutines only forward to them. refreshSession() takes its tokens from currentSession(), posts
// the refresh token, then adopts the answer, notes a failure, or drops the refused session and
// tells the listeners. Adopt and forget change memory before they wait for the store, and a store
// read compares generations after its wait, so a late read cannot undo them.
struct AccountSessionAuthority::Listeners {
    int nextId = 0;
    std::vector<std::pair<int, StreamSink<SessionEndedEvent>>> sinks;
};

AccountSessionAuthority::AccountSessionAuthority(std::shared_ptr<SessionStore> store, AppErrorReporter& reporter)
    : m_store(std::move(store))
    , m_reporter(reporter)
    , m_listeners(std::make_shared<Listeners>())
{
    if (!m_store)
        throw ProgramError(QStringLiteral("a session authority needs a session store"));
}

AccountSessionAuthority::~AccountSessionAuthority() = default;

// The generation goes up even when the value stays the same: a forget on an empty cache must still
// outdate a store read that is under way.
void AccountSessionAuthority::setCachedSession(std::optional<SessionTokens> session)
{
    m_cachedSession = std::move(session);
    ++m_sessionGeneration;
}

void AccountSessionAuthority::setRefreshBackoff(int failures, std::optional<Micros> nextAllowedAt)
{
    m_refreshFailures = failures;
    m_nextRefreshAllowedAt = nextAllowedAt;
}

Stream<SessionEndedEvent> AccountSessionAuthority::sessionEnded() const
{
    std::weak_ptr<Listeners> weak = m_listeners;
    // Both lambdas hold the list weakly: once the authority is gone, subscribing returns an empty
    // cancel and cancelling does nothing.
    return Stream<SessionEndedEvent>([weak](StreamSink<SessionEndedEvent> sink) -> Stream<SessionEndedEvent>::Cancel {
        const std::shared_ptr<Listeners> listeners = weak.lock();
        if (!listeners)
            return {};
        // Ids count up and are not reused, so a cancel finds its own entry even after others were
        // erased and positions shifted.
        const int id = listeners->nextId++;
        listeners->sinks.emplace_back(id, std::move(sink));
        return [weak, id] {
            if (const std::shared_ptr<Listeners> current = weak.lock())
                std::erase_if(current->sinks, [id](const auto& entry) { return entry.first == id; });
        };
    });
}

void AccountSessionAuthority::announceSessionEnded()
{
    // A listener may cancel itself while it is told.
    const auto sinks = m_listeners->sinks;
    for (const auto& entry : sinks)
        entry.second.add({});
}

AccountSessionAuthority& accountSession(ApiClient& client)
{
    auto* authority = dynamic_cast<AccountSessionAuthority*>(&client.sessionAuthority());
    if (!authority)
        throw ProgramError(QStringLiteral("this client's session is not the account's"));
    return *authority;
}

QCoro::Task<std::optional<SessionTokens>> currentSession(ApiClient* client)
{
    AccountSessionAuthority& session = accountSession(*client);
    if (session.cachedSession())
        co_return session.cachedSession();
    // Taken before the wait: if it is 4 here and a forget makes it 5 during the read, the tokens
    // just read are discarded and the empty cache is returned.
    const quint64 generation = session.sessionGeneration();
    std::optional<SessionTokens> stored = co_await session.sessionStore().readStoredSession();
    // An adopt or a forget that ran meanwhile is newer than what the store held when read.
    if (session.sessionGeneration() != generation)
        co_return session.cachedSession();
    // An empty store is not remembered, so while signed out the next call reads it again.
    if (stored)
        session.setCachedSession(stored);
    co_return stored;
}

QCoro::Task<void> adoptSession(ApiClient* client, SessionTokens tokens)
{
    AccountSessionAuthority& session = accountSession(*client);
    // Memory comes first, so a caller that arrives during the write already gets the new tokens;
    // the copy leaves `tokens` whole for the move below.
    session.setCachedSession(tokens);
    resetRefreshBackoff(*client);
    co_await session.sessionStore().writeStoredSession(std::move(tokens));
}

QCoro::Task<void> forgetSession(ApiClient* client)
{
    AccountSessionAuthority& session = accountSession(*client);
    session.setCachedSession(std::nullopt);
    resetRefreshBackoff(*client);
    co_await session.sessionStore().clearStoredSession();
}

Millis refreshBackoffDelay(int failures)
{
    // The clamp keeps the shift within 0..6: a count of 0 or 1 gives 5 s, 3 gives 5000 << 2 = 20
    // s, 7 or more gives 320 s.
    const int count = std::clamp(failures, 1, kMaxRefreshFailures);
    return Millis(5000LL << (count - 1));
}

void noteRefreshFailure(ApiClient& client)
{
    AccountSessionAuthority& session = accountSession(client);
    const int count = std::min(session.refreshFailures() + 1, kMaxRefreshFailures);
    session.setRefreshBackoff(count, client.clock().now() + refreshBackoffDelay(count));
}

void resetRefreshBackoff(ApiClient& client) { accountSession(client).setRefreshBackoff(0, std::nullopt); }

QCoro::Task<void> dropRefusedSession(ApiClient* client, SessionTokens refused, std::exception_ptr error,
                                     AppErrorReporter* reporter)
{
    // The session may have changed while the refresh was out: if token A was refused but B has
    // been adopted since, B stays and nothing is reported or announced.
    const std::optional<SessionTokens> stored = co_await currentSession(client);
    if (!stored || stored->refreshToken != refused.refreshToken)
        co_return; // a newer session replaced the refused one and stays
    // The forget comes before the announcement, so a listener that asks for the session finds it
    // already gone.
    co_await forgetSession(client);
    reportSessionFailure(*reporter, error, QStringLiteral("auth_session_refused"));
    accountSession(*client).announceSessionEnded();
}

namespace {

[[noreturn]] void throwNoTokens(int status)
{
    throw OstrelApiException(QStringLiteral("INVALID_RESPONSE"),
                             QStringLiteral("Session refresh answer carried no tokens"), status);
}

// The new tokens of a 2xx refresh answer; anything unusable throws.
SessionRefreshResult readRefreshAnswer(const HttpResponse& response, const Clock& clock)
{
    const QJsonObject decoded = decodeApiJson(response);
    const QJsonValue tokensValue = decoded.value(QStringLiteral("tokens"));
    if (!tokensValue.isObject())
        throwNoTokens(response.status);
    SessionTokens tokens = parseSessionTokens(tokensValue.toObject(), clock);
    // Adopting empty tokens would send "Bearer " and lose the refresh token we still hold.
    if (tokens.accessToken.isEmpty() || tokens.refreshToken.isEmpty())
        throwNoTokens(response.status);
    return SessionRefreshResult{decoded, std::move(tokens)};
}

} // namespace

QCoro::Task<SessionRefreshResult> refreshSession(ApiClient* client, bool force, AppErrorReporter* reporter)
{
    const std::optional<SessionTokens> tokens = co_await currentSession(client);
    if (!tokens)
        throw OstrelApiException(QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Missing session"));
    const std::optional<Micros> allowedAt = accountSession(*client).nextRefreshAllowedAt();
    // At exactly *allowedAt the refresh goes ahead; without a noted failure there is no instant to
    // wait for.
    if (!force && allowedAt && client->clock().now() < *allowedAt)
        throw OstrelApiException(QStringLiteral("REFRESH_BACKOFF"),
                                 QStringLiteral("Session refresh deferred after a failure"));

    // Only the content type: no bearer, no client, device or language header.
    HttpRequest request = client->newRequest("POST", kSessionRefreshPath);
    request.headers = {{"Content-Type", "application/json"}};
    request.body = QJsonDocument(QJsonObject{{QStringLiteral("refresh_token"), tokens->refreshToken}})
                       .toJson(QJsonDocument::Compact);

    HttpResponse response;
    try {
        response = co_await client->httpClient().send(std::move(request));
    } catch (...) {
        noteRefreshFailure(*client);
        throw;
    }

    // A refusal does not advance the back-off, which is for failures worth another try; when the
    // session is dropped, forgetSession() resets it.
    if (response.status == 401 || response.status == 403) {
        const OstrelApiException refusal = mapApiError(response);
        const std::exception_ptr error = std::make_exception_ptr(refusal);
        co_await dropRefusedSession(client, *tokens, error, reporter);
        throw refusal;
    }
    if (response.status < 200 || response.status > 299) {
        noteRefreshFailure(*client);
        throw mapApiError(response);
    }

    SessionRefreshResult result;
    // Nothing is adopted until the answer has been read whole, so an unusable one leaves the
    // current session in place and counts as a failure.
    try {
        result = readRefreshAnswer(response, client->clock());
    } catch (...) {
        noteRefreshFailure(*client);
        throw;
    }
    co_await adoptSession(client, result.tokens);
    co_return result;
}

Stream<SessionEndedEvent> sessionEndedEvents(ApiClient& client) { return accountSession(client).sessionEnded(); }

bool isAuthFailure(const std::exception& error)
{
    const auto* api = dynamic_cast<const OstrelApiException*>(&error);
    if (!api)
        return false;
    // A status decides alone: a 500 with the code UNAUTHENTICATED is no auth failure. The code
    // counts only without a status, as when refreshSession() finds no session.
    if (api->status())
        return *api->status() == 401 || *api->status() == 403;
    return api->code() == QLatin1String("UNAUTHENTICATED");
}

bool isAuthFailure(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return isAuthFailure(failure);
    } catch (...) {
        return false;
    }
}

QCoro::Task<std::optional<SessionTokens>> AccountSessionAuthority::currentSession(ApiClient* client)
{
    // The qualified name reaches the free function; a bare currentSession(client) would call this
    // member again without end.
    co_return co_await ostrel::currentSession(client);
}

QCoro::Task<SessionRefreshResult> AccountSessionAuthority::refreshSession(ApiClient* client, bool force)
{
    co_return co_await ostrel::refreshSession(client, force, &m_reporter);
}

} // namespace ostrel
