#include "account/session_refresh.h"

#include "account/session_reports.h"

#include <QJsonDocument>
#include <QPointer>

namespace ostrel {

QCoro::Task<std::optional<SessionTokens>> currentSession(ApiClient& client)
{
    if (client.cachedSession())
        co_return client.cachedSession();
    const quint64 generation = client.sessionGeneration();
    std::optional<SessionTokens> stored = co_await client.sessionStore().readStoredSession();
    // An adopt or a forget that ran meanwhile is newer than what the store held when read.
    if (client.sessionGeneration() != generation)
        co_return client.cachedSession();
    if (stored)
        client.setCachedSession(stored);
    co_return stored;
}

QCoro::Task<void> adoptSession(ApiClient& client, SessionTokens tokens)
{
    client.setCachedSession(tokens);
    resetRefreshBackoff(client);
    co_await client.sessionStore().writeStoredSession(std::move(tokens));
}

QCoro::Task<void> forgetSession(ApiClient& client)
{
    client.setCachedSession(std::nullopt);
    resetRefreshBackoff(client);
    co_await client.sessionStore().clearStoredSession();
}

Millis refreshBackoffDelay(int failures)
{
    const int count = std::clamp(failures, 1, kMaxRefreshFailures);
    return Millis(5000LL << (count - 1));
}

void noteRefreshFailure(ApiClient& client)
{
    const int count = std::min(client.refreshFailures() + 1, kMaxRefreshFailures);
    client.setRefreshBackoff(count, client.clock().now() + refreshBackoffDelay(count));
}

void resetRefreshBackoff(ApiClient& client)
{
    client.setRefreshBackoff(0, std::nullopt);
}

QCoro::Task<void> dropRefusedSession(ApiClient& client, SessionTokens refused, std::exception_ptr error,
                                     AppErrorReporter& reporter)
{
    const std::optional<SessionTokens> stored = co_await currentSession(client);
    if (!stored || stored->refreshToken != refused.refreshToken)
        co_return; // a newer session replaced the refused one and stays
    co_await forgetSession(client);
    reportSessionFailure(reporter, error, QStringLiteral("auth_session_refused"));
    client.emitSessionEnded();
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

QCoro::Task<SessionRefreshResult> refreshSession(ApiClient& client, bool force, AppErrorReporter& reporter)
{
    const std::optional<SessionTokens> tokens = co_await currentSession(client);
    if (!tokens)
        throw OstrelApiException(QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Missing session"));
    if (!force && client.nextRefreshAllowedAt() && client.clock().now() < *client.nextRefreshAllowedAt())
        throw OstrelApiException(QStringLiteral("REFRESH_BACKOFF"),
                                 QStringLiteral("Session refresh deferred after a failure"));

    // Only the content type: no bearer, no client, device or language header.
    HttpRequest request = client.newRequest("POST", kSessionRefreshPath);
    request.headers = {{"Content-Type", "application/json"}};
    request.body = QJsonDocument(QJsonObject{{QStringLiteral("refresh_token"), tokens->refreshToken}})
                       .toJson(QJsonDocument::Compact);

    HttpResponse response;
    try {
        response = co_await client.httpClient().send(std::move(request));
    } catch (...) {
        noteRefreshFailure(client);
        throw;
    }

    if (response.status == 401 || response.status == 403) {
        const OstrelApiException refusal = mapApiError(response);
        const std::exception_ptr error = std::make_exception_ptr(refusal);
        co_await dropRefusedSession(client, *tokens, error, reporter);
        throw refusal;
    }
    if (response.status < 200 || response.status > 299) {
        noteRefreshFailure(client);
        throw mapApiError(response);
    }

    SessionRefreshResult result;
    try {
        result = readRefreshAnswer(response, client.clock());
    } catch (...) {
        noteRefreshFailure(client);
        throw;
    }
    co_await adoptSession(client, result.tokens);
    co_return result;
}

Stream<SessionEndedEvent> sessionEndedEvents(ApiClient& client)
{
    QPointer<ApiClient> source(&client);
    return Stream<SessionEndedEvent>([source](StreamSink<SessionEndedEvent> sink) -> Stream<SessionEndedEvent>::Cancel {
        if (!source)
            return {};
        const QMetaObject::Connection connection =
            QObject::connect(source.data(), &ApiClient::sessionEnded, source.data(), [sink] { sink.add({}); });
        return [connection] { QObject::disconnect(connection); };
    });
}

bool isAuthFailure(const std::exception& error)
{
    const auto* api = dynamic_cast<const OstrelApiException*>(&error);
    if (!api)
        return false;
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

QCoro::Task<std::optional<SessionTokens>> AccountSessionAuthority::currentSession(ApiClient& client)
{
    co_return co_await ostrel::currentSession(client);
}

QCoro::Task<SessionRefreshResult> AccountSessionAuthority::refreshSession(ApiClient& client, bool force)
{
    co_return co_await ostrel::refreshSession(client, force, m_reporter);
}

} // namespace ostrel
