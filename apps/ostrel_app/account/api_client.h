#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

// moc cannot parse the coroutine headers; it needs none of them.
#ifndef Q_MOC_RUN
#include "account/ostrel_api_exception.h"
#include "account/session_store.h"
#include "account/session_tokens.h"
#include "clock/clock.h"
#include "core/core_enums.h"
#include "http/http_client.h"

#include <QCoro/QCoroTask>
#endif

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

class ApiClient;

struct SyncOp;
class SyncIdentity;

namespace detail {
struct PendingRefresh;
}

// A header value read at send time; none or empty leaves the header out.
using ApiHeaderSource = std::function<std::optional<QString>()>;
// Query parameters, in order.
using ApiQuery = QList<QPair<QString, QString>>;

#ifndef Q_MOC_RUN

// One request to send, built from the headers of this attempt (a retry builds it again).
using ApiRequest = std::function<HttpRequest(const HttpHeaders& headers)>;

// The session side of the client, which the account layer supplies: the tokens in memory (read
// once from the session store) and one refresh. The client calls refreshSession only through
// refreshSessionOnce, so that concurrent callers share one.
class ApiSessionAuthority {
public:
    virtual ~ApiSessionAuthority() = default;
    virtual QCoro::Task<std::optional<SessionTokens>> currentSession(ApiClient& client) = 0;
    virtual QCoro::Task<SessionRefreshResult> refreshSession(ApiClient& client, bool force) = 0;
};

// Optional header sources of a client. A plain client has none: its requests carry only the
// Authorization header and what the request sets itself.
struct ApiHeaderSources {
    ApiHeaderSource userAgent; // "User-Agent" and "X-Ostrel-Client"
    ApiHeaderSource language;  // "Accept-Language"
    ApiHeaderSource deviceId;  // "X-Ostrel-Device-Id"
};

#endif

// The app's one client of the makers' server. It addresses every request from one base
// address, adds the app's headers and, for authorised calls, the session's bearer token;
// refreshes an expired session before sending and retries once with a refreshed session after
// a 401; turns answers outside 200..299 into OstrelApiException and decodes JSON answers.
//
// Every request has a total deadline (requestDeadline): a stalled server fails the call with
// HttpException(timeout) instead of holding its caller for ever. The client never logs.
//
// It also carries the session state that the account layer reads and writes (cachedSession,
// the refresh back-off); only that layer should call the setters. Lives on the UI thread and
// must outlive the requests it started.
class ApiClient : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultRequestDeadline{30'000};

#ifndef Q_MOC_RUN
    ApiClient(std::shared_ptr<HttpClient> httpClient, QString baseAddress, std::shared_ptr<SessionStore> sessionStore,
              std::unique_ptr<ApiSessionAuthority> authority, ApiHeaderSources headers = {},
              Clock& clock = Clock::system(), std::chrono::milliseconds requestDeadline = kDefaultRequestDeadline,
              QObject* parent = nullptr);
    ~ApiClient() override;

    HttpClient& httpClient() const { return *m_http; }
    const std::shared_ptr<HttpClient>& sharedHttpClient() const { return m_http; }
    const QString& baseAddress() const { return m_baseAddress; }
    SessionStore& sessionStore() const { return *m_sessionStore; }
    const std::shared_ptr<SessionStore>& sharedSessionStore() const { return m_sessionStore; }
    const ApiHeaderSources& headerSources() const { return m_headers; }
    Clock& clock() const { return m_clock; }
    std::chrono::milliseconds requestDeadline() const { return m_requestDeadline; }

    // --- Addresses and headers ----------------------------------------------------------
    // baseAddress followed by path, with the query when given.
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
    QCoro::Task<HttpResponse> apiSend(ApiRequest request, bool authorised);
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

    // --- Verbs --------------------------------------------------------------------------
    // Inside a coroutine, pass a query or a body as a named local, never as a braced
    // temporary within the co_await expression (g++ 12 destroys those twice).
    QCoro::Task<QJsonObject> apiGetJson(QString path, bool authorised = false,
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

    // --- Session state, owned by the account layer --------------------------------------
    const std::optional<SessionTokens>& cachedSession() const { return m_cachedSession; }
    void setCachedSession(std::optional<SessionTokens> session);
    // Counts every change of cachedSession, so a store read that an adopt or a forget
    // overtook does not put back what it read.
    quint64 sessionGeneration() const { return m_sessionGeneration; }
    bool isRefreshInFlight() const { return m_refreshInFlight != nullptr; }
    int refreshFailures() const { return m_refreshFailures; }
    std::optional<Micros> nextRefreshAllowedAt() const { return m_nextRefreshAllowedAt; }
    void setRefreshBackoff(int failures, std::optional<Micros> nextAllowedAt);
    void emitSessionEnded() { emit sessionEnded(); }
#endif

signals:
    // The server refused the stored session's refresh and the session was dropped.
    void sessionEnded();

#ifndef Q_MOC_RUN
private:
    QCoro::Task<void> runRefresh(std::shared_ptr<detail::PendingRefresh> pending, bool force);
    QCoro::Task<HttpResponse> sendOnce(const ApiRequest& request, const HttpHeaders& headers);

    std::shared_ptr<HttpClient> m_http;
    QString m_baseAddress;
    std::shared_ptr<SessionStore> m_sessionStore;
    std::unique_ptr<ApiSessionAuthority> m_authority;
    ApiHeaderSources m_headers;
    Clock& m_clock;
    std::chrono::milliseconds m_requestDeadline;

    std::optional<SessionTokens> m_cachedSession;
    quint64 m_sessionGeneration = 0;
    std::shared_ptr<detail::PendingRefresh> m_refreshInFlight;
    int m_refreshFailures = 0;
    std::optional<Micros> m_nextRefreshAllowedAt;
    std::shared_ptr<bool> m_alive;
#endif
};

#ifndef Q_MOC_RUN
// "https://" + the makers' API host of this build, no trailing "/".
QString makersApiBaseAddress();

// --- Sync protocol ----------------------------------------------------------------------
// The wire strings of every synchronised kind in their fixed order, joined by ",":
// the kinds a pull asks for.
QString syncEntitiesParam();
// The identity's entries in its order (sorted by key), each "key=value", joined by "|".
QString joinKeyParts(const SyncIdentity& identity);
// "<kind wire string>|" + joinKeyParts(identity): the coalescing key of a queued write, so a
// later write of one record replaces an earlier one (favorite|content_id=603|media_type=movie|...).
QString compositeKey(const SyncOp& op);

// Sets a header (case-insensitive name), replacing any earlier value.
void setHttpHeader(HttpHeaders& headers, const QByteArray& name, const QByteArray& value);
#endif

} // namespace ostrel
