// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "http/http_client.h"

#include "http/connection_pool.h"
#include "http/gzip_inflater.h"
#include "http/http1_framing.h"

#include <QLocale>
#include <QMetaEnum>
#include <QNetworkCookie>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <coroutine>
#include <mutex>
#include <stdexcept>

namespace ostrel {

// --- HttpCancelToken --------------------------------------------------------------------------

HttpCancelToken::HttpCancelToken()
    : m_state(std::make_shared<State>())
{
}

// Works once: later calls return at the flag. The flag is set before the callbacks run, so a
// callback that asks isCancelled() gets true. The map is emptied by the exchange, so an
// unsubscribe() from inside a callback erases nothing and leaves the walk undisturbed.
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

// A callback added after cancel() is stored but not called, so check isCancelled() first, as
// HttpExchange::start() does. HttpExchange reads a subscription id of 0 as "none", so an id must
// not be 0; the counter is raised before it is used.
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

// Gives -1 for a missing, negative or non-numeric value. A repeated header joined as "5, 5" also
// gives -1, although chooseFraming() reads it as 5; the early size check and the reserve are then
// skipped, and the limit is applied as the bytes arrive.
qint64 HttpResponse::contentLength() const
{
    bool ok = false;
    const qint64 length = header("Content-Length").trimmed().toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

// --- HttpExchange -----------------------------------------------------------------------------

namespace detail {

namespace {

// 300 and 304 are left out, so they reach the caller as ordinary answers.
bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Applied to the first address and again to each redirect target, so a server cannot lead the
// client to another scheme such as file. An address without a host is refused too.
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

// Only these may go to the server twice: a POST or PATCH sent again could act twice.
bool isIdempotent(const QByteArray& method)
{
    // The comparison is case-sensitive and relies on start() having put the method in upper case.
    static const char* const methods[] = {"GET", "HEAD", "OPTIONS", "TRACE", "PUT", "DELETE"};
    return std::any_of(std::begin(methods), std::end(methods), [&](const char* m) { return method == m; });
}

// Headers that carry who the caller is: the standard ones and the usual names of custom ones
// (X-Api-Key, X-Auth-Token, X-Session-Id...).
bool isCredentialHeader(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    if (lower == "authorization" || lower == "proxy-authorization" || lower == "cookie")
        return true;
    // Matched as substrings of the lower-case name, so the net is wide: X-Author contains "auth"
    // and is dropped as well. The price of a false match is a header lost on a redirect to another
    // origin; a miss would hand a credential over.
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
    // valueToKey() returns null for a value the enum does not list; the number is shown then.
    const char* key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return key ? QString::fromLatin1(key) : QString::number(int(error));
}

// What is not listed becomes a plain network error, including a connection closed by the server
// and the proxy errors. The redirect cases do not come out of replyErrorOf(); they matter to
// callers of httpErrorKindOf().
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

// A timeout has no wording of its own here and comes out as "transfer failed (TimeoutError)".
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

bool isDigitChar(char c) { return c >= '0' && c <= '9'; }

// A method or header name: an HTTP token.
bool isToken(const QByteArray& text)
{
    // Space, colon and control characters are not in the set, so a name that passes cannot end
    // early in the request line or a header line. An empty name fails.
    static const QByteArray marks = "!#$%&'*+-.^_`|~";
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigitChar(c) || marks.contains(c);
    });
}

// An empty value passes. CR, LF and NUL are the bytes refused, since a line break would end the
// header line that sendRequest() writes.
bool isFieldValue(const QByteArray& text)
{
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

// What Qt's own stack sent, so servers that look at it see no change.
QByteArray acceptLanguage()
{
    // "C" gives "en,*", "en_US" gives "en-US,*" and "de_DE" gives "de-DE,en,*": English is added
    // as a second choice unless the locale is English already.
    QString locale = QLocale::system().name();
    if (locale == QLatin1String("C"))
        return "en,*";
    locale.replace(QLatin1Char('_'), QLatin1Char('-'));
    return (locale.startsWith(QLatin1String("en-")) ? locale + QStringLiteral(",*") : locale + QStringLiteral(",en,*"))
        .toLatin1();
}

// Socket failures in the terms of Qt's network errors, which callers already know.
QNetworkReply::NetworkError replyErrorOf(QAbstractSocket::SocketError error)
{
    // The result goes on to kindOf() and messageOf(). Anything unlisted ends as
    // UnknownNetworkError, which kindOf() turns into a plain network error.
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError:
        return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyNotFoundError:
        return QNetworkReply::ProxyNotFoundError;
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

} // namespace

// One request across its redirects, from the first byte sent to the last byte read, over our
// own HTTP/1.1 on a pooled connection. Socket signals only update state and wake the one
// coroutine waiting on it; the wake-up is queued so that the waiting code never runs inside a
// socket signal.
class HttpExchange : public QObject {
public:
    // Nothing is sent yet: the work begins with start(), called from openHead(). The clock and
    // scheduler are kept by reference and must outlive the exchange.
    HttpExchange(ConnectionPool* pool, Clock& clock, Scheduler& scheduler, HttpRequest request, bool streaming)
        : m_pool(pool)
        , m_clock(clock)
        , m_scheduler(scheduler)
        , m_request(std::move(request))
        , m_streaming(streaming)
    {
        connect(pool, &QObject::destroyed, this, [this] { fail(HttpErrorKind::cancelled, clientGone()); });
    }

    ~HttpExchange() override { shutdown(); }

    // The deleter used by makeExchange(). The connection, timers and token subscription are let go
    // at once, but the object itself lives until the event loop comes round: the owner may be
    // destroyed by the coroutine that wake() is just resuming, with a member of this object still
    // on the call stack.
    static void dispose(HttpExchange* exchange)
    {
        exchange->shutdown();
        exchange->deleteLater();
    }

    const HttpResponse& head() const { return m_head; }
    qint64 delivered() const { return m_delivered; }
    const HttpRequest& request() const { return m_request; }

    // To be called once, before nextChunk(). start() may fail on the spot, in which case the loop
    // is skipped and the error is thrown straight away. Failures are stored in m_error and thrown
    // here, in the coroutine, so no exception passes through a Qt signal handler.
    QCoro::Task<void> openHead()
    {
        start();
        while (m_phase == Phase::head)
            co_await Wait{this};
        if (m_phase == Phase::failed)
            std::rethrow_exception(m_error);
    }

    // Gives the next non-empty piece of the body, or nullopt at its end, again on each further
    // call. State is looked at before waiting, so bytes that came in while nobody waited are found
    // without a new signal. A failure is thrown even if unread bytes are left.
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
            // takeAvailable() may have ended or failed the body while finding no bytes. The
            // connection is gone by then and no signal would come to end a wait, so the phase is
            // looked at again.
            if (m_phase != Phase::body)
                continue;
            co_await Wait{this};
        }
    }

    // For a non-2xx head: keeps the first bytes of the body and throws them with the status.
    QCoro::Task<void> throwStatus()
    {
        // Must run before any body byte is taken, since the new limit is counted against
        // m_delivered. With m_truncateAtLimit set, takeAvailable() cuts the body at the limit and
        // ends it normally where it would otherwise fail with tooLarge.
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
        // Built before shutdown() so that the status, headers and address are copied while the
        // exchange is intact. If the body was cut short, shutdown() drops the connection without
        // reuse, as unread body bytes may still follow on it.
        HttpException error(m_head.status, std::move(prefix), m_head.headers, m_head.url);
        shutdown();
        throw error;
    }

    void cancel() { fail(HttpErrorKind::cancelled, QStringLiteral("cancelled")); }

    // May run more than once: dispose() calls it, and so does the destructor after it. An exchange
    // still under way is marked as cancelled, so a later nextChunk() throws and does not wait for
    // a connection that is gone; one that is done stays done.
    void shutdown()
    {
        stopTimers();
        dropConnection(false);
        // The callback holds a bare pointer to this object, while the token's state is shared and
        // can outlive it, so the subscription has to end here.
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

    // Stays 0 unless the whole body is collected, its length was announced and it is not
    // compressed.
    qint64 reserveHint() const { return m_reserve; }

private:
    // The path is idle, head, body, done, and failed can follow any of the first three. done and
    // failed are final: fail() and shutdown() leave them as they are. A redirect stays in head.
    enum class Phase { idle, head, body, done, failed };

    // Suspends without a test of its own, so the caller checks the phase first and again
    // afterwards in a loop. There is room for one handle in m_waiter, so two coroutines must not
    // wait on one exchange.
    struct Wait {
        HttpExchange* self;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { self->suspend(handle); }
        void await_resume() const noexcept { }
    };

    static QString clientGone() { return QStringLiteral("the client is gone"); }

    void start()
    {
        // The checks come before the subscription and the timer, so a refused request leaves
        // nothing to undo. fail() finds no waiter at this point; openHead() sees the phase and
        // throws.
        m_url = m_request.url;
        if (!isHttpScheme(m_url)) {
            fail(HttpErrorKind::badScheme, QStringLiteral("only http and https addresses are fetched"));
            return;
        }
        if (m_request.cancelToken.isCancelled()) {
            fail(HttpErrorKind::cancelled, QStringLiteral("cancelled"));
            return;
        }
        if (!m_pool) {
            fail(HttpErrorKind::cancelled, clientGone());
            return;
        }
        // Working copies: redirects and the 401 answer change these, while m_request keeps the
        // method, address and headers as the caller gave them, which is also what the observer is
        // told.
        m_method = m_request.method.toUpper();
        m_body = m_request.body;
        m_headers = m_request.headers;
        // A line break in a header would let it write further headers, or a second request.
        if (!isToken(m_method) || !std::all_of(m_headers.begin(), m_headers.end(), [](const auto& h) {
                return isToken(h.first) && isFieldValue(h.second);
            })) {
            fail(HttpErrorKind::network, QStringLiteral("the request has a malformed method or header"));
            return;
        }
        m_cancelSubscription = m_request.cancelToken.subscribe([this] { cancel(); });
        // Must come before issue(), because acquire() does nothing in any phase but head.
        m_phase = Phase::head;
        // Runs from here across redirects, retries and the body; issue() does not restart it. Zero
        // or less means no deadline.
        if (m_request.deadline.count() > 0) {
            m_deadlineTimer = m_scheduler.singleShot(m_request.deadline, [this] {
                fail(HttpErrorKind::timeout,
                     QStringLiteral("no complete answer within %1 ms").arg(m_request.deadline.count()));
            });
        }
        issue();
    }

    // Sends the request (again, after a redirect) on a pooled connection.
    void issue()
    {
        // These belong to one hop, so each redirect target gets its own retry and starts again at
        // the first proxy. m_redirects and m_triedUrlCredentials are left alone, as they count
        // over the whole exchange.
        m_retried = false;
        m_proxyIndex = 0;
        // The time is set first because armInactivity() works out the remaining wait from it. If a
        // timer from the previous hop is still running it is kept, and it reads the new time when
        // it fires.
        markActivity();
        armInactivity();
        acquire(false);
    }

    void acquire(bool fresh)
    {
        // The pool's callback can come after the exchange has failed or already has a connection;
        // a second lease would then overwrite the first.
        if (m_phase != Phase::head || m_lease.socket)
            return;
        if (!m_pool) {
            fail(HttpErrorKind::cancelled, clientGone());
            return;
        }
        // An empty result means no connection can be had now, and the pool calls back later. That
        // wait is not marked as activity, so it counts against the inactivity time. Past the first
        // proxy a new connection is asked for, whatever `fresh` says.
        std::optional<Lease> lease = m_pool->take(m_url, fresh || m_proxyIndex > 0, m_proxyIndex);
        if (!lease) {
            m_pool->waitFor(m_url, this, [this] { acquire(false); });
            return;
        }
        attach(std::move(*lease));
    }

    void attach(Lease lease)
    {
        m_lease = std::move(lease);
        // All state tied to one connection starts over, so that a retry or redirect does not mix
        // in bytes or a half-read head from the connection before.
        m_in.clear();
        m_headReader = ResponseHeadReader();
        m_framer = BodyFramer();
        m_gotBytes = false;
        m_closed = false;
        // A reused connection sends no connected or encrypted signal, so both steps count as done
        // from the start. onSocketEnded() uses these flags to tell a proxy out of reach or a
        // failed handshake from a server that closed.
        m_tcpConnected = m_lease.reused;
        m_tlsDone = m_lease.reused;
        QAbstractSocket* socket = m_lease.socket;
        // The floor is 4096 + 2 = 4098 bytes, the longest chunk-size line with its CR LF. With a
        // smaller buffer, such as 1000, a long line could never be whole and the body would stand
        // still. pull() and canPullMore() use the same bound.
        if (m_streaming && m_request.readBufferSize > 0)
            socket->setReadBufferSize(std::max<qint64>(m_request.readBufferSize, BodyFramer::maxLineBytes + 2));
        connect(socket, &QAbstractSocket::connected, this, [this] {
            m_tcpConnected = true;
            markActivity();
            if (!m_lease.encrypted)
                sendRequest();
        });
        if (m_lease.encrypted) {
            connect(static_cast<QSslSocket*>(socket), &QSslSocket::encrypted, this, [this] {
                m_tlsDone = true;
                markActivity();
                sendRequest();
            });
        }
        connect(socket, &QAbstractSocket::readyRead, this, [this] { onReadable(); });
        connect(socket, &QAbstractSocket::bytesWritten, this, [this] { markActivity(); });
        // One ending can raise both this signal and disconnected; onSocketEnded() ignores the
        // second through m_closed or the missing socket.
        connect(socket, &QAbstractSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError error) { onSocketEnded(error); });
        connect(socket, &QAbstractSocket::disconnected, this,
                [this] { onSocketEnded(QAbstractSocket::RemoteHostClosedError); });
        // The pointer is cleared before fail(), so that dropConnection() finds no socket and
        // leaves the one being destroyed alone.
        connect(socket, &QObject::destroyed, this, [this] {
            m_lease.socket = nullptr;
            fail(HttpErrorKind::cancelled, clientGone());
        });
        // The signals are connected before connecting starts, so an early result is not missed. A
        // reused connection is ready, and the request goes out at once.
        if (m_lease.reused)
            sendRequest();
        else
            ConnectionPool::startConnecting(m_lease);
    }

    // An IPv6 host gets its brackets back, as in [::1]:8080. The port is written when the address
    // names one, even if it is the default for the scheme.
    QByteArray hostHeader() const
    {
        QByteArray host = m_url.host(QUrl::FullyEncoded).toUtf8();
        if (host.contains(':'))
            host = '[' + host + ']';
        if (m_url.port() != -1)
            host += ':' + QByteArray::number(m_url.port());
        return host;
    }

    void sendRequest()
    {
        // The request target exactly as Qt's stack wrote it.
        QUrl::FormattingOptions format = QUrl::RemoveFragment | QUrl::RemoveUserInfo | QUrl::FullyEncoded;
        if (!m_lease.forwardProxy)
            format |= QUrl::RemoveScheme | QUrl::RemoveAuthority;
        QUrl copy = m_url;
        if (copy.path().isEmpty())
            copy.setPath(QStringLiteral("/"));
        else
            format |= QUrl::NormalizePathSegments;
        const QByteArray target = copy.toEncoded(format);

        QByteArray out = m_method + ' ' + target + " HTTP/1.1\r\n";
        if (!hasHeader(m_headers, "Host"))
            out += "Host: " + hostHeader() + "\r\n";
        for (const auto& [name, value] : m_headers) {
            // The caller's framing headers are left out because the length is written below from
            // m_body. A value that disagreed with the bytes sent would make the server read the
            // next request from the wrong place.
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0 ||
                name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
                continue;
            out += name + ": " + value + "\r\n";
        }
        // A Cookie header from the caller replaces the jar's cookies; the two are not merged.
        if (!hasHeader(m_headers, "Cookie") && m_pool) {
            QByteArray cookies;
            for (const QNetworkCookie& cookie : m_pool->cookieJar().cookiesForUrl(m_url))
                cookies += (cookies.isEmpty() ? "" : "; ") + cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
            if (!cookies.isEmpty())
                out += "Cookie: " + cookies + "\r\n";
        }
        // We ask for compression ourselves: our inflater notices a body cut short and applies
        // the size limit as it goes.
        if (!hasHeader(m_headers, "Accept-Encoding"))
            out += "Accept-Encoding: gzip, deflate\r\n";
        if (!hasHeader(m_headers, "Accept-Language"))
            out += "Accept-Language: " + acceptLanguage() + "\r\n";
        if (!hasHeader(m_headers, "User-Agent"))
            out += "User-Agent: Mozilla/5.0\r\n";
        if (!hasHeader(m_headers, "Connection"))
            out += "Connection: Keep-Alive\r\n";
        if (m_lease.forwardProxy && !m_lease.proxyAuthorization.isEmpty() &&
            !hasHeader(m_headers, "Proxy-Authorization"))
            out += "Proxy-Authorization: " + m_lease.proxyAuthorization + "\r\n";
        // An empty POST, PUT or PATCH still says "Content-Length: 0", so the server does not wait
        // for a body or refuse the request. An empty GET sends no length.
        if (!m_body.isEmpty() || m_method == "POST" || m_method == "PUT" || m_method == "PATCH")
            out += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
        out += "\r\n";
        out += m_body;
        m_lease.socket->write(out);
    }

    void onReadable()
    {
        if (!m_lease.socket)
            return;
        // Once a byte has come, the server has begun to answer, and onSocketEnded() no longer
        // sends the request again.
        m_gotBytes = true;
        // Body bytes stay in the socket until the reader asks for them through pull(). That is
        // what lets a full read buffer slow the server down.
        if (m_phase == Phase::body) {
            markActivity();
            wake();
            return;
        }
        if (m_phase != Phase::head)
            return;
        // Head bytes are not activity: the whole head must come within the inactivity time,
        // and within ResponseHeadReader::maxBytes.
        m_in += m_lease.socket->readAll();
        readHead();
    }

    void readHead()
    {
        for (;;) {
            switch (m_headReader.read(m_in)) {
            case ResponseHeadReader::Status::more:
                // Called from onSocketEnded() after the last bytes were added, so a head that is
                // still not whole can no longer be completed.
                if (m_closed)
                    fail(HttpErrorKind::network, QStringLiteral("the server closed the connection"));
                return;
            case ResponseHeadReader::Status::error:
                fail(HttpErrorKind::network, m_headReader.error());
                return;
            case ResponseHeadReader::Status::done:
                break;
            }
            const int status = m_headReader.status();
            // Tested before the other 1xx codes: after a 101 the connection speaks another
            // protocol, and waiting for a final head would read those bytes as HTTP.
            if (status == 101) {
                fail(HttpErrorKind::network, QStringLiteral("the server switched protocols"));
                return;
            }
            // An informational head such as 100 or 103 is dropped with its headers. The final head
            // may already be in m_in, hence the loop and not a wait for more bytes.
            if (status >= 100 && status < 200) {
                m_headReader.next();
                continue;
            }
            onHead();
            return;
        }
    }

    void onHead()
    {
        const HttpHeaders& headers = m_headReader.headers();
        const int status = m_headReader.status();
        // Cookies are stored before a redirect or a 401 is acted on, so the follow-up request
        // already sends them. They are filed under the address of this hop, not the one first
        // asked for.
        if (m_pool) {
            const QByteArray setCookie = headerValue(headers, "Set-Cookie");
            if (!setCookie.isEmpty())
                m_pool->cookieJar().setCookiesFromUrl(QNetworkCookie::parseCookies(setCookie), m_url);
        }
        if (isRedirectStatus(status)) {
            const QByteArray location = headerValue(headers, "Location").trimmed();
            // A redirect status without a Location falls through and is handed over like any other
            // answer.
            if (!location.isEmpty()) {
                followRedirect(status, location);
                return;
            }
        }
        // Credentials in the address answer a Basic challenge once, as Qt's stack did.
        if (status == 401 && !m_triedUrlCredentials && !m_url.userName().isEmpty() &&
            headerValue(headers, "WWW-Authenticate").toLower().contains("basic")) {
            // The flag holds for the rest of the exchange, so wrong credentials lead to one more
            // 401, which the caller gets, and not to a loop. Any earlier Authorization header goes
            // first, so that two are not sent.
            m_triedUrlCredentials = true;
            removeHeader(m_headers, "Authorization");
            m_headers.append({"Authorization", "Basic " + (m_url.userName(QUrl::FullyDecoded) + QLatin1Char(':') +
                                                           m_url.password(QUrl::FullyDecoded))
                                                              .toUtf8()
                                                              .toBase64()});
            dropConnection(false);
            issue();
            return;
        }

        m_head.status = status;
        m_head.reason = m_headReader.reason();
        m_head.headers = headers;
        m_head.url = m_url;

        if (!chooseFraming())
            return;
        // When a non-2xx body will go to throwStatus(), a large announced length must not turn the
        // status error into tooLarge; that body has its own bound.
        const bool delivered = m_head.isSuccess() || !m_request.throwOnHttpError;
        // Taken only when a length frames the body. A HEAD answer may announce 5000 bytes and send
        // none; its framing is none, so it gives -1 and passes any limit.
        const qint64 announced = m_framer.framing() == BodyFramer::Framing::length ? m_head.contentLength() : -1;
        if (delivered && m_request.maxBodyBytes >= 0 && announced > m_request.maxBodyBytes) {
            fail(HttpErrorKind::tooLarge, QStringLiteral("the announced body of %1 bytes is over the limit of %2")
                                              .arg(announced)
                                              .arg(m_request.maxBodyBytes));
            return;
        }
        // With rawBody the bytes are handed over still compressed. Otherwise an encoding that
        // cannot be undone, including a list such as "gzip, br", fails here before any body byte
        // is delivered.
        if (!m_request.rawBody) {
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
        // For a compressed body the announced length is the packed size and says little about the
        // result, so nothing is reserved.
        if (!m_streaming && !m_inflater && announced > 0)
            m_reserve = m_request.maxBodyBytes >= 0 ? std::min(announced, m_request.maxBodyBytes) : announced;
        // The start of the body, or all of it, may already be in m_in behind the head, so the
        // reader is woken without waiting for more bytes.
        m_phase = Phase::body;
        markActivity();
        wake();
    }

    // How the body ends, and whether the connection can carry another request after it.
    bool chooseFraming()
    {
        const int status = m_head.status;
        QList<QByteArray> codings;
        // Empty parts and "identity" change nothing and are skipped: "identity, chunked" counts as
        // just "chunked".
        for (const QByteArray& coding : m_head.header("Transfer-Encoding").toLower().split(',')) {
            if (!coding.trimmed().isEmpty() && coding.trimmed() != "identity")
                codings.append(coding.trimmed());
        }
        const QByteArray length = m_head.header("Content-Length");
        const bool bodyless = m_method == "HEAD" || status == 204 || status == 304;
        bool reusable = true;
        // The order matters. A HEAD, 204 or 304 answer has no body even if its headers describe
        // one; waiting for it would hang. Transfer-Encoding comes next and wins over a length, and
        // with neither the body runs until the server closes.
        if (bodyless) {
            m_framer = BodyFramer(BodyFramer::Framing::none);
        } else if (!codings.isEmpty()) {
            // Chunks are the one transfer coding spoken here (compression comes as Content-Encoding).
            if (codings != QList<QByteArray>{"chunked"}) {
                fail(HttpErrorKind::network,
                     QStringLiteral("unsupported Transfer-Encoding %1").arg(QString::fromLatin1(codings.join(", "))));
                return false;
            }
            m_framer = BodyFramer(BodyFramer::Framing::chunked);
            // A length beside chunks is how bodies get smuggled: never reuse such a connection.
            reusable = length.isEmpty();
        } else if (!length.isEmpty()) {
            qint64 size = -1;
            // Equal repeats are accepted: "12, 12" gives 12, while "12, 13" fails. The digit test
            // refuses signs, as in "+5", which toLongLong() would take; a number too large for 64
            // bits clears `ok` and fails as well.
            for (const QByteArray& part : length.split(',')) {
                const QByteArray digits = part.trimmed();
                bool ok = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), isDigitChar);
                const qint64 value = ok ? digits.toLongLong(&ok) : -1;
                if (!ok || (size >= 0 && value != size)) {
                    fail(HttpErrorKind::network, QStringLiteral("the answer has an invalid Content-Length"));
                    return false;
                }
                size = value;
            }
            m_framer = BodyFramer(BodyFramer::Framing::length, size);
        } else {
            m_framer = BodyFramer(BodyFramer::Framing::untilClose);
        }
        const auto says = [](const QByteArray& value, const char* token) {
            const QList<QByteArray> parts = value.toLower().split(',');
            return std::any_of(parts.begin(), parts.end(), [&](const QByteArray& p) { return p.trimmed() == token; });
        };
        // HTTP/1.1 connections stay open unless the server says close; HTTP/1.0 ones need an
        // explicit keep-alive. The header is split at commas, so "Keep-Alive, Upgrade" matches
        // too. A close in our own request rules out reuse in either case.
        const QByteArray connection = m_head.header("Connection");
        const bool keptByServer =
            m_headReader.minorVersion() >= 1 ? !says(connection, "close") : says(connection, "keep-alive");
        m_keepAlive = reusable && keptByServer && m_framer.framing() != BodyFramer::Framing::untilClose &&
                      !says(headerValue(m_headers, "Connection"), "close");
        return true;
    }

