// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/api_client.h"

#include "core/service_address.h"

#include <QJsonDocument>

#include <exception>

namespace ostrel {

namespace {

// Carries calls to the makers' server from a path and optional JSON to a checked answer. Each call
// wraps its method, path and body in a function that builds the HTTP request from given headers,
// and hands it to send. There an authorised call goes through sendWithSession, which obtains a
// session, sends, and may refresh and send again; any other call goes out once with the plain app
// headers. Both ways end in checkApiStatus, so the caller gets a 2xx response or an exception.
// Refreshes go through m_refresh, so that simultaneous calls share one.
void setIfPresent(HttpHeaders& headers, const QByteArray& name, const ApiHeaderSource& source)
{
    // Calling an empty std::function throws std::bad_function_call, so a missing source has to
    // stop here.
    if (!source)
        return;
    const std::optional<QString> value = source();
    if (value && !value->isEmpty())
        setHttpHeader(headers, name, value->toUtf8());
}

} // namespace

void setHttpHeader(HttpHeaders& headers, const QByteArray& name, const QByteArray& value)
{
    // Drops every spelling of the name before the append, so exactly one entry remains: setting
    // "User-Agent" over "user-agent" leaves just the new one, at the end.
    headers.removeIf([&name](const QPair<QByteArray, QByteArray>& header) {
        return header.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    headers.append({name, value});
}

ApiClient::ApiClient(std::shared_ptr<HttpClient> httpClient, QString baseAddress,
                     std::unique_ptr<ApiSessionAuthority> authority, ApiHeaderSources headers, Clock& clock,
                     std::chrono::milliseconds requestDeadline)
    : m_http(std::move(httpClient))
    , m_baseAddress(std::move(baseAddress))
    , m_authority(std::move(authority))
    , m_headers(std::move(headers))
    , m_clock(clock)
    , m_requestDeadline(requestDeadline)
{
    while (m_baseAddress.endsWith(QLatin1Char('/')))
        m_baseAddress.chop(1);
    // Both are dereferenced later without a check, so neither may be null. The members are tested
    // because the parameters have already been moved from.
    Q_ASSERT(m_http && m_authority);
}

ApiClient::~ApiClient() = default;

QUrl ApiClient::apiUri(const QString& path, const std::optional<ApiQuery>& query) const
{
    QUrl url(m_baseAddress + path);
    if (query) {
        // QUrlQuery leaves "+" as it is, which a form-decoding server reads as a space.
        QByteArray encoded;
        for (const auto& [key, value] : *query) {
            if (!encoded.isEmpty())
                encoded += '&';
            // The pair ("a b", "1+1") becomes "a%20b=1%2B1". A "&" or "=" inside a name or value
            // is escaped too, so it cannot split the pair.
            encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        }
        url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    }
    return url;
}

HttpHeaders ApiClient::apiRequestHeaders(HttpHeaders headers) const
{
    setIfPresent(headers, "Accept-Language", m_headers.language);
    if (m_headers.userAgent) {
        // Read once for both headers, so they cannot disagree within a request even if the
        // source's answer changes.
        const std::optional<QString> userAgent = m_headers.userAgent();
        if (userAgent && !userAgent->isEmpty()) {
            setHttpHeader(headers, "X-Ostrel-Client", userAgent->toUtf8());
            setHttpHeader(headers, "User-Agent", userAgent->toUtf8());
        }
    }
    setIfPresent(headers, "X-Ostrel-Device-Id", m_headers.deviceId);
    return headers;
}

HttpHeaders ApiClient::authorizationHeaders(const SessionTokens& session) const
{
    HttpHeaders headers;
    setHttpHeader(headers, "Authorization", (session.tokenType + QLatin1Char(' ') + session.accessToken).toUtf8());
    return apiRequestHeaders(std::move(headers));
}

HttpRequest ApiClient::newRequest(const QByteArray& method, const QString& path,
                                  const std::optional<ApiQuery>& query) const
{
    HttpRequest request;
    request.method = method;
    request.url = apiUri(path, query);
    request.deadline = m_requestDeadline;
    // A 401 has to come back as a response: sendWithSession reads its status to decide on the
    // retry, and checkApiStatus turns the remaining failures into OstrelApiException.
    request.throwOnHttpError = false;
    return request;
}

// Both parameters are taken by value because a coroutine keeps its own copies in its frame;
// references could dangle once the caller's objects are gone. Each attempt calls the request
// function anew.
QCoro::Task<HttpResponse> ApiClient::sendOnce(ApiRequest request, HttpHeaders headers)
{
    HttpRequest built = request(headers);
    co_return co_await m_http->send(std::move(built));
}

QCoro::Task<HttpResponse> ApiClient::send(ApiRequest request, bool authorised)
{
    HttpResponse response;
    if (authorised) {
        response = co_await sendWithSession(request);
    } else {
        const HttpHeaders headers = apiRequestHeaders();
        response = co_await sendOnce(request, headers);
    }
    co_return checkApiStatus(std::move(response));
}

QCoro::Task<HttpResponse> ApiClient::sendWithSession(ApiRequest request)
{
    SessionTokens session = co_await requireSession();
    // Saves a round trip that would end in a 401 when the clock already shows the token as
    // expired.
    if (isSessionExpired(session))
        session = co_await refreshedSession();
    const HttpHeaders first = authorizationHeaders(session);
    HttpResponse response = co_await sendOnce(request, first);
    if (response.status == 401) {
        // One retry; its answer is final, whatever its status.
        const SessionTokens renewed = co_await refreshSessionIfStale(session);
        const HttpHeaders second = authorizationHeaders(renewed);
        response = co_await sendOnce(request, second);
    }
    co_return response;
}

QCoro::Task<SessionTokens> ApiClient::requireSession()
{
    const std::optional<SessionTokens> session = co_await m_authority->currentSession(this);
    if (!session)
        throw OstrelApiException(QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Missing session"));
    co_return *session;
}

bool ApiClient::isSessionExpired(const SessionTokens& session) const { return m_clock.now() > session.expiresAt; }

QCoro::Task<SessionTokens> ApiClient::refreshSessionIfStale(SessionTokens used)
{
    const SessionTokens current = co_await requireSession();
    // Both conditions matter. An unchanged token is the one just refused, even if the clock still
    // calls it valid, and a changed but expired one would fail again. If two calls get a 401 with
    // token A and the first has stored B, the second returns B here without another refresh.
    if (current.accessToken != used.accessToken && !isSessionExpired(current))
        co_return current;
    co_return co_await refreshedSession();
}

QCoro::Task<SessionTokens> ApiClient::refreshedSession()
{
    const SessionRefreshResult result = co_await refreshSessionOnce(false);
    co_return result.tokens;
}

// The force flag counts only for the call that starts the refresh; a caller that joins one already
// running gets its result whatever flag it passed.
QCoro::Task<SessionRefreshResult> ApiClient::refreshSessionOnce(bool force)
{
    // Everyone, this caller included, waits for the one shared outcome.
    return m_refresh.run([this, force] { return m_authority->refreshSession(this, force); });
}

namespace {

QByteArray jsonBody(const std::optional<QJsonObject>& body)
{
    return body ? QJsonDocument(*body).toJson(QJsonDocument::Compact) : QByteArray("{}");
}

// A request to `path` over whatever headers the send path gives it; a body is sent as JSON.
ApiRequest apiRequest(const ApiClient& client, QByteArray method, QString path,
                      std::optional<ApiQuery> query = std::nullopt, std::optional<QByteArray> body = std::nullopt)
{
    // The client is captured by reference and must outlive the function. The rest is captured by
    // copy and never moved out, because the retry after a 401 calls the function a second time.
    return [&client, method, path, query, body](const HttpHeaders& headers) {
        HttpRequest built = client.newRequest(method, path, query);
        // This replaces the whole header list, so Content-Type must be set after it or it would be
        // lost.
        built.headers = headers;
        if (body) {
            setHttpHeader(built.headers, "Content-Type", "application/json");
            built.body = *body;
        }
        return built;
    };
}

} // namespace

QCoro::Task<QJsonObject> ApiClient::getJson(QString path, bool authorised, std::optional<ApiQuery> query)
{
    ApiRequest request = apiRequest(*this, "GET", path, query);
    const HttpResponse response = co_await send(std::move(request), authorised);
    co_return decodeApiJson(response);
}

QCoro::Task<QJsonObject> ApiClient::apiSendJson(QString path, bool authorised, std::optional<QJsonObject> json)
{
    ApiRequest request = apiRequest(*this, "POST", path, std::nullopt, jsonBody(json));
    const HttpResponse response = co_await send(std::move(request), authorised);
    co_return decodeApiJson(response);
}

QCoro::Task<void> ApiClient::apiPostIgnoringReply(QString path, bool authorised, std::optional<QJsonObject> json)
{
    ApiRequest request = apiRequest(*this, "POST", path, std::nullopt, jsonBody(json));
    // The response is dropped, but awaiting it still matters: a status outside 200..299 or a
    // failed send throws from here.
    co_await send(std::move(request), authorised);
}

QCoro::Task<QJsonObject> ApiClient::apiSendJsonAuthorised(QString path, QJsonObject body)
{
    ApiRequest request = apiRequest(*this, "PATCH", path, std::nullopt, jsonBody(body));
    const HttpResponse response = co_await send(std::move(request), true);
    co_return decodeApiJson(response);
}

QCoro::Task<void> ApiClient::apiSendNoContent(QString path)
{
    ApiRequest request = apiRequest(*this, "DELETE", path);
    co_await send(std::move(request), true);
}

// The environment is read on the first call and the result kept for the rest of the process, so
// setting the variable later has no effect.
QString makersApiBaseAddress()
{
    // OSTREL_API_BASE points a run at another makers' server, such as tools/account-server.
    static const QString base =
        serviceAddressFromEnvironment("OSTREL_API_BASE").value_or(QStringLiteral("https://" OSTREL_API_HOST));
    return base;
}

} // namespace ostrel
