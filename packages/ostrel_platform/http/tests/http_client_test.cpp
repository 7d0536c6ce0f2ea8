// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "clock/fake_clock.h"
#include "http/gzip_inflater.h"
#include "http/http_client.h"
#include "support/fake_http_server.h"
#include "support/listed_proxies.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    template <typename T> static T run(QCoro::Task<T>&& task) { return test::waitFor(std::move(task)); }

    // Runs the task and returns the HttpException it must end with.
    template <typename T> static HttpException failure(QCoro::Task<T>&& task)
    {
        try {
            test::waitFor(std::move(task));
        } catch (const HttpException& e) {
            return e;
        }
        ADD_FAILURE() << "the request did not fail";
        return HttpException(HttpErrorKind::network, QStringLiteral("no failure"));
    }

    static HttpRequest request(const QUrl& url) { return HttpRequest::get(url); }

    FakeHttpServer server;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    HttpClient client{clock, scheduler};
};

QByteArray sample(qsizetype size)
{
    QByteArray out;
    out.reserve(size);
    for (qsizetype i = 0; i < size; ++i)
        out += char('a' + (i * 7 + i / 13) % 26);
    return out;
}

// Answers a status line, then header lines without end, from its own thread as a remote server
// would, until the client's side of the connection goes away: as fast as it can, or one short
// line every 20 ms.
class HeaderFloodServer {
public:
    explicit HeaderFloodServer(bool trickle = false)
        : m_trickle(trickle)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~HeaderFloodServer()
    {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/flood").arg(m_port)); }
    bool cutOff() const { return m_cutOff; }
    qint64 bytesSent() const { return m_sent; }

private:
    void serve()
    {
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        char request[4096];
        ::recv(connection, request, sizeof request, 0);
        const std::string status = "HTTP/1.1 200 OK\r\n";
        ::send(connection, status.data(), status.size(), MSG_NOSIGNAL);
        std::string block;
        for (int i = 0; i < (m_trickle ? 1 : 64); ++i)
            block += "X-Flood-" + std::to_string(i) + ": " + std::string(m_trickle ? 4 : 100, 'a') + "\r\n";
        ::fcntl(connection, F_SETFL, O_NONBLOCK);
        size_t offset = 0;
        while (!m_stop) {
            const ssize_t sent = ::send(connection, block.data() + offset, block.size() - offset, MSG_NOSIGNAL);
            if (sent > 0) {
                m_sent += sent;
                offset = (offset + size_t(sent)) % block.size();
                if (!m_trickle)
                    continue;
                pollfd closed{connection, POLLRDHUP, 0};
                if (::poll(&closed, 1, 20) > 0)
                    break;
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                break;
            pollfd waitFor{connection, POLLOUT | POLLRDHUP, 0};
            ::poll(&waitFor, 1, 20);
            if (waitFor.revents & (POLLRDHUP | POLLHUP | POLLERR))
                break;
        }
        m_cutOff = !m_stop;
        ::close(connection);
    }

    bool m_trickle = false;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_cutOff{false};
    std::atomic<qint64> m_sent{0};
};

// A TLS server on 127.0.0.1 with a self-signed certificate for that address (test use only),
// answering "ok" to each request and keeping connections open.
class TlsServer {
public:
    static QSslCertificate certificate()
    {
        return QSslCertificate(QByteArray("-----BEGIN CERTIFICATE-----\n"
                                          "MIIBXDCCAQKgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w\n"
                                          "LjEwIBcNMjAwMTAxMDAwMDAwWhgPMjEyMDAxMDEwMDAwMDBaMBQxEjAQBgNVBAMM\n"
                                          "CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABC3wCrllquWtUkvk\n"
                                          "aprlerFnjIcJk54RsqvFhL3ZnnHNDrQJoecDPy3Aqj4s91nVpvG+HVsJ0kV6bZoR\n"
                                          "cXu5K8KjQzBBMA8GA1UdEQQIMAaHBH8AAAEwDwYDVR0TAQH/BAUwAwEB/zAdBgNV\n"
                                          "HQ4EFgQUE+Q7b5mOR9vNLmgEd1/zgu3bzHEwCgYIKoZIzj0EAwIDSAAwRQIgFmU6\n"
                                          "WK2VZ9DdZq6EO5ZYUzFLmRKRetY/tON2ChEK4ssCIQDPA5Qey5PWM1N5iUxHkqe6\n"
                                          "/xLx6vqGG7emkjqnArAjZw==\n"
                                          "-----END CERTIFICATE-----\n"));
    }

    TlsServer()
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(certificate());
        config.setPrivateKey(QSslKey(QByteArray("-----BEGIN PRIVATE KEY-----\n"
                                                "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgH7zrpOz0Hz1sdTGs\n"
                                                "FnWSGqyCT/xVGM/U6nQIKrEB8zWhRANCAAQt8Aq5ZarlrVJL5Gqa5XqxZ4yHCZOe\n"
                                                "EbKrxYS92Z5xzQ60CaHnAz8twKo+LPdZ1abxvh1bCdJFem2aEXF7uSvC\n"
                                                "-----END PRIVATE KEY-----\n"),
                                     QSsl::Ec));
        m_server.setSslConfiguration(config);
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QSslServer::pendingConnectionAvailable, &m_server, [this] {
            while (auto* socket = static_cast<QSslSocket*>(m_server.nextPendingConnection())) {
                ++m_connections;
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QSslSocket::readyRead, socket, [socket, buffer] {
                    *buffer += socket->readAll();
                    while (buffer->contains("\r\n\r\n")) {
                        buffer->remove(0, buffer->indexOf("\r\n\r\n") + 4);
                        socket->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n");
                    }
                });
            }
        });
    }
    QUrl url(const QString& host = QStringLiteral("127.0.0.1")) const
    {
        return QUrl(QStringLiteral("https://%1:%2/").arg(host).arg(m_server.serverPort()));
    }
    int connectionCount() const { return m_connections; }

private:
    QSslServer m_server;
    int m_connections = 0;
};

} // namespace

// --- Main paths -------------------------------------------------------------------------------

