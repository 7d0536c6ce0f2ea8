#include "http/http_client.h"

#include "http/gzip_inflater.h"
#include "http/network_pool.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <coroutine>
#include <stdexcept>

namespace ostrel {

// --- HttpCancelToken --------------------------------------------------------------------------

HttpCancelToken::HttpCancelToken()
    : m_state(std::make_shared<State>())
{
}

void HttpCancelToken::cancel()
{
    if (m_state->cancelled)
        return;
    m_state->cancelled = true;
    // Callbacks unsubscribe while they run, so walk a copy.
    const auto callbacks = std::exchange(m_state->callbacks, {});
    for (const auto& [id, callback] : callbacks)
        callback();
}

bool HttpCancelToken::isCancelled() const { return m_state->cancelled; }

int HttpCancelToken::subscribe(std::function<void()> callback)
{
    const int id = ++m_state->nextId;
    m_state->callbacks.emplace(id, std::move(callback));
    return id;
}

void HttpCancelToken::unsubscribe(int id) { m_state->callbacks.erase(id); }

// --- HttpRequest / HttpResponse ---------------------------------------------------------------

HttpRequest HttpRequest::get(QUrl url)
{
    HttpRequest r;
    r.url = std::move(url);
    return r;
}

HttpRequest HttpRequest::post(QUrl url, QByteArray body, QByteArray contentType)
{
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = std::move(body);
    r.headers.append({"Content-Type", std::move(contentType)});
    return r;
}

HttpRequest& HttpRequest::withHeader(QByteArray name, QByteArray value)
{
    headers.append({std::move(name), std::move(value)});
    return *this;
}

qint64 HttpResponse::contentLength() const
{
    bool ok = false;
    const qint64 length = header("Content-Length").trimmed().toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

// --- HttpExchange -----------------------------------------------------------------------------

namespace detail {

namespace {

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isHttpScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

int defaultPort(const QUrl& url) { return url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80); }

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().toLower() == b.scheme().toLower() && a.host().toLower() == b.host().toLower() &&
           defaultPort(a) == defaultPort(b);
}

// Headers that carry who the caller is: the standard ones and the usual names of custom ones
// (X-Api-Key, X-Auth-Token, X-Session-Id...).
bool isCredentialHeader(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    if (lower == "authorization" || lower == "proxy-authorization" || lower == "cookie")
        return true;
    static const char* const parts[] = {"auth",     "token",  "key",        "secret",    "session", "cookie",
                                        "password", "passwd", "credential", "signature", "csrf",    "xsrf"};
    return std::any_of(std::begin(parts), std::end(parts), [&](const char* part) { return lower.contains(part); });
}

void removeHeader(HttpHeaders& headers, const QByteArray& name)
{
    headers.removeIf([&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

bool hasHeader(const HttpHeaders& headers, const QByteArray& name)
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QString errorName(QNetworkReply::NetworkError error)
{
    const char* key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return key ? QString::fromLatin1(key) : QString::number(int(error));
}

// Transport failures, as opposed to the error codes Qt gives HTTP statuses.
bool isTransportError(QNetworkReply::NetworkError error) { return error != QNetworkReply::NoError && int(error) < 200; }

HttpErrorKind kindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return HttpErrorKind::refused;
    case QNetworkReply::HostNotFoundError:
        return HttpErrorKind::hostNotFound;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return HttpErrorKind::unreachable;
    case QNetworkReply::TimeoutError:
        return HttpErrorKind::timeout;
    case QNetworkReply::OperationCanceledError:
        return HttpErrorKind::cancelled;
    case QNetworkReply::SslHandshakeFailedError:
        return HttpErrorKind::tls;
    case QNetworkReply::TooManyRedirectsError:
        return HttpErrorKind::tooManyRedirects;
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProtocolUnknownError:
        return HttpErrorKind::badScheme;
    default:
        return HttpErrorKind::network;
    }
}

QString messageOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("connection refused");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("the server closed the connection");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("host not found");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("network unavailable");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("TLS handshake failed");
    default:
        return QStringLiteral("transfer failed (%1)").arg(errorName(error));
    }
}

} // namespace