    void followRedirect(int status, const QByteArray& location)
    {
        const QUrl target = m_url.resolved(QUrl::fromEncoded(location));
        // The redirect's body is left unread, so the connection cannot carry another request.
        dropConnection(false);
        // Counted before the comparison: with a maximum of 5 the fifth redirect is followed and
        // the sixth fails; with 0 the first one fails.
        if (++m_redirects > m_request.maxRedirects) {
            fail(HttpErrorKind::tooManyRedirects, QStringLiteral("more than %1 redirects").arg(m_request.maxRedirects));
            return;
        }
        if (!isHttpScheme(target)) {
            fail(HttpErrorKind::badScheme, QStringLiteral("redirect to an address that is not http or https"));
            return;
        }
        // Credentials meant for one origin are not handed to another.
        if (!sameOrigin(m_url, target))
            m_headers.removeIf([](const auto& h) { return isCredentialHeader(h.first); });
        // 303 asks for the result with GET, though a HEAD stays a HEAD. 301 and 302 turn just POST
        // into GET. 307 and 308, and a PUT answered with 301, repeat the method and the body,
        // which is why m_body is kept after sending.
        if ((status == 303 && m_method != "HEAD") || ((status == 301 || status == 302) && m_method == "POST")) {
            m_method = "GET";
            m_body.clear();
            removeHeader(m_headers, "Content-Type");
            removeHeader(m_headers, "Content-Length");
        }
        m_url = target;
        issue();
    }