TEST_F(HttpClientTest, SendsMethodHeadersAndBodyAndReturnsTheAnswer)
{
    server.route("*", "/echo", [](const RecordedRequest& r) {
        return FakeResponse::json("{\"ok\":true}", r.method == "POST" ? 201 : 200)
            .withContentType("application/json; charset=UTF-8")
            .withHeader("X-Seen", r.method + "|" + r.body);
    });

    struct Case {
        QByteArray method;
        QByteArray body;
        int status;
    };
    const Case cases[] = {
        {"GET", "", 200},    {"POST", "a=1&b=2", 201},     {"PUT", "{\"x\":1}", 200},
        {"DELETE", "", 200}, {"PATCH", "patch body", 200}, {"DELETE", "with body", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method.toStdString() + " " + c.body.toStdString());
        HttpRequest req = request(server.url("/echo?q=caf%C3%A9&n=2"));
        req.method = c.method;
        req.body = c.body;
        req.withHeader("X-Ostrel-Client", "tests").withHeader("Accept-Language", "fr");
        if (!c.body.isEmpty())
            req.withHeader("Content-Type", "text/plain");

        const HttpResponse response = run(client.send(req));
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body, "{\"ok\":true}");
        EXPECT_EQ(response.header("x-seen"), c.method + "|" + c.body);
        EXPECT_EQ(response.mediaType().essence, "application/json");
        EXPECT_EQ(response.mediaType().parameter("charset"), "UTF-8");
        EXPECT_EQ(response.url, server.url("/echo?q=caf%C3%A9&n=2"));

        const RecordedRequest seen = server.lastRequest();
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.body, c.body);
        EXPECT_EQ(seen.queryValue("q"), QStringLiteral("café"));
        EXPECT_EQ(seen.header("X-Ostrel-Client"), "tests");
        EXPECT_EQ(seen.header("Accept-Language"), "fr");
    }
    // Kept-alive connections carry the requests one after another.
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(HttpClientTest, HeadRequestIgnoresTheAnnouncedLength)
{
    server.route("HEAD", "/big", FakeResponse::generated(50'000'000));
    HttpRequest req = request(server.url("/big"));
    req.method = "HEAD";
    req.maxBodyBytes = 1000;
    const HttpResponse response = run(client.send(req));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.contentLength(), 50'000'000);
    EXPECT_TRUE(response.body.isEmpty());
}

TEST_F(HttpClientTest, LargeBodyArrivesWhole)
{
    server.route("GET", "/list", FakeResponse::generated(3'000'000).withChunked(100'000));
    server.route("GET", "/sized", FakeResponse::generated(3'000'000));
    for (const char* path : {"/list", "/sized"}) {
        const HttpResponse response = run(client.get(server.url(path)));
        ASSERT_EQ(response.body.size(), 3'000'000) << path;
        EXPECT_EQ(response.body.mid(64 * 1000, 10), "0123456789") << path;
    }
}

// --- Bad addresses and refused connections ----------------------------------------------------

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreFetched)
{
    const char* addresses[] = {
        "ftp://127.0.0.1/file",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "data:text/plain,hi",
        "rtmp://example.com/live",
        "",
        "http://",
        "not a url",
        "//127.0.0.1/x",
    };
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        const HttpException e = failure(client.get(QUrl(QString::fromLatin1(address))));
        EXPECT_EQ(e.kind(), HttpErrorKind::badScheme);
    }
    // No I/O at all: the failure is there before the task is awaited.
    auto task = client.get(QUrl("file:///etc/passwd"));
    EXPECT_TRUE(task.isReady());
}

TEST_F(HttpClientTest, RefusedConnection)
{
    const HttpException e = failure(client.get(FakeHttpServer::closedPortUrl("/x")));
    EXPECT_EQ(e.kind(), HttpErrorKind::refused);
    EXPECT_EQ(QByteArray(e.what()), "refused: connection refused");
}

TEST(HttpErrorKinds, AnUnresolvedHostIsTellableFromADownNetwork)
{
    // Resolving a real name would send a query off this machine, so the mapping is checked alone.
    EXPECT_EQ(httpErrorKindOf(QNetworkReply::HostNotFoundError), HttpErrorKind::hostNotFound);
    EXPECT_EQ(httpErrorKindOf(QNetworkReply::TemporaryNetworkFailureError), HttpErrorKind::unreachable);
    EXPECT_EQ(httpErrorKindOf(QNetworkReply::ConnectionRefusedError), HttpErrorKind::refused);
    EXPECT_STREQ(httpErrorKindName(HttpErrorKind::hostNotFound), "hostNotFound");
}

TEST_F(HttpClientTest, TlsToAPlainServerFailsAsTls)
{
    QUrl url = server.url("/");
    url.setScheme("https");
    EXPECT_EQ(failure(client.get(url)).kind(), HttpErrorKind::tls);
}

TEST_F(HttpClientTest, TlsChecksTheCertificateAndTheHostName)
{
    TlsServer tls;
    // Not trusted yet: the handshake fails.
    EXPECT_EQ(failure(client.get(tls.url())).kind(), HttpErrorKind::tls);

    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    const QSslConfiguration original = trusting;
    trusting.addCaCertificate(TlsServer::certificate());
    QSslConfiguration::setDefaultConfiguration(trusting);
    EXPECT_EQ(run(client.get(tls.url())).body, "ok");
    EXPECT_EQ(run(client.get(tls.url())).body, "ok");
    EXPECT_EQ(tls.connectionCount(), 1); // handshakes that passed: one, kept alive for both
    // The certificate names 127.0.0.1 only.
    EXPECT_EQ(failure(client.get(tls.url("localhost"))).kind(), HttpErrorKind::tls);
    QSslConfiguration::setDefaultConfiguration(original);
}

TEST_F(HttpClientTest, MessagesNeverCarryTheAddress)
{
    // Panel addresses hold the credentials in their path.
    server.route("GET", "/live/user/secret/1.ts", FakeResponse::text("no", 403));
    const HttpException e = failure(client.get(server.url("/live/user/secret/1.ts")));
    EXPECT_EQ(e.status(), 403);
    EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos);
    EXPECT_EQ(e.url().path(), "/live/user/secret/1.ts");
}

// --- Time-outs --------------------------------------------------------------------------------