// One request across its redirects, from the first byte sent to the last byte read. Signals
// from Qt only update state and wake the one coroutine waiting on it; the wake-up is queued so
// that the waiting code never runs inside a QNetworkReply signal.
class HttpExchange : public QObject {
public:
    HttpExchange(NetworkPool* pool, Clock& clock, Scheduler& scheduler, HttpRequest request, bool streaming)
        : m_pool(pool)
        , m_nam(pool->current())
        , m_clock(clock)
        , m_scheduler(scheduler)
        , m_request(std::move(request))
        , m_streaming(streaming)
    {
    }

    ~HttpExchange() override { shutdown(); }

    static void dispose(HttpExchange* exchange)
    {
        exchange->shutdown();
        exchange->deleteLater();
    }

    const HttpResponse& head() const { return m_head; }
    qint64 delivered() const { return m_delivered; }
    const HttpRequest& request() const { return m_request; }

    QCoro::Task<void> openHead()
    {
        start();
        while (m_phase == Phase::head)
            co_await Wait{this};
        if (m_phase == Phase::failed)
            std::rethrow_exception(m_error);
    }

    QCoro::Task<std::optional<QByteArray>> nextChunk()
    {
        for (;;) {
            if (m_phase == Phase::failed)
                std::rethrow_exception(m_error);
            if (m_phase == Phase::done)
                co_return std::nullopt;
            if (m_phase != Phase::body)
                throw std::logic_error("HttpExchange: body read before the head");
            std::optional<QByteArray> chunk = takeAvailable();
            if (chunk)
                co_return chunk;
            if (m_phase != Phase::body)
                continue;
            if (m_replyFinished) {
                finishBody();
                continue;
            }
            co_await Wait{this};
        }
    }

    // For a non-2xx head: keeps the first bytes of the body and throws them with the status.
    QCoro::Task<void> throwStatus()
    {
        QByteArray prefix;
        // The prefix has its own bound, whatever limit the body had.
        m_request.maxBodyBytes = HttpException::bodyPrefixLimit;
        m_truncateAtLimit = true;
        try {
            while (prefix.size() < HttpException::bodyPrefixLimit) {
                std::optional<QByteArray> chunk = co_await nextChunk();
                if (!chunk)
                    break;
                prefix += *chunk;
            }
        } catch (const HttpException&) {
            // A body cut short still tells what the server said.
        }
        HttpException error(m_head.status, std::move(prefix), m_head.headers, m_head.url);
        shutdown();
        throw error;
    }

    void cancel() { fail(HttpErrorKind::cancelled, QStringLiteral("cancelled")); }

    void shutdown()
    {
        noteHeadDropped();
        stopTimers();
        dropReply();
        if (m_cancelSubscription) {
            m_request.cancelToken.unsubscribe(m_cancelSubscription);
            m_cancelSubscription = 0;
        }
        if (m_phase == Phase::head || m_phase == Phase::body || m_phase == Phase::idle) {
            m_phase = Phase::failed;
            m_error =
                std::make_exception_ptr(HttpException(HttpErrorKind::cancelled, QStringLiteral("cancelled"), m_url));
        }
    }

private:
    enum class Phase { idle, head, body, done, failed };

    struct Wait {
        HttpExchange* self;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { self->suspend(handle); }
        void await_resume() const noexcept { }
    };