    // The connection ended or failed: a kept one that the server had closed is tried again on a
    // new one when the request is idempotent (the server may have acted on it before closing);
    // otherwise what was read so far decides.
    void onSocketEnded(QAbstractSocket::SocketError error)
    {
        if (!m_lease.socket || m_closed)
            return;
        if (m_phase == Phase::head) {
            if (m_lease.reused && !m_gotBytes && !m_retried && isIdempotent(m_method) &&
                m_lease.socket->bytesAvailable() == 0) {
                m_retried = true;
                dropConnection(false);
                acquire(true);
                return;
            }
            // A proxy that cannot be reached hands over to the next one the system lists.
            if (!m_tcpConnected && m_lease.moreProxies) {
                m_proxyIndex = m_lease.proxyIndex + 1;
                dropConnection(false);
                acquire(true);
                return;
            }
            // Set before readHead(), which uses it to tell an incomplete head from one still on
            // its way. The last bytes are collected first, since a whole answer may have come just
            // before the close.
            m_closed = true;
            m_in += m_lease.socket->readAll();
            // A server that closes during the handshake reports the same socket error as a normal
            // close; the flags tell the two apart.
            if (m_lease.encrypted && !m_tlsDone && m_tcpConnected) {
                fail(HttpErrorKind::tls, messageOf(QNetworkReply::SslHandshakeFailedError));
                return;
            }
            if (error != QAbstractSocket::RemoteHostClosedError) {
                const QNetworkReply::NetworkError replyError = replyErrorOf(error);
                fail(kindOf(replyError), messageOf(replyError));
                return;
            }
            // If the head is whole, the exchange moves on to the body with m_closed set, and
            // takeAvailable() works with what has already arrived.
            readHead();
            return;
        }
        // The socket is kept, because it may still hold body bytes. The reader drains them, and
        // BodyFramer::finish() then decides whether the body was complete.
        m_closed = true;
        wake();
    }