TEST_F(HttpClientTest, DeadlineCoversTheWholeRequest)
{
    // Inactivity is off: only the deadline can end this stalled body.
    server.route("GET", "/slow", FakeResponse::text(sample(1000)).withStall(10, "never"));
    HttpRequest req = request(server.url("/slow"));
    req.deadline = 10s;
    req.inactivity = 0ms;
    auto task = client.send(req);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.bodyBytesSent() >= 10; }));
    scheduler.advance(9'999ms);
    EXPECT_FALSE(task.isReady());
    scheduler.advance(1ms);
    const HttpException e = failure(std::move(task));
    EXPECT_EQ(e.kind(), HttpErrorKind::timeout);
    EXPECT_TRUE(server.waitForNoConnections()); // the transfer was aborted

    // A body that keeps flowing, never silent for the inactivity time, still meets the deadline.
    server.route("GET", "/drip", FakeResponse::text("aabbcc").withStall(2, "b").withStall(4, "c"));
    HttpRequest drip = request(server.url("/drip"));
    drip.deadline = 10s;
    drip.inactivity = 5s;
    auto stream = run(client.openStream(drip));
    EXPECT_EQ(run(stream->next()).value_or("-"), "aa");
    scheduler.advance(4s);
    server.release("b");
    EXPECT_EQ(run(stream->next()).value_or("-"), "bb");
    scheduler.advance(4s);
    auto last = stream->next();
    scheduler.advance(2s);
    EXPECT_EQ(failure(std::move(last)).kind(), HttpErrorKind::timeout);
}

