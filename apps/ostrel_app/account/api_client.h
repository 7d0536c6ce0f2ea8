// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/ostrel_api_exception.h"
#include "account/session_tokens.h"
#include "async/single_flight.h"
#include "clock/clock.h"
#include "core/core_enums.h"
#include "http/http_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

class ApiClient;

// A header value read at send time; none or empty leaves the header out.
using ApiHeaderSource = std::function<std::optional<QString>()>;
// Query parameters, in order.
using ApiQuery = QList<QPair<QString, QString>>;

// One request to send, built from the headers of this attempt (a retry builds it again).
using ApiRequest = std::function<HttpRequest(const HttpHeaders& headers)>;

// Where the client's session lives, which the account layer supplies: the tokens (in memory,
// read once from the session store), their refresh with its back-off, and the end of a
// session that the server refuses. The client asks for a refresh only through
// refreshSessionOnce, so that concurrent callers share one.
class ApiSessionAuthority {
public:
    virtual ~ApiSessionAuthority() = default;
    virtual QCoro::Task<std::optional<SessionTokens>> currentSession(ApiClient* client) = 0;
    virtual QCoro::Task<SessionRefreshResult> refreshSession(ApiClient* client, bool force) = 0;
};

// Optional header sources of a client. A plain client has none: its requests carry only the
// Authorization header and what the request sets itself.
struct ApiHeaderSources {
    ApiHeaderSource userAgent; // "User-Agent" and "X-Ostrel-Client"
    ApiHeaderSource language; // "Accept-Language"
    ApiHeaderSource deviceId; // "X-Ostrel-Device-Id"
};

// The app's one client of the makers' server. It addresses every request from one base
// address, adds the app's headers and, for authorised calls, the session's bearer token;
// refreshes an expired session before sending and retries once with a refreshed session after
// a 401; turns answers outside 200..299 into OstrelApiException and decodes JSON answers.
//
// Every request has a total deadline (requestDeadline): a stalled server fails the call with
// HttpException(timeout) instead of holding its caller for ever. The client never logs. Lives
// on the UI thread and must outlive the requests it started.
class ApiClient {
public:
    static constexpr std::chrono::milliseconds kDefaultRequestDeadline{30'000};

    ApiClient(std::shared_ptr<HttpClient> httpClient, QString baseAddress,
              std::unique_ptr<ApiSessionAuthority> authority, ApiHeaderSources headers = {},
              Clock& clock = Clock::system(), std::chrono::milliseconds requestDeadline = kDefaultRequestDeadline);
    ~ApiClient();
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    HttpClient& httpClient() const { return *m_http; }
    const std::shared_ptr<HttpClient>& sharedHttpClient() const { return m_http; }
    const QString& baseAddress() const { return m_baseAddress; }
    ApiSessionAuthority& sessionAuthority() const { return *m_authority; }
    const ApiHeaderSources& headerSources() const { return m_headers; }
    Clock& clock() const { return m_clock; }
    std::chrono::milliseconds requestDeadline() const { return m_requestDeadline; }

    // --- Addresses and headers ----------------------------------------------------------
    // baseAddress followed by path, with the query when given. Names and values are
    // form-encoded by hand ("+" as "%2B", a space as "%20"), so a server that reads "+" as a
    // space still reads what was meant.
    QUrl apiUri(const QString& path, const std::optional<ApiQuery>& query = std::nullopt) const;
    // A copy of `headers` with Accept-Language, X-Ostrel-Client and User-Agent, and
    // X-Ostrel-Device-Id, each only when its source is present and gives a non-empty value.
    HttpHeaders apiRequestHeaders(HttpHeaders headers = {}) const;
    // "Authorization: <type> <access token>", then apiRequestHeaders over it.
    HttpHeaders authorizationHeaders(const SessionTokens& session) const;
    // A request to apiUri(path) with the client's deadline, error bodies handed back.
    HttpRequest newRequest(const QByteArray& method, const QString& path,
                           const std::optional<ApiQuery>& query = std::nullopt) const;

    // --- Send path ----------------------------------------------------------------------
    // The 2xx response (others throw mapApiError of the answer).
    QCoro::Task<HttpResponse> send(ApiRequest request, bool authorised);
    // The bearer-token send with its single retry after a 401; the answer is not checked.
    QCoro::Task<HttpResponse> sendWithSession(ApiRequest request);
    // The current session, or UNAUTHENTICATED "Missing session".
    QCoro::Task<SessionTokens> requireSession();
    // Strictly after the expiry instant, on the client's clock.
    bool isSessionExpired(const SessionTokens& session) const;
    // The current session when another call already replaced `used` and it is not expired;
    // otherwise a refreshed one.
    QCoro::Task<SessionTokens> refreshSessionIfStale(SessionTokens used);
    QCoro::Task<SessionTokens> refreshedSession();
    // Joins the refresh in flight, or starts one (with `force`) and shares its outcome.
    QCoro::Task<SessionRefreshResult> refreshSessionOnce(bool force = false);
    bool isRefreshInFlight() const { return m_refresh.isRunning(); }

    // --- Calls, by method -----------------------------------------------------------------
    QCoro::Task<QJsonObject> getJson(QString path, bool authorised = false,
                                     std::optional<ApiQuery> query = std::nullopt);
    // POST with Content-Type application/json; no body is sent as "{}".
    QCoro::Task<QJsonObject> apiSendJson(QString path, bool authorised = false,
                                         std::optional<QJsonObject> body = std::nullopt);
    // The same POST; only the status is checked.
    QCoro::Task<void> apiPostIgnoringReply(QString path, bool authorised = false,
                                           std::optional<QJsonObject> body = std::nullopt);
    // Authorised PATCH with a JSON body.
    QCoro::Task<QJsonObject> apiSendJsonAuthorised(QString path, QJsonObject body);
    // Authorised DELETE; only the status is checked.
    QCoro::Task<void> apiSendNoContent(QString path);

private:
    QCoro::Task<HttpResponse> sendOnce(ApiRequest request, HttpHeaders headers);

    std::shared_ptr<HttpClient> m_http;
    QString m_baseAddress;
    std::unique_ptr<ApiSessionAuthority> m_authority;
    ApiHeaderSources m_headers;
    Clock& m_clock;
    std::chrono::milliseconds m_requestDeadline;
    SingleFlight<SessionRefreshResult> m_refresh;
};

// "https://" + the makers' API host of this build, no trailing "/".
QString makersApiBaseAddress();

// Sets a header (case-insensitive name), replacing any earlier value.
void setHttpHeader(HttpHeaders& headers, const QByteArray& name, const QByteArray& value);

} // namespace ostrel