    // Moves bytes from the socket to m_in; a stream takes no more than its read buffer so that
    // a reader that stops reading holds the server back.
    void pull()
    {
        if (!m_lease.socket)
            return;
        const qint64 available = m_lease.socket->bytesAvailable();
        if (available <= 0)
            return;
        if (m_streaming && m_request.readBufferSize > 0) {
            // What is already waiting in m_in counts against the bound: with a bound of 4098 and
            // 4000 bytes held, at most 98 more are read.
            const qint64 room = std::max<qint64>(m_request.readBufferSize, BodyFramer::maxLineBytes + 2) - m_in.size();
            if (room > 0)
                m_in += m_lease.socket->read(std::min(room, available));
        } else {
            m_in += m_lease.socket->readAll();
        }
    }

    // A round can use up framing alone, such as a chunk-size line, and give no payload. If the
    // socket still holds bytes, no new readyRead need come for them, so takeAvailable() has to go
    // round again and not wait.
    bool canPullMore() const
    {
        if (!m_lease.socket || m_lease.socket->bytesAvailable() <= 0)
            return false;
        return !(m_streaming && m_request.readBufferSize > 0) ||
               m_in.size() < std::max<qint64>(m_request.readBufferSize, BodyFramer::maxLineBytes + 2);
    }