TEST_F(HttpClientTest, InactivityEndsASilentServerButNotAFlowingOne)
{
    server.route("GET", "/silent", FakeResponse::text("late").withHeadGate("silent-head"));
    server.route("GET", "/flowing", FakeResponse::text("0123456789").withStall(3, "more").withStall(6, "rest"));

    HttpRequest silent = request(server.url("/silent"));
    silent.inactivity = 5s;
    auto waiting = client.send(silent);
    ASSERT_TRUE(server.waitForRequests(1));
    scheduler.advance(4'999ms);
    EXPECT_FALSE(waiting.isReady());
    scheduler.advance(1ms);
    EXPECT_EQ(failure(std::move(waiting)).kind(), HttpErrorKind::inactivity);

    HttpRequest flowing = request(server.url("/flowing"));
    flowing.inactivity = 5s;
    auto stream = run(client.openStream(flowing));
    EXPECT_EQ(run(stream->next()).value_or("-"), "012");
    scheduler.advance(4s);
    server.release("more");
    EXPECT_EQ(run(stream->next()).value_or("-"), "345");
    scheduler.advance(4s); // 8 s since the start, never 5 s of silence
    server.release("rest");
    EXPECT_EQ(run(stream->readAll()), "6789");
}

TEST_F(HttpClientTest, AStreamReaderTakingItsTimeIsNotInactivity)
{
    server.route("GET", "/feed", FakeResponse::text("abcdef").withStall(3, "second"));
    HttpRequest req = request(server.url("/feed"));
    req.inactivity = 5s;
    req.deadline = 0ms;
    auto stream = run(client.openStream(req));
    EXPECT_EQ(run(stream->next()).value_or("-"), "abc");
    scheduler.advance(60s); // the reader is busy with "abc"
    auto next = stream->next();
    scheduler.advance(4s);
    server.release("second");
    EXPECT_EQ(run(std::move(next)).value_or("-"), "def");
    EXPECT_FALSE(run(stream->next()).has_value());
}

// --- Size limits ------------------------------------------------------------------------------

TEST_F(HttpClientTest, AnnouncedOversizedBodyFailsBeforeItIsRead)
{
    server.route("GET", "/huge", FakeResponse::generated(200'000'000));
    server.route("GET", "/liar", FakeResponse::text("small").withAnnouncedLength(5'000'000'000).withCloseAfter(5));
    HttpRequest req = request(server.url("/huge"));
    req.maxBodyBytes = 1'000'000;
    const HttpException e = failure(client.send(req));
    EXPECT_EQ(e.kind(), HttpErrorKind::tooLarge);
    EXPECT_TRUE(server.waitForNoConnections());
    EXPECT_LT(server.bodyBytesSent(), 50'000'000); // aborted, not downloaded

    req.url = server.url("/liar");
    EXPECT_EQ(failure(client.openStream(req)).kind(), HttpErrorKind::tooLarge);
}

TEST_F(HttpClientTest, StreamedOversizedBodyFailsAsSoonAsItPassesTheLimit)
{
    server.route("GET", "/chunked", FakeResponse::generated(20'000'000).withChunked());
    server.route("GET", "/unsized", [](const RecordedRequest&) {
        FakeResponse r = FakeResponse::generated(20'000'000);
        r.noLength = true;
        return r;
    });
    for (const char* path : {"/chunked", "/unsized"}) {
        SCOPED_TRACE(path);
        HttpRequest req = request(server.url(path));
        req.maxBodyBytes = 100'000;
        EXPECT_EQ(failure(client.send(req)).kind(), HttpErrorKind::tooLarge);

        auto stream = run(client.openStream(req));
        qint64 read = 0;
        try {
            while (auto chunk = run(stream->next()))
                read += chunk->size();
            ADD_FAILURE() << "no failure";
        } catch (const HttpException& e) {
            EXPECT_EQ(e.kind(), HttpErrorKind::tooLarge);
        }
        EXPECT_LE(read, 100'000);
        EXPECT_EQ(stream->bytesRead(), read);
    }
}

TEST_F(HttpClientTest, DecodedSizeIsWhatCountsAgainstTheLimit)
{
    // 8 MB of zeros gzip to about 8 KB.
    server.route("GET", "/bomb", FakeResponse::text(QByteArray(8'000'000, '\0')).withGzip());
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "inflated by us" : "inflated by Qt");
        HttpRequest req = request(server.url("/bomb"));
        req.maxBodyBytes = 1'000'000;
        if (manual)
            req.withHeader("Accept-Encoding", "gzip");
        EXPECT_EQ(failure(client.send(req)).kind(), HttpErrorKind::tooLarge);
    }
    HttpRequest raw = request(server.url("/bomb"));
    raw.maxBodyBytes = 1'000'000;
    raw.rawBody = true;
    EXPECT_LT(run(client.send(raw)).body.size(), 1'000'000);
}

// --- Redirects --------------------------------------------------------------------------------

TEST_F(HttpClientTest, FollowsRedirectsUpToTheLimit)
{
    for (int i = 1; i <= 4; ++i)
        server.route("GET", QStringLiteral("/hop%1").arg(i),
                     FakeResponse::redirect(QStringLiteral("/hop%1").arg(i + 1).toUtf8()));
    server.route("GET", "/hop5", FakeResponse::text("landed"));

    HttpRequest req = request(server.url("/hop1"));
    req.maxRedirects = 4;
    const HttpResponse response = run(client.send(req));
    EXPECT_EQ(response.body, "landed");
    EXPECT_EQ(response.url, server.url("/hop5"));

    req.maxRedirects = 3;
    EXPECT_EQ(failure(client.send(req)).kind(), HttpErrorKind::tooManyRedirects);
    server.route("GET", "/loop", FakeResponse::redirect("/loop", 301));
    EXPECT_EQ(failure(client.get(server.url("/loop"))).kind(), HttpErrorKind::tooManyRedirects);
}

TEST_F(HttpClientTest, RefusesRedirectsOutOfHttp)
{
    for (const char* target : {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)"}) {
        SCOPED_TRACE(target);
        server.route("GET", "/out", FakeResponse::redirect(target));
        EXPECT_EQ(failure(client.get(server.url("/out"))).kind(), HttpErrorKind::badScheme);
    }
}

TEST_F(HttpClientTest, RedirectMethodsAndCredentials)
{
    FakeHttpServer other;
    other.route("*", "/elsewhere", FakeResponse::text("there"));
    server.route("*", "/target", FakeResponse::text("here"));
    server.route("POST", "/see-other", FakeResponse::redirect("/target", 303));
    server.route("POST", "/temporary", FakeResponse::redirect("/target", 307));
    server.route("GET", "/away", FakeResponse::redirect(other.origin() + "/elsewhere"));
    server.route("GET", "/near", FakeResponse::redirect("/target"));

    HttpRequest post = HttpRequest::post(server.url("/see-other"), "form=1", "application/x-www-form-urlencoded");
    EXPECT_EQ(run(client.send(post)).body, "here");
    EXPECT_EQ(server.lastRequest().method, "GET");
    EXPECT_TRUE(server.lastRequest().body.isEmpty());

    post.url = server.url("/temporary");
    run(client.send(post));
    EXPECT_EQ(server.lastRequest().method, "POST");
    EXPECT_EQ(server.lastRequest().body, "form=1");

    HttpRequest authed = request(server.url("/near"));
    authed.withHeader("Authorization", "Bearer token-1").withHeader("X-Other", "kept");
    run(client.send(authed));
    EXPECT_EQ(server.lastRequest().header("Authorization"), "Bearer token-1");

    authed.url = server.url("/away");
    EXPECT_EQ(run(client.send(authed)).body, "there");
    ASSERT_EQ(other.requestCount(), 1);
    EXPECT_FALSE(other.lastRequest().hasHeader("Authorization"));
    EXPECT_EQ(other.lastRequest().header("X-Other"), "kept");
}

TEST_F(HttpClientTest, CrossOriginRedirectsDropEveryCredentialHeader)
{
    FakeHttpServer other;
    other.route("*", "/elsewhere", FakeResponse::text("there"));
    const QByteArray otherPort = QByteArray::number(other.port());
    const QByteArray port = QByteArray::number(server.port());
    server.route("GET", "/same", FakeResponse::redirect("/landing"));
    server.route("GET", "/landing", FakeResponse::text("here"));
    server.route("GET", "/port", FakeResponse::redirect(other.origin() + "/elsewhere"));
    server.route("GET", "/scheme-relative", FakeResponse::redirect("//127.0.0.1:" + otherPort + "/elsewhere"));
    server.route("GET", "/host", FakeResponse::redirect("http://localhost:" + port + "/landing"));

    const HttpHeaders credentials = {
        {"Authorization", "Bearer t1"},
        {"Proxy-Authorization", "Basic cHc="},
        {"Cookie", "sid=s1"},
        {"X-Api-Key", "k1"},
        {"api-key", "k2"},
        {"X-Auth-Token", "t2"},
        {"X-Session-Id", "s2"},
        {"X-Client-Secret", "c1"},
    };
    struct Case {
        const char* path;
        FakeHttpServer* landsOn;
        bool keeps;
    };
    const Case cases[] = {
        {"/same", &server, true},
        {"/port", &other, false},
        {"/scheme-relative", &other, false},
        {"/host", &server, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpRequest req = request(server.url(c.path));
        req.headers = credentials;
        req.withHeader("X-Other", "kept").withHeader("User-Agent", "agent/1");
        c.landsOn->clearRequests();
        run(client.send(req));
        ASSERT_GE(c.landsOn->requestCount(), 1);
        const RecordedRequest seen = c.landsOn->lastRequest();
        EXPECT_NE(seen.path, QString::fromLatin1(c.path));
        for (const auto& [name, value] : credentials)
            EXPECT_EQ(seen.hasHeader(name), c.keeps) << name.constData();
        EXPECT_EQ(seen.header("X-Other"), "kept");
        EXPECT_EQ(seen.header("User-Agent"), "agent/1");
    }
}

TEST_F(HttpClientTest, AServerSendingHeadersWithoutEndIsCutOffAndOtherHostsKeepWorking)
{
    server.route("GET", "/ok", FakeResponse::text("fine"));
    HeaderFloodServer flood;
    HttpClient realClient;

    // The head's byte bound ends it, long before the inactivity time.
    HttpRequest flooded = request(flood.url());
    flooded.inactivity = 10s;
    EXPECT_EQ(failure(realClient.send(flooded)).kind(), HttpErrorKind::network);

    QElapsedTimer elapsed;
    elapsed.start();
    HttpRequest other = request(server.url("/ok"));
    other.deadline = 3s;
    EXPECT_EQ(run(realClient.send(other)).body, "fine");
    EXPECT_LT(elapsed.elapsed(), 2500);

    // The flooding connection itself is closed, so what was read of it is let go.
    EXPECT_TRUE(QTest::qWaitFor([&] { return flood.cutOff(); }, 3000));
    EXPECT_LT(flood.bytesSent(), 64 * 1024 * 1024);

    // Head lines trickling in are not activity: the head has the inactivity time to be whole.
    HeaderFloodServer trickle(true);
    HttpRequest slow = request(trickle.url());
    slow.inactivity = 300ms;
    slow.deadline = 0ms;
    EXPECT_EQ(failure(realClient.send(slow)).kind(), HttpErrorKind::inactivity);
    EXPECT_TRUE(QTest::qWaitFor([&] { return trickle.cutOff(); }, 3000));
}

TEST_F(HttpClientTest, AHeadOfMoreHeaderLinesThanAnyServerSendsFails)
{
    // Each line was matched against every name before it: a 256 KiB head of short distinct
    // lines held the thread for seconds.
    struct Case {
        const char* name;
        int lines;
        bool distinct;
        bool reads;
    };
    const Case cases[] = {
        {"a thousand distinct lines", 1000, true, true},
        {"one line more", 1001, true, false},
        {"twenty thousand distinct lines", 20000, true, false},
        {"twenty thousand lines of one name", 20000, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake server sends the type and the length besides.
        FakeResponse response = FakeResponse::text("fine");
        for (int i = 2; i < c.lines; ++i)
            response.headers.append({c.distinct ? "h" + QByteArray::number(i, 16) : "X-Same", "1"});
        server.route("GET", "/many", response);
        try {
            const HttpResponse answer = run(client.send(request(server.url("/many"))));
            EXPECT_TRUE(c.reads);
            EXPECT_EQ(answer.body, "fine");
        } catch (const HttpException& e) {
            EXPECT_FALSE(c.reads) << e.what();
            EXPECT_EQ(e.kind(), HttpErrorKind::network) << e.what();
        }
    }
}

// --- Encodings --------------------------------------------------------------------------------

TEST_F(HttpClientTest, GzipIsDecodedWhoeverAskedForIt)
{
    const QByteArray text = sample(300'000);
    server.route("GET", "/gz", FakeResponse::text(text).withGzip().withChunked(5000));
    // "deflate" is a zlib stream (qCompress gives a 4-byte size, then one).
    server.route("GET", "/deflate", [&](const RecordedRequest&) {
        FakeResponse r = FakeResponse::text(qCompress(text).mid(4));
        return r.withHeader("Content-Encoding", "deflate");
    });

    // Qt asks for gzip and decodes it.
    HttpResponse automatic = run(client.get(server.url("/gz")));
    EXPECT_EQ(automatic.body, text);
    EXPECT_TRUE(server.lastRequest().header("Accept-Encoding").contains("gzip"));

    // A caller-set Accept-Encoding switches Qt's decoding off; we inflate instead.
    for (const char* path : {"/gz", "/deflate"}) {
        SCOPED_TRACE(path);
        HttpRequest manual = request(server.url(path));
        manual.withHeader("Accept-Encoding", "gzip, deflate");
        EXPECT_EQ(run(client.send(manual)).body, text);
        EXPECT_EQ(server.lastRequest().header("Accept-Encoding"), "gzip, deflate");

        auto stream = run(client.openStream(manual));
        EXPECT_EQ(run(stream->readAll()), text);
    }

    // Raw: the bytes as sent, for the caller to inflate.
    HttpRequest raw = request(server.url("/gz"));
    raw.rawBody = true;
    const HttpResponse rawResponse = run(client.send(raw));
    EXPECT_EQ(rawResponse.header("Content-Encoding"), "gzip");
    EXPECT_TRUE(GzipInflater::looksGzip(rawResponse.body));
    EXPECT_EQ(GzipInflater::inflateAll(rawResponse.body), text);
}

TEST_F(HttpClientTest, BrokenCompressedBodiesFail)
{
    const QByteArray packed = gzipBytes(sample(100'000));
    server.route("GET", "/corrupt", [&](const RecordedRequest&) {
        FakeResponse r = FakeResponse::text(packed.left(20) + QByteArray(200, 'x') + packed.mid(220));
        return r.withHeader("Content-Encoding", "gzip");
    });
    server.route("GET", "/cut", [&](const RecordedRequest&) {
        FakeResponse r = FakeResponse::text(packed.left(packed.size() / 2));
        return r.withHeader("Content-Encoding", "gzip");
    });
    server.route("GET", "/brotli", FakeResponse::text("xx").withHeader("Content-Encoding", "br"));
    for (const char* path : {"/corrupt", "/cut", "/brotli"}) {
        SCOPED_TRACE(path);
        HttpRequest req = request(server.url(path));
        req.withHeader("Accept-Encoding", "gzip");
        EXPECT_EQ(failure(client.send(req)).kind(), HttpErrorKind::network);
    }
}

// --- Streams ----------------------------------------------------------------------------------

TEST_F(HttpClientTest, StreamDeliversChunksAsTheyArrive)
{
    server.route("GET", "/live",
                 FakeResponse::text("first|second|third").withChunked(100).withStall(6, "two").withStall(13, "three"));
    auto stream = run(client.openStream(request(server.url("/live"))));
    EXPECT_EQ(stream->head().status, 200);
    EXPECT_EQ(stream->head().header("Transfer-Encoding"), "chunked");

    EXPECT_EQ(run(stream->next()).value_or("-"), "first|");
    auto pending = stream->next();
    ASSERT_TRUE(server.waitForHeld("two"));
    // A whole other exchange gives a chunk delivered too early time to show.
    server.route("GET", "/other", FakeResponse::text("x"));
    EXPECT_EQ(run(client.send(request(server.url("/other")))).body, "x");
    EXPECT_FALSE(pending.isReady()); // nothing more until the server sends it
    server.release("two");
    EXPECT_EQ(run(std::move(pending)).value_or("-"), "second|");
    server.release("three");
    EXPECT_EQ(run(stream->next()).value_or("-"), "third");
    EXPECT_FALSE(run(stream->next()).has_value());
    EXPECT_FALSE(run(stream->next()).has_value());
}

TEST_F(HttpClientTest, StreamReadBufferBoundsChunksAndHoldsTheServerBack)
{
    const qint64 total = 64'000'000;
    server.route("GET", "/big", FakeResponse::generated(total));
    HttpRequest req = request(server.url("/big"));
    req.maxBodyBytes = -1;
    req.readBufferSize = 16 * 1024;
    auto stream = run(client.openStream(req));
    ASSERT_TRUE(run(stream->next()).has_value());
    QTest::qWait(100); // the reader pauses; socket buffers fill, then the server must wait
    EXPECT_LT(server.bodyBytesSent(), total / 4);

    qint64 read = 16 * 1024;
    qint64 largest = 0;
    bool contentOk = true;
    qint64 offset = read;
    while (auto chunk = run(stream->next())) {
        largest = std::max<qint64>(largest, chunk->size());
        if (contentOk && chunk->size() > 0) {
            const char expected = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-\n"[offset % 64];
            contentOk = chunk->front() == expected;
        }
        offset += chunk->size();
        read += chunk->size();
    }
    EXPECT_EQ(read, total);
    EXPECT_LE(largest, 16 * 1024);
    EXPECT_TRUE(contentOk);
}

TEST_F(HttpClientTest, ConnectionClosedMidBodyFails)
{
    server.route("GET", "/cut", FakeResponse::generated(10'000).withCloseAfter(3000));
    // Qt sometimes takes a plain chunked body cut by the server for a whole one; a compressed
    // one is caught by its missing trailer.
    const QByteArray packed = gzipBytes(sample(20'000));
    server.route("GET", "/cut-gzip-chunked",
                 FakeResponse::text(packed)
                     .withChunked(1000)
                     .withCloseAfter(packed.size() / 2)
                     .withHeader("Content-Encoding", "gzip"));
    for (const char* path : {"/cut", "/cut-gzip-chunked"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(failure(client.get(server.url(path))).kind(), HttpErrorKind::network);

        // The cut may be seen with the head already, or only while reading the body.
        qint64 read = 0;
        try {
            auto stream = run(client.openStream(request(server.url(path))));
            while (auto chunk = run(stream->next()))
                read += chunk->size();
            ADD_FAILURE() << "a cut body read as complete";
        } catch (const HttpException& e) {
            EXPECT_EQ(e.kind(), HttpErrorKind::network);
        }
        EXPECT_LT(read, 20'000);
    }
}

TEST_F(HttpClientTest, ABodyThatBreaksItsFramingIsANetworkErrorNeverAShorterBody)
{
    struct Case {
        const char* name;
        QByteArray headerName;
        QByteArray headerValue;
        QByteArray wire; // the body as sent, then the server closes
        std::optional<QByteArray> body; // nullopt: a network error
    };
    const QByteArray te = "Transfer-Encoding";
    const QByteArray cl = "Content-Length";
    const Case cases[] = {
        {"chunks", te, "chunked", "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", "hello world"},
        {"extensions", te, "chunked", "5;name=value\r\nhello\r\n6 ; x\r\n world\r\n0;last\r\n\r\n", "hello world"},
        {"trailers", te, "chunked", "5\r\nhello\r\n0\r\nX-Checksum: abc\r\nX-More: 1\r\n\r\n", "hello"},
        {"uppercase hex", te, "chunked", "A\r\n0123456789\r\n1F\r\n" + QByteArray(31, 'x') + "\r\n0\r\n\r\n",
         "0123456789" + QByteArray(31, 'x')},
        {"leading zeros", te, "chunked", "0005\r\nhello\r\n0\r\n\r\n", "hello"},
        {"bare line feeds", te, "chunked", "5\nhello\n0\n\n", "hello"},
        {"gzip, chunked", te, "gzip, chunked", "5\r\nhello\r\n0\r\n\r\n", std::nullopt},
        {"size zz", te, "chunked", "zz\r\n\r\n", std::nullopt},
        {"size -5", te, "chunked", "-5\r\nhello\r\n0\r\n\r\n", std::nullopt},
        {"size over 64 bits", te, "chunked", "ffffffffffffffff\r\nhello\r\n0\r\n\r\n", std::nullopt},
        {"size 0x5", te, "chunked", "0x5\r\nhello\r\n0\r\n\r\n", std::nullopt},
        {"size then junk", te, "chunked", "5x\r\nhello\r\n0\r\n\r\n", std::nullopt},
        {"empty size line", te, "chunked", "\r\nhello\r\n0\r\n\r\n", std::nullopt},
        {"chunk longer than its size", te, "chunked", "3\r\nhello\r\n0\r\n\r\n", std::nullopt},
        {"cut inside a chunk", te, "chunked", "5\r\nhel", std::nullopt},
        {"no last chunk", te, "chunked", "5\r\nhello\r\n", std::nullopt},
        {"last chunk without its blank line", te, "chunked", "5\r\nhello\r\n0\r\n", std::nullopt},
        {"no chunks at all", te, "chunked", "", std::nullopt},
        {"repeated length", cl, "5, 5", "hello", "hello"},
        {"two lengths", cl, "5, 6", "hello!", std::nullopt},
        {"length not a number", cl, "5abc", "hello", std::nullopt},
        {"negative length", cl, "-1", "hello", std::nullopt},
        {"length longer than the body", cl, "9", "hello", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeResponse response = FakeResponse::text(c.wire).withHeader(c.headerName, c.headerValue);
        response.noLength = true;
        server.route("GET", "/framed", response);
        HttpRequest req = request(server.url("/framed"));
        req.rawBody = true;
        req.readBufferSize = 4;
        for (bool streamed : {false, true}) {
            SCOPED_TRACE(streamed ? "streamed" : "whole");
            try {
                QByteArray body;
                if (streamed) {
                    auto stream = run(client.openStream(req));
                    body = run(stream->readAll());
                } else {
                    body = run(client.send(req)).body;
                }
                EXPECT_TRUE(c.body) << "read as complete: " << body.toStdString();
                EXPECT_EQ(body, c.body.value_or(""));
            } catch (const HttpException& e) {
                EXPECT_FALSE(c.body) << e.what();
                EXPECT_EQ(e.kind(), HttpErrorKind::network) << e.what();
            }
        }
    }
}

TEST_F(HttpClientTest, ABodyShorterThanItsAnnouncedLengthFailsEveryTime)
{
    // Qt reports such a cut as a complete body once in a few dozen tries: ask often enough to see it.
    server.route("GET", "/short", FakeResponse::text("short").withAnnouncedLength(1'000'000).withCloseAfter(5));
    for (int attempt = 0; attempt < 40; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(failure(client.get(server.url("/short"))).kind(), HttpErrorKind::network);
    }
}

// --- HTTP statuses ----------------------------------------------------------------------------

TEST_F(HttpClientTest, ErrorStatusCarriesTheBodyPrefix)
{
    const QByteArray apiError = R"({"error":{"code":"AUTH_FAILED","message":"bad password"}})";
    server.route("POST", "/login", FakeResponse::json(apiError, 401).withHeader("WWW-Authenticate", "Bearer"));
    server.route("GET", "/long-error", [](const RecordedRequest&) {
        FakeResponse r = FakeResponse::generated(1'000'000).withContentType("text/html").withGzip();
        r.status = 503;
        return r;
    });
    server.route("GET", "/slow-down", FakeResponse::text("", 429).withHeader("Retry-After", "120"));

    const HttpException login = failure(client.send(HttpRequest::post(server.url("/login"), "{}", "application/json")));
    EXPECT_EQ(login.kind(), HttpErrorKind::httpStatus);
    EXPECT_EQ(login.status(), 401);
    EXPECT_EQ(login.bodyPrefix(), apiError);

    HttpRequest small = request(server.url("/long-error"));
    small.maxBodyBytes = 100; // the prefix has its own bound
    const HttpException longError = failure(client.send(small));
    EXPECT_EQ(longError.status(), 503);
    ASSERT_EQ(longError.bodyPrefix().size(), HttpException::bodyPrefixLimit);
    EXPECT_TRUE(longError.bodyPrefix().startsWith("0123456789abcdef"));

    const HttpException slow = failure(client.openStream(request(server.url("/slow-down"))));
    EXPECT_EQ(slow.status(), 429);
    EXPECT_EQ(slow.header("retry-after"), "120");
    EXPECT_TRUE(slow.bodyPrefix().isEmpty());
}

TEST_F(HttpClientTest, ErrorStatusCanBeReturnedInstead)
{
    server.route("GET", "/missing", FakeResponse::json(R"({"error":{"code":"NOT_FOUND"}})", 404));
    server.route("GET", "/broken", FakeResponse::text("oops", 500).withGzip());
    HttpRequest req = request(server.url("/missing"));
    req.throwOnHttpError = false;
    const HttpResponse missing = run(client.send(req));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, R"({"error":{"code":"NOT_FOUND"}})");

    req.url = server.url("/broken");
    auto stream = run(client.openStream(req));
    EXPECT_EQ(stream->head().status, 500);
    EXPECT_EQ(run(stream->readAll()), "oops");
}

// --- Connections ------------------------------------------------------------------------------

TEST_F(HttpClientTest, ARequestOnAKeptConnectionTheServerDroppedIsSentAgainOnlyWhenIdempotent)
{
    struct Case {
        QByteArray method;
        bool sentAgain;
    };
    const QList<Case> cases = {{"GET", true}, {"PUT", true}, {"DELETE", true}, {"POST", false}, {"PATCH", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method.toStdString());
        // Answers each request with its number, but drops its first connection, unanswered, when
        // a second request comes on it (as a server ending an idle connection just then does).
        QTcpServer stale;
        ASSERT_TRUE(stale.listen(QHostAddress::LocalHost));
        int connections = 0;
        int answered = 0;
        QList<QByteArray> seen;
        QObject::connect(&stale, &QTcpServer::newConnection, &stale, [&] {
            while (QTcpSocket* socket = stale.nextPendingConnection()) {
                const int id = ++connections;
                auto buffer = std::make_shared<QByteArray>();
                auto requests = std::make_shared<int>(0);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket, id, buffer, requests] {
                    *buffer += socket->readAll();
                    qsizetype end = 0;
                    while ((end = buffer->indexOf("\r\n\r\n")) >= 0) {
                        const QByteArray head = buffer->left(end);
                        const qsizetype length = head.indexOf("Content-Length: ");
                        const qsizetype bodySize =
                            length < 0 ? 0
                                       : head.mid(length + 16, head.indexOf('\r', length) - length - 16).toLongLong();
                        if (buffer->size() < end + 4 + bodySize)
                            return;
                        seen.append(head.left(head.indexOf(' ')) + ' ' + buffer->mid(end + 4, bodySize));
                        buffer->remove(0, end + 4 + bodySize);
                        if (id == 1 && ++*requests == 2) {
                            socket->abort();
                            return;
                        }
                        const QByteArray body = QByteArray::number(++answered);
                        socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                                      "\r\n\r\n" + body);
                    }
                });
            }
        });
        HttpClient fresh{clock, scheduler};
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/").arg(stale.serverPort()));
        EXPECT_EQ(run(fresh.get(url)).body, "1");
        HttpRequest second = HttpRequest::post(url, "form=1", "text/plain");
        second.method = c.method;
        const QByteArray sent = c.method + " form=1";
        if (c.sentAgain) {
            EXPECT_EQ(run(fresh.send(second)).body, "2");
            EXPECT_EQ(connections, 2);
            EXPECT_EQ(seen, (QList<QByteArray>{"GET ", sent, sent}));
        } else {
            EXPECT_EQ(failure(fresh.send(second)).kind(), HttpErrorKind::network);
            EXPECT_EQ(connections, 1);
            EXPECT_EQ(seen, (QList<QByteArray>{"GET ", sent}));
        }
    }
}

TEST_F(HttpClientTest, AnOriginGetsSixConnectionsAtMostAndTheRestWaitTheirTurn)
{
    server.route("GET", "/held", FakeResponse::text("x").withHeadGate("held"));
    std::vector<QCoro::Task<HttpResponse>> tasks;
    for (int i = 0; i < 8; ++i)
        tasks.push_back(client.get(server.url("/held")));
    ASSERT_TRUE(server.waitForRequests(6));
    // A whole exchange with another server gives a seventh request time to show.
    FakeHttpServer other;
    other.route("GET", "/", FakeResponse::text("y"));
    EXPECT_EQ(run(client.get(other.url("/"))).body, "y");
    EXPECT_EQ(server.requestCount(), 6);
    server.release("held");
    for (auto& task : tasks)
        EXPECT_EQ(run(std::move(task)).body, "x");
    EXPECT_EQ(server.connectionCount(), 6);
}

TEST_F(HttpClientTest, CookiesAddressCredentialsAndTheProxySettingAreHonoured)
{
    // Cookies a server sets go back to that host, not to another.
    server.route("GET", "/login", FakeResponse::text("in").withHeader("Set-Cookie", "sid=abc; Path=/"));
    server.route("GET", "/next", FakeResponse::text("next"));
    run(client.get(server.url("/login")));
    run(client.get(server.url("/next")));
    EXPECT_EQ(server.lastRequest().header("Cookie"), "sid=abc");
    QUrl byName = server.url("/next");
    byName.setHost("localhost");
    run(client.get(byName));
    EXPECT_FALSE(server.lastRequest().hasHeader("Cookie"));

    // Credentials in the address answer a Basic challenge, once.
    server.route("GET", "/private", [](const RecordedRequest& r) {
        if (r.header("Authorization") == "Basic " + QByteArray("bob:pw").toBase64())
            return FakeResponse::text("secret");
        return FakeResponse::text("no", 401).withHeader("WWW-Authenticate", "Basic realm=\"panel\"");
    });
    QUrl withCredentials = server.url("/private");
    withCredentials.setUserInfo("bob:pw");
    server.clearRequests();
    EXPECT_EQ(run(client.get(withCredentials)).body, "secret");
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_FALSE(server.requests().first().hasHeader("Authorization"));
    withCredentials.setPassword("wrong");
    server.clearRequests();
    EXPECT_EQ(failure(client.get(withCredentials)).status(), 401);
    EXPECT_EQ(server.requestCount(), 2);

    // A proxy set for the application (or the system's) carries plain http in absolute form.
    server.setFallback([](const RecordedRequest&) { return FakeResponse::text("via proxy"); });
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.port(), "pu", "pp"));
    HttpClient proxied{clock, scheduler};
    const HttpResponse response = run(proxied.get(QUrl("http://panel.example:8080/get.php?u=1")));
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    EXPECT_EQ(response.body, "via proxy");
    EXPECT_EQ(server.lastRequest().target, "http://panel.example:8080/get.php?u=1");
    EXPECT_EQ(server.lastRequest().header("Host"), "panel.example:8080");
    EXPECT_EQ(server.lastRequest().header("Proxy-Authorization"), "Basic " + QByteArray("pu:pp").toBase64());
}

TEST_F(HttpClientTest, EveryProxyTheSystemListsIsTriedInOrder)
{
    server.setFallback([](const RecordedRequest&) { return FakeResponse::text("via proxy"); });
    const quint16 closed = quint16(FakeHttpServer::closedPortUrl().port());
    const QNetworkProxy away(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), closed);
    const QNetworkProxy working(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.port(), "pu", "pp");
    const QUrl target("http://panel.example:8080/get.php?u=1");

    QNetworkProxyFactory::setApplicationProxyFactory(new ListedProxies({away, away, working}));
    HttpClient proxied{clock, scheduler};
    const HttpResponse response = run(proxied.get(target));
    EXPECT_EQ(response.body, "via proxy");
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.lastRequest().target, "http://panel.example:8080/get.php?u=1");
    EXPECT_EQ(server.lastRequest().header("Proxy-Authorization"), "Basic " + QByteArray("pu:pp").toBase64());

    // None can be reached: the last one's failure is the request's.
    QNetworkProxyFactory::setApplicationProxyFactory(new ListedProxies({away, away}));
    HttpClient stranded{clock, scheduler};
    const HttpException none = failure(stranded.get(target));
    QNetworkProxyFactory::setApplicationProxyFactory(nullptr);
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    EXPECT_EQ(none.kind(), HttpErrorKind::refused);
    EXPECT_EQ(server.requestCount(), 1);
}

// --- Cancellation -----------------------------------------------------------------------------

TEST_F(HttpClientTest, CancelTokenEndsARequestAtAnyStage)
{
    server.route("GET", "/held", FakeResponse::text("never").withHeadGate("held"));
    server.route("GET", "/partial", FakeResponse::text("0123456789").withStall(5, "partial"));

    HttpCancelToken token;
    HttpRequest held = request(server.url("/held"));
    held.cancelToken = token;
    auto task = client.send(held);
    ASSERT_TRUE(server.waitForRequests(1));
    token.cancel();
    EXPECT_EQ(failure(std::move(task)).kind(), HttpErrorKind::cancelled);
    EXPECT_TRUE(server.waitForNoConnections());

    // A token already cancelled stops the request before it is sent.
    auto early = client.send(held);
    EXPECT_TRUE(early.isReady());
    EXPECT_EQ(failure(std::move(early)).kind(), HttpErrorKind::cancelled);
    EXPECT_EQ(server.requestCount(), 1);

    HttpCancelToken streamToken;
    HttpRequest partial = request(server.url("/partial"));
    partial.cancelToken = streamToken;
    auto stream = run(client.openStream(partial));
    EXPECT_EQ(run(stream->next()).value_or("-"), "01234");
    auto next = stream->next();
    streamToken.cancel();
    EXPECT_EQ(failure(std::move(next)).kind(), HttpErrorKind::cancelled);
}

TEST_F(HttpClientTest, DroppingAStreamOrTheClientAbortsTheTransfer)
{
    server.route("GET", "/endless", FakeResponse::generated(1'000'000'000));
    HttpRequest req = request(server.url("/endless"));
    req.maxBodyBytes = -1;
    {
        auto stream = run(client.openStream(req));
        ASSERT_TRUE(run(stream->next()).has_value());
        stream->cancel();
        EXPECT_EQ(failure(stream->next()).kind(), HttpErrorKind::cancelled);
    }
    {
        auto stream = run(client.openStream(req));
        ASSERT_TRUE(run(stream->next()).has_value());
    }
    EXPECT_TRUE(server.waitForNoConnections());

    server.route("GET", "/held", FakeResponse::text("x").withHeadGate("held"));
    auto owned = std::make_unique<HttpClient>(clock, scheduler);
    auto task = owned->get(server.url("/held"));
    ASSERT_TRUE(server.waitForRequests(3));
    owned.reset();
    EXPECT_EQ(failure(std::move(task)).kind(), HttpErrorKind::cancelled);
}
