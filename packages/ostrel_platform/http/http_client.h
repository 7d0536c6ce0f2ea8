// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "http/http_exception.h"
#include "http/media_type.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace ostrel {

namespace detail {
class HttpExchange;
class ConnectionPool;
} // namespace detail

// Cancels the requests that carry it. Copies share one state: keep a copy, put another in the
// request, call cancel() from anywhere on the UI thread. Cancelling before the request starts
// makes it fail at once without any I/O.
class HttpCancelToken {
public:
    HttpCancelToken();
    void cancel();
    bool isCancelled() const;

private:
    friend class detail::HttpExchange;
    int subscribe(std::function<void()> callback);
    void unsubscribe(int id);

    struct State {
        bool cancelled = false;
        int nextId = 0;
        std::map<int, std::function<void()>> callbacks;
    };
    std::shared_ptr<State> m_state;
};

// The kind of failure a transport error of Qt's becomes.
HttpErrorKind httpErrorKindOf(QNetworkReply::NetworkError error);
// The text (what()) of the failure a transport error of Qt's becomes, e.g. "refused: connection refused".
QString httpTransportErrorText(QNetworkReply::NetworkError error);

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    QByteArray body;

    // Whole request: connection, every redirect, the head and the body (streams: up to the last
    // chunk, time spent by the reader included). Zero: none.
    std::chrono::milliseconds deadline = std::chrono::seconds(30);
    // Longest time with no byte received or sent while waiting for the server. Head bytes do
    // not count: the whole head comes within this time after the request went out. A stream's
    // reader taking its time between chunks does not count. Zero: none.
    std::chrono::milliseconds inactivity = std::chrono::seconds(15);
    // Largest body handed to the caller (decoded bytes; raw bytes when rawBody). A larger
    // Content-Length fails before the body is read. Negative: no limit.
    qint64 maxBodyBytes = 32 * 1024 * 1024;
    int maxRedirects = 5;

    // Non-2xx statuses: by default they throw HttpException(httpStatus) with the status, the
    // headers and the first HttpException::bodyPrefixLimit bytes of the body. Clients that read
    // error bodies themselves (API error objects) set this to false and get the response back
    // (its body still bounded by maxBodyBytes).
    bool throwOnHttpError = true;

    // Requests carry "Accept-Encoding: gzip, deflate" unless the caller set its own, and gzip
    // and deflate bodies are inflated here (zlib), whoever asked for them. With rawBody the
    // bytes come exactly as the server sent them, Content-Encoding untouched, for the caller to
    // store or to decode later with GzipInflater.
    bool rawBody = false;

    // Streams only: the most bytes buffered ahead of the reader, and so the largest chunk of
    // raw bytes read at once (decoded chunks can be larger). A reader that stops reading stops
    // the transfer (back-pressure to the server).
    qint64 readBufferSize = 64 * 1024;

    HttpCancelToken cancelToken;

    // Told to the request observer (see setHttpRequestObserver); a report's own post is not.
    bool observed = true;

    static HttpRequest get(QUrl url);
    static HttpRequest post(QUrl url, QByteArray body, QByteArray contentType);
    HttpRequest& withHeader(QByteArray name, QByteArray value);
    QByteArray header(const QByteArray& name) const { return headerValue(headers, name); }
};

struct HttpResponse {
    int status = 0;
    QByteArray reason;
    HttpHeaders headers;
    QUrl url; // the final address, after redirects
    QByteArray body;

    QByteArray header(const QByteArray& name) const { return headerValue(headers, name); }
    MediaType mediaType() const { return MediaType::parse(header("Content-Type")); }
    bool isSuccess() const { return status >= 200 && status < 300; }
    // Content-Length as announced, or -1.
    qint64 contentLength() const;
};

// What the request observer is told of a request once its head came or it failed: no headers,
// no body.
struct HttpRequestRecord {
    QByteArray method;
    QUrl url; // as asked, before redirects
    int status = 0; // 0 when it failed
    std::optional<HttpErrorKind> failure;
};
using HttpRequestObserver = std::function<void(const HttpRequestRecord&)>;
// One observer for every client of the process (crash reports keep requests as breadcrumbs).
// It runs on the thread of the request; an empty one removes it.
void setHttpRequestObserver(HttpRequestObserver observer);

// A response whose body is read chunk by chunk as it arrives. Destroying the stream (or
// cancel()) aborts a transfer not read to its end. Do not destroy it while next() is pending.
class HttpStream {
public:
    ~HttpStream();
    HttpStream(const HttpStream&) = delete;
    HttpStream& operator=(const HttpStream&) = delete;

    // Status, headers and final address; the body is empty.
    const HttpResponse& head() const;
    // The next piece of the body, or nullopt at its end. Throws HttpException on failure
    // (tooLarge, timeout, inactivity, cancelled, network when the connection drops mid-body).
    QCoro::Task<std::optional<QByteArray>> next();
    // The rest of the body at once.
    QCoro::Task<QByteArray> readAll();
    void cancel();
    // Body bytes handed out so far.
    qint64 bytesRead() const;

private:
    friend class HttpClient;
    explicit HttpStream(std::unique_ptr<detail::HttpExchange, void (*)(detail::HttpExchange*)> exchange);
    std::unique_ptr<detail::HttpExchange, void (*)(detail::HttpExchange*)> m_exchange;
};

// HTTP/1.1 of our own over QTcpSocket / QSslSocket, on the UI thread. Only http and https
// addresses are fetched; anything else fails with badScheme before any I/O. Redirects are
// followed by us, up to HttpRequest::maxRedirects, only to http or https, and a redirect to
// another origin drops every credential header (Authorization, Proxy-Authorization, Cookie,
// X-Api-Key...).
//
// Framing is strict: a body that does not end the way its head says (a chunk size that is not
// hexadecimal, a chunk longer than its size, fewer bytes than Content-Length, a close before
// the last chunk) fails with network, never reads as a shorter body. A head over
// detail::ResponseHeadReader::maxBytes fails too, and the whole head must come within the
// inactivity time (head bytes are not activity). Connections are kept alive per origin, at most
// six in use per origin; TLS is checked as Qt checks it (system CAs, host name); the proxies
// the system lists for an address are tried in order until one can be reached; a request on a
// kept connection the server dropped unanswered is sent again on a new one only when its method
// is idempotent; cookies servers set are kept for the client's later requests.
//
// Failures throw HttpException; see HttpRequest::throwOnHttpError for non-2xx statuses.
// Time-outs run on the given scheduler, so tests drive them with a FakeScheduler.
class HttpClient {
public:
    explicit HttpClient(Clock& clock = Clock::system(), Scheduler& scheduler = Scheduler::system());
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The whole answer, body included.
    QCoro::Task<HttpResponse> send(HttpRequest request);
    QCoro::Task<HttpResponse> get(QUrl url) { return send(HttpRequest::get(std::move(url))); }
    // Resolves once the final head arrived; the body is then read from the stream.
    QCoro::Task<std::unique_ptr<HttpStream>> openStream(HttpRequest request);

private:
    std::unique_ptr<detail::HttpExchange, void (*)(detail::HttpExchange*)> makeExchange(HttpRequest request,
                                                                                        bool streaming);

    Clock& m_clock;
    Scheduler& m_scheduler;
    std::unique_ptr<detail::ConnectionPool> m_pool;
};

} // namespace ostrel