    // Hands out what has arrived, unframed, decoded and checked against the size limit.
    std::optional<QByteArray> takeAvailable()
    {
        while (m_phase == Phase::body) {
            pull();
            QByteArray wire;
            const qint64 most = m_streaming && m_request.readBufferSize > 0 ? m_request.readBufferSize : -1;
            const BodyFramer::Status status = m_framer.decode(m_in, wire, most);
            if (status == BodyFramer::Status::error) {
                fail(HttpErrorKind::network, m_framer.error());
                return std::nullopt;
            }
            // The end of the body is acted on in a round without payload. When the last bytes and
            // the end come together, the bytes are handed out first and the next call finds the
            // end.
            if (wire.isEmpty()) {
                if (status == BodyFramer::Status::done) {
                    finishBody();
                    return std::nullopt;
                }
                if (canPullMore())
                    continue;
                // Reached when the socket has nothing more to give, which finish() requires. If
                // the connection is still open, the empty result with the phase still at body
                // tells nextChunk() to wait.
                if (m_closed) {
                    if (m_framer.finish() == BodyFramer::Status::error)
                        fail(HttpErrorKind::network, m_framer.error());
                    else
                        finishBody();
                }
                return std::nullopt;
            }
            m_wireBytes += wire.size();
            // What the limit leaves, counted in decoded bytes; -1 means no limit. With a limit of
            // 10 and 8 delivered it is 2: two more bytes pass, a third is over. The inflater gets
            // the same figure, so a small packed body cannot unpack without bound.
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
                // Ends the body here, past the checks in finishBody(), since a body cut on purpose
                // is not complete. The rest of it is still on the connection, so that is not
                // reused.
                out.truncate(qsizetype(budget));
                m_phase = Phase::done;
                stopTimers();
                dropConnection(false);
            }
            m_delivered += out.size();
            // The inflater can take input and give nothing yet, for instance from a header. An
            // empty chunk is not handed out; the loop tries for more.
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
        // A compressed body can satisfy its outer framing and still stop in the middle of its
        // stream. One with no bytes at all passes, as in the answer to a HEAD that names a
        // Content-Encoding.
        if (m_inflater && (m_inflater->hasPartialStream() || (m_wireBytes > 0 && !m_inflater->isComplete()))) {
            fail(HttpErrorKind::network, QStringLiteral("the compressed body ends early"));
            return;
        }
        m_phase = Phase::done;
        stopTimers();
        // Reuse needs an agreed keep-alive, an open connection and a finished framing. Bytes left
        // in m_in would belong to no request, and the next one on this connection could take them
        // for its answer, so they rule it out too.
        dropConnection(m_keepAlive && !m_closed && m_in.isEmpty() && m_framer.isDone());
    }