    void start()
    {
        m_url = m_request.url;
        if (!isHttpScheme(m_url)) {
            fail(HttpErrorKind::badScheme, QStringLiteral("only http and https addresses are fetched"));
            return;
        }
        if (m_request.cancelToken.isCancelled()) {
            fail(HttpErrorKind::cancelled, QStringLiteral("cancelled"));
            return;
        }
        if (!m_nam) {
            fail(HttpErrorKind::cancelled, QStringLiteral("the client is gone"));
            return;
        }
        m_cancelSubscription = m_request.cancelToken.subscribe([this] { cancel(); });
        m_method = m_request.method.toUpper();
        m_body = m_request.body;
        m_headers = m_request.headers;
        m_phase = Phase::head;
        if (m_request.deadline.count() > 0) {
            m_deadlineTimer = m_scheduler.singleShot(m_request.deadline, [this] {
                fail(HttpErrorKind::timeout,
                     QStringLiteral("no complete answer within %1 ms").arg(m_request.deadline.count()));
            });
        }
        issue();
    }

    void issue()
    {
        QNetworkRequest request(m_url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto& [name, value] : m_headers)
            request.setRawHeader(name, value);
        // We ask for compression ourselves, which keeps Qt from decoding: our inflater notices a
        // body cut short (Qt 6.4 now and then reports a chunked body cut by the server as
        // complete; the gzip trailer then shows the cut) and applies the size limit as it goes.
        if (!hasHeader(m_headers, "Accept-Encoding"))
            request.setRawHeader("Accept-Encoding", "gzip, deflate");
        m_manualDecode = !m_request.rawBody;

        QNetworkReply* reply = nullptr;
        if (m_method == "GET" && m_body.isEmpty())
            reply = m_nam->get(request);
        else if (m_method == "HEAD")
            reply = m_nam->head(request);
        else if (m_method == "POST")
            reply = m_nam->post(request, m_body);
        else if (m_method == "PUT")
            reply = m_nam->put(request, m_body);
        else if (m_method == "DELETE" && m_body.isEmpty())
            reply = m_nam->deleteResource(request);
        else
            reply = m_nam->sendCustomRequest(request, m_method, m_body);

        if (m_streaming && m_request.readBufferSize > 0)
            reply->setReadBufferSize(m_request.readBufferSize);
        m_reply = reply;
        m_replyFinished = false;
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
            if (reply == m_reply)
                onHeadCandidate();
        });
        connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
            if (reply != m_reply)
                return;
            markActivity();
            if (m_phase == Phase::head)
                onHeadCandidate();
            wake();
        });
        connect(reply, &QNetworkReply::uploadProgress, this, [this, reply] {
            if (reply == m_reply)
                markActivity();
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            if (reply == m_reply)
                onFinished();
        });
        connect(reply, &QObject::destroyed, this, [this, reply] {
            if (reply != m_reply)
                return;
            m_reply = nullptr;
            fail(HttpErrorKind::cancelled, QStringLiteral("the client is gone"));
        });
        // Qt may finish a reply before its signals could be connected (an early local error).
        if (reply->isFinished()) {
            QMetaObject::invokeMethod(
                this,
                [this, reply] {
                    if (reply == m_reply && !m_replyFinished)
                        onFinished();
                },
                Qt::QueuedConnection);
        }
        markActivity();
        armInactivity();
    }

    void onHeadCandidate()
    {
        if (m_phase != Phase::head || !m_reply)
            return;
        const QVariant statusAttribute = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!statusAttribute.isValid())
            return;
        const int status = statusAttribute.toInt();
        if (isRedirectStatus(status)) {
            const QByteArray location = m_reply->rawHeader("Location").trimmed();
            if (!location.isEmpty()) {
                followRedirect(status, location);
                return;
            }
        }
        m_head.status = status;
        m_head.reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        m_head.headers = m_reply->rawHeaderPairs();
        m_head.url = m_url;

        const bool delivered = m_head.isSuccess() || !m_request.throwOnHttpError;
        const qint64 announced = m_head.contentLength();
        if (delivered && m_method != "HEAD" && m_request.maxBodyBytes >= 0 && announced > m_request.maxBodyBytes) {
            fail(HttpErrorKind::tooLarge, QStringLiteral("the announced body of %1 bytes is over the limit of %2")
                                              .arg(announced)
                                              .arg(m_request.maxBodyBytes));
            return;
        }
        if (m_manualDecode) {
            const QByteArray encoding = m_head.header("Content-Encoding").trimmed().toLower();
            if (encoding == "gzip" || encoding == "x-gzip") {
                m_inflater = std::make_unique<GzipInflater>(GzipInflater::Format::gzip);
            } else if (encoding == "deflate") {
                m_inflater = std::make_unique<GzipInflater>(GzipInflater::Format::automatic);
            } else if (!encoding.isEmpty() && encoding != "identity") {
                fail(HttpErrorKind::network,
                     QStringLiteral("unsupported Content-Encoding %1").arg(QString::fromLatin1(encoding)));
                return;
            }
        }
        if (!m_streaming && !m_inflater && announced > 0)
            m_reserve = m_request.maxBodyBytes >= 0 ? std::min(announced, m_request.maxBodyBytes) : announced;
        m_phase = Phase::body;
        wake();
    }

    void followRedirect(int status, const QByteArray& location)
    {
        const QUrl target = m_url.resolved(QUrl::fromEncoded(location));
        dropReply();
        if (++m_redirects > m_request.maxRedirects) {
            fail(HttpErrorKind::tooManyRedirects, QStringLiteral("more than %1 redirects").arg(m_request.maxRedirects));
            return;
        }
        if (!isHttpScheme(target)) {
            fail(HttpErrorKind::badScheme, QStringLiteral("redirect to an address that is not http or https"));
            return;
        }
        if (!m_nam) {
            fail(HttpErrorKind::cancelled, QStringLiteral("the client is gone"));
            return;
        }
        // Credentials meant for one origin are not handed to another.
        if (!sameOrigin(m_url, target))
            m_headers.removeIf([](const auto& h) { return isCredentialHeader(h.first); });
        if ((status == 303 && m_method != "HEAD") || ((status == 301 || status == 302) && m_method == "POST")) {
            m_method = "GET";
            m_body.clear();
            removeHeader(m_headers, "Content-Type");
            removeHeader(m_headers, "Content-Length");
        }
        m_url = target;
        issue();
    }

    void onFinished()
    {
        m_replyFinished = true;
        if (m_phase == Phase::head) {
            onHeadCandidate();
            if (m_phase == Phase::head && m_reply && m_reply->isFinished()) {
                const QNetworkReply::NetworkError error = m_reply->error();
                fail(error == QNetworkReply::NoError ? HttpErrorKind::network : kindOf(error),
                     error == QNetworkReply::NoError ? QStringLiteral("no answer") : messageOf(error));
                return;
            }
        }
        if (m_phase == Phase::body && m_reply) {
            const QNetworkReply::NetworkError error = m_reply->error();
            if (isTransportError(error)) {
                fail(kindOf(error), error == QNetworkReply::RemoteHostClosedError
                                        ? QStringLiteral("the connection closed before the body ended")
                                        : messageOf(error));
                return;
            }
        }
        wake();
    }

    // Hands out what the reply holds, decoded and checked against the size limit.
    std::optional<QByteArray> takeAvailable()
    {
        while (m_phase == Phase::body && m_reply && m_reply->bytesAvailable() > 0) {
            const qint64 size = m_streaming && m_request.readBufferSize > 0
                                    ? std::min(m_request.readBufferSize, m_reply->bytesAvailable())
                                    : m_reply->bytesAvailable();
            QByteArray wire = m_reply->read(size);
            m_wireBytes += wire.size();
            const qint64 budget = m_request.maxBodyBytes < 0 ? -1 : m_request.maxBodyBytes - m_delivered;
            QByteArray out;
            bool overLimit = false;
            if (m_inflater) {
                switch (m_inflater->inflate(wire, out, budget)) {
                case GzipInflater::Result::ok:
                    break;
                case GzipInflater::Result::tooLarge:
                    overLimit = true;
                    break;
                case GzipInflater::Result::corrupt:
                    fail(HttpErrorKind::network, QStringLiteral("the compressed body is corrupt"));
                    return std::nullopt;
                }
            } else {
                overLimit = budget >= 0 && wire.size() > budget;
                out = std::move(wire);
            }
            if (overLimit) {
                if (!m_truncateAtLimit) {
                    failTooLarge();
                    return std::nullopt;
                }
                out.truncate(qsizetype(budget));
                m_phase = Phase::done;
                stopTimers();
                dropReply();
            }
            m_delivered += out.size();
            if (!out.isEmpty())
                return out;
        }
        return std::nullopt;
    }

    void failTooLarge()
    {
        fail(HttpErrorKind::tooLarge,
             QStringLiteral("the body is over the limit of %1 bytes").arg(m_request.maxBodyBytes));
    }

    void finishBody()
    {
        if (m_inflater && (m_inflater->hasPartialStream() || (m_wireBytes > 0 && !m_inflater->isComplete()))) {
            fail(HttpErrorKind::network, QStringLiteral("the compressed body ends early"));
            return;
        }
        // Qt now and then reports a body cut by the server as complete: hold it to its length.
        const qint64 announced = m_head.contentLength();
        const bool bodyless = m_method == "HEAD" || m_head.status == 204 || m_head.status == 304;
        if (!bodyless && announced >= 0 && m_wireBytes < announced) {
            fail(HttpErrorKind::network, QStringLiteral("the connection closed before the body ended"));
            return;
        }
        m_phase = Phase::done;
        stopTimers();
        dropReply();
    }

    void fail(HttpErrorKind kind, const QString& message)
    {
        if (m_phase == Phase::done || m_phase == Phase::failed)
            return;
        noteHeadDropped();
        m_phase = Phase::failed;
        m_error = std::make_exception_ptr(HttpException(kind, message, m_url));
        stopTimers();
        dropReply();
        wake();
    }

    // Qt shows nothing of a head until it is whole, so a server sending header lines without
    // end looks like silence here; the pool checks whether Qt's thread is stuck on it.
    void noteHeadDropped()
    {
        if (m_phase == Phase::head && m_reply && !m_reply->isFinished() && m_pool && m_nam)
            m_pool->headDropped(m_nam, m_url);
    }

    void dropReply()
    {
        QNetworkReply* reply = std::exchange(m_reply, nullptr);
        if (!reply)
            return;
        reply->disconnect(this);
        if (!reply->isFinished())
            reply->abort();
        reply->deleteLater();
    }

    void stopTimers()
    {
        m_deadlineTimer.cancel();
        m_inactivityTimer.cancel();
    }

    void markActivity() { m_lastActivity = m_clock.now(); }

    void armInactivity()
    {
        if (m_request.inactivity.count() <= 0 || m_inactivityTimer.isActive())
            return;
        if (m_phase != Phase::head && m_phase != Phase::body)
            return;
        const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.now() - m_lastActivity);
        const auto remaining = std::max(m_request.inactivity - idle, std::chrono::milliseconds(1));
        m_inactivityTimer = m_scheduler.singleShot(remaining, [this] { onInactivityTimer(); });
    }

    void onInactivityTimer()
    {
        if (m_phase != Phase::head && m_phase != Phase::body)
            return;
        // A stream reader busy with its last chunk is not the server's silence; the timer
        // starts again when it waits.
        if (m_phase == Phase::body && !m_waiter)
            return;
        if (m_clock.now() - m_lastActivity >= m_request.inactivity) {
            fail(HttpErrorKind::inactivity,
                 QStringLiteral("nothing received for %1 ms").arg(m_request.inactivity.count()));
            return;
        }
        armInactivity();
    }

    void suspend(std::coroutine_handle<> handle)
    {
        m_waiter = handle;
        if (m_phase == Phase::body)
            markActivity();
        armInactivity();
    }

    void wake()
    {
        if (!m_waiter || m_wakeQueued)
            return;
        m_wakeQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_wakeQueued = false;
                if (auto handle = std::exchange(m_waiter, nullptr))
                    handle.resume();
            },
            Qt::QueuedConnection);
    }