    void fail(HttpErrorKind kind, const QString& message)
    {
        // The first outcome stands. The phase changes before the connection is dropped, so a
        // signal or callback raised by the clean-up comes back here and does nothing. The error
        // names the hop it happened on, not the first address.
        if (m_phase == Phase::done || m_phase == Phase::failed)
            return;
        m_phase = Phase::failed;
        m_error = std::make_exception_ptr(HttpException(kind, message, m_url));
        stopTimers();
        dropConnection(false);
        wake();
    }

    // Gives the connection back to the pool (kept for the next request when `reusable`).
    void dropConnection(bool reusable)
    {
        // The lease is taken out of the member first, so a nested or repeated call finds no socket
        // and returns.
        Lease lease = std::exchange(m_lease, Lease());
        if (!lease.socket)
            return;
        // Must come before the hand-over, or signals from the next request on this socket, or from
        // its closing, would still reach this exchange.
        lease.socket->disconnect(this);
        if (m_pool) {
            m_pool->giveBack(std::move(lease), reusable);
        } else {
            // With the pool gone nobody else takes the socket back. It is deleted later because
            // this may run inside one of its own signals.
            lease.socket->abort();
            lease.socket->deleteLater();
        }
    }

    void stopTimers()
    {
        m_deadlineTimer.cancel();
        m_inactivityTimer.cancel();
    }

    void markActivity() { m_lastActivity = m_clock.now(); }

    void armInactivity()
    {
        // At most one timer runs. markActivity() just moves a time stamp, so incoming bytes do not
        // restart it; when it fires, the rest is worked out. With a limit of 1000 ms and the last
        // byte at 700, it fires at 1000, finds 300 ms of silence and waits 700 more.
        if (m_request.inactivity.count() <= 0 || m_inactivityTimer.isActive())
            return;
        if (m_phase != Phase::head && m_phase != Phase::body)
            return;
        const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.now() - m_lastActivity);
        // At least 1 ms, so that a limit already reached does not give a zero or negative wait.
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
        // There was activity since the timer was set, so it is set again for what is left.
        // armInactivity() does this only if the handle no longer counts as active once it has
        // fired.
        armInactivity();
    }

    void suspend(std::coroutine_handle<> handle)
    {
        m_waiter = handle;
        // In the body, silence is counted from when the reader starts to wait, so its own working
        // time is not held against the server. In the head phase the time is left alone, as the
        // wait for the head began in issue(). The timer is armed again because onInactivityTimer()
        // may have let it lapse.
        if (m_phase == Phase::body)
            markActivity();
        armInactivity();
    }

    void wake()
    {
        // With no waiter nothing is lost: openHead() and nextChunk() look at the state before they
        // wait. Several signals in a row share one queued wake-up.
        if (!m_waiter || m_wakeQueued)
            return;
        m_wakeQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Both the flag and the handle are cleared before resuming, because the coroutine
                // can wait again before resume() returns and then needs a new handle and a new
                // wake-up.
                m_wakeQueued = false;
                if (auto handle = std::exchange(m_waiter, nullptr))
                    handle.resume();
            },
            Qt::QueuedConnection);
    }

    // Becomes null when the pool is destroyed, so it is tested before each use.
    QPointer<ConnectionPool> m_pool;
    Clock& m_clock;
    Scheduler& m_scheduler;
    HttpRequest m_request;
    bool m_streaming;

    Phase m_phase = Phase::idle;
    std::exception_ptr m_error;
    // The address of the current hop; followRedirect() moves it on, and the final head and errors
    // carry it.
    QUrl m_url;
    QByteArray m_method;
    QByteArray m_body;
    HttpHeaders m_headers;
    int m_redirects = 0;
    bool m_triedUrlCredentials = false;

    Lease m_lease;
    bool m_retried = false;
    int m_proxyIndex = 0;
    bool m_gotBytes = false;
    bool m_closed = false;
    bool m_tcpConnected = false;
    bool m_tlsDone = false;
    QByteArray m_in; // bytes read from the connection, not yet taken
    ResponseHeadReader m_headReader;
    BodyFramer m_framer;
    bool m_keepAlive = false;

    bool m_truncateAtLimit = false;
    std::unique_ptr<GzipInflater> m_inflater;
    HttpResponse m_head;
    // m_delivered counts bytes handed out after decompression and is held against the limit;
    // m_wireBytes counts payload before it, without chunk framing.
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