public:
    qint64 reserveHint() const { return m_reserve; }

private:
    QPointer<NetworkPool> m_pool;
    QPointer<QNetworkAccessManager> m_nam;
    Clock& m_clock;
    Scheduler& m_scheduler;
    HttpRequest m_request;
    bool m_streaming;

    Phase m_phase = Phase::idle;
    std::exception_ptr m_error;
    QUrl m_url;
    QByteArray m_method;
    QByteArray m_body;
    HttpHeaders m_headers;
    int m_redirects = 0;
    QNetworkReply* m_reply = nullptr;
    bool m_replyFinished = false;
    bool m_manualDecode = false;
    bool m_truncateAtLimit = false;
    std::unique_ptr<GzipInflater> m_inflater;
    HttpResponse m_head;
    qint64 m_delivered = 0;
    qint64 m_wireBytes = 0;
    qint64 m_reserve = 0;

    TimerHandle m_deadlineTimer;
    TimerHandle m_inactivityTimer;
    Micros m_lastActivity{0};
    int m_cancelSubscription = 0;

    std::coroutine_handle<> m_waiter;
    bool m_wakeQueued = false;
};

} // namespace detail

// --- HttpStream -------------------------------------------------------------------------------

HttpStream::HttpStream(std::unique_ptr<detail::HttpExchange, void (*)(detail::HttpExchange*)> exchange)
    : m_exchange(std::move(exchange))
{
}

HttpStream::~HttpStream() = default;

const HttpResponse& HttpStream::head() const { return m_exchange->head(); }

QCoro::Task<std::optional<QByteArray>> HttpStream::next() { return m_exchange->nextChunk(); }

QCoro::Task<QByteArray> HttpStream::readAll()
{
    QByteArray body;
    while (std::optional<QByteArray> chunk = co_await m_exchange->nextChunk())
        body += *chunk;
    co_return body;
}

void HttpStream::cancel() { m_exchange->cancel(); }

qint64 HttpStream::bytesRead() const { return m_exchange->delivered(); }

// --- HttpClient -------------------------------------------------------------------------------

HttpClient::HttpClient(Clock& clock, Scheduler& scheduler)
    : m_clock(clock)
    , m_scheduler(scheduler)
    , m_pool(std::make_unique<detail::NetworkPool>())
{
}

HttpClient::~HttpClient() = default;

std::unique_ptr<detail::HttpExchange, void (*)(detail::HttpExchange*)> HttpClient::makeExchange(HttpRequest request,
                                                                                                bool streaming)
{
    return {new detail::HttpExchange(m_pool.get(), m_clock, m_scheduler, std::move(request), streaming),
            &detail::HttpExchange::dispose};
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request)
{
    auto exchange = makeExchange(std::move(request), false);
    co_await exchange->openHead();
    if (exchange->request().throwOnHttpError && !exchange->head().isSuccess())
        co_await exchange->throwStatus();
    HttpResponse response = exchange->head();
    if (exchange->reserveHint() > 0)
        response.body.reserve(qsizetype(exchange->reserveHint()));
    while (std::optional<QByteArray> chunk = co_await exchange->nextChunk()) {
        if (response.body.isEmpty() && response.body.capacity() < chunk->size())
            response.body = std::move(*chunk);
        else
            response.body += *chunk;
    }
    co_return response;
}

QCoro::Task<std::unique_ptr<HttpStream>> HttpClient::openStream(HttpRequest request)
{
    auto exchange = makeExchange(std::move(request), true);
    co_await exchange->openHead();
    if (exchange->request().throwOnHttpError && !exchange->head().isSuccess())
        co_await exchange->throwStatus();
    co_return std::unique_ptr<HttpStream>(new HttpStream(std::move(exchange)));
}

HttpErrorKind httpErrorKindOf(QNetworkReply::NetworkError error) { return detail::kindOf(error); }

QString httpTransportErrorText(QNetworkReply::NetworkError error)
{
    return QString::fromUtf8(HttpException(detail::kindOf(error), detail::messageOf(error)).what());
}

} // namespace ostrel