// Runs HttpExchange::dispose() through the pointer's deleter, so letting go of a stream before its
// end stops the transfer and gives up the connection.
HttpStream::~HttpStream() = default;

const HttpResponse& HttpStream::head() const { return m_exchange->head(); }

QCoro::Task<std::optional<QByteArray>> HttpStream::next() { return m_exchange->nextChunk(); }

// Collects what next() has not already taken. The size limit still applies, and if the body fails
// the part read so far is lost with the exception.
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
    , m_pool(std::make_unique<detail::ConnectionPool>())
{
}

// Destroying the pool makes each exchange still under way fail as cancelled, through the destroyed
// signal it listens to. A stream may therefore outlive the client, but it cannot read on.
HttpClient::~HttpClient() = default;

std::unique_ptr<detail::HttpExchange, void (*)(detail::HttpExchange*)> HttpClient::makeExchange(HttpRequest request,
                                                                                                bool streaming)
{
    // The exchange must go through dispose() and not a plain delete, so the deleter travels with
    // the pointer into HttpStream.
    return {new detail::HttpExchange(m_pool.get(), m_clock, m_scheduler, std::move(request), streaming),
            &detail::HttpExchange::dispose};
}

namespace {

std::mutex& observerMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Hands out a reference to the shared slot: read or assign it only while holding observerMutex().
std::shared_ptr<const HttpRequestObserver>& currentObserver()
{
    static std::shared_ptr<const HttpRequestObserver> observer;
    return observer;
}

void tellObserver(const HttpRequest& request, int status, std::optional<HttpErrorKind> failure)
{
    if (!request.observed)
        return;
    // The pointer is copied under the lock and called outside it. The observer may then call
    // setHttpRequestObserver() without a deadlock, and it stays alive during the call even if
    // another thread replaces it.
    std::shared_ptr<const HttpRequestObserver> observer;
    {
        std::lock_guard lock(observerMutex());
        observer = currentObserver();
    }
    if (!observer)
        return;
    try {
        (*observer)(HttpRequestRecord{request.method.toUpper(), request.url, status, failure});
    } catch (...) {
        // Observing never fails a request.
    }
}

// The head, told to the observer either way.
// The exchange belongs to the caller's frame, which awaits this one.
QCoro::Task<void> openObservedHead(detail::HttpExchange* exchange)
{
    // A failure is recorded with status 0 and its kind. A 404 is recorded with its status and no
    // failure, because throwStatus() runs later. Errors while reading the body are not told.
    try {
        co_await exchange->openHead();
    } catch (const HttpException& error) {
        tellObserver(exchange->request(), 0, error.kind());
        throw;
    }
    tellObserver(exchange->request(), exchange->head().status, std::nullopt);
}

} // namespace

void setHttpRequestObserver(HttpRequestObserver observer)
{
    // An empty function is stored as null, so passing one turns observing off.
    std::shared_ptr<const HttpRequestObserver> next =
        observer ? std::make_shared<const HttpRequestObserver>(std::move(observer)) : nullptr;
    std::lock_guard lock(observerMutex());
    currentObserver() = std::move(next);
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request)
{
    // The exchange lives in this coroutine's frame, so it is disposed of on return and on an
    // exception alike.
    auto exchange = makeExchange(std::move(request), false);
    co_await openObservedHead(exchange.get());
    if (exchange->request().throwOnHttpError && !exchange->head().isSuccess())
        co_await exchange->throwStatus();
    HttpResponse response = exchange->head();
    if (exchange->reserveHint() > 0)
        response.body.reserve(qsizetype(exchange->reserveHint()));
    while (std::optional<QByteArray> chunk = co_await exchange->nextChunk()) {
        // When nothing large enough was reserved, the first chunk is moved in, and a body of one
        // chunk is not copied. With 5000 bytes reserved and a first chunk of 4000, it is appended
        // instead, which keeps the reserved space for the rest.
        if (response.body.isEmpty() && response.body.capacity() < chunk->size())
            response.body = std::move(*chunk);
        else
            response.body += *chunk;
    }
    co_return response;
}

QCoro::Task<std::unique_ptr<HttpStream>> HttpClient::openStream(HttpRequest request)
{
    // Streaming mode makes readBufferSize take effect and turns the reserve hint off. The function
    // returns once the head is there; the body is read through the HttpStream, which takes over
    // the exchange and its connection.
    auto exchange = makeExchange(std::move(request), true);
    co_await openObservedHead(exchange.get());
    if (exchange->request().throwOnHttpError && !exchange->head().isSuccess())
        co_await exchange->throwStatus();
    co_return std::unique_ptr<HttpStream>(new HttpStream(std::move(exchange)));
}

HttpErrorKind httpErrorKindOf(QNetworkReply::NetworkError error) { return detail::kindOf(error); }

QString httpTransportErrorText(QNetworkReply::NetworkError error)
{
    // Goes through HttpException so that the text has the same form as in an exception of that
    // kind.
    return QString::fromUtf8(HttpException(detail::kindOf(error), detail::messageOf(error)).what());
}

} // namespace ostrel
