// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The fake server's own contract, checked with a plain QNetworkAccessManager so that client
// tests can trust it.
#include "support/fake_http_server.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <memory>

using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

struct Reply {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    QHash<QByteArray, QByteArray> headers;
};

QCoro::Task<Reply> send(QNetworkAccessManager* nam, QNetworkRequest request, QByteArray method = "GET",
                        QByteArray body = {})
{
    std::unique_ptr<QNetworkReply> reply(nam->sendCustomRequest(request, method, body));
    co_await reply.get();
    Reply out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.error = reply->error();
    out.body = reply->readAll();
    for (const auto& [name, value] : reply->rawHeaderPairs())
        out.headers.insert(name.toLower(), value);
    co_return out;
}

Reply get(QNetworkAccessManager& nam, const QUrl& url)
{
    return ostrel::test::waitFor(send(&nam, QNetworkRequest(url)));
}

} // namespace

TEST(FakeHttpServer, RecordsRequestsAndRoutesByMethodAndPath)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.route("POST", "/items",
                 [](const RecordedRequest& r) { return FakeResponse::json("{\"got\":\"" + r.body + "\"}", 201); });
    server.route("GET", "/files/*", [](const RecordedRequest& r) { return FakeResponse::text(r.path.toUtf8()); });

    QNetworkAccessManager nam;
    QNetworkRequest request(server.url("/items?name=a%20b&x=1"));
    request.setRawHeader("X-Token", "abc");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
    const Reply posted = ostrel::test::waitFor(send(&nam, request, "POST", "payload"));
    EXPECT_EQ(posted.status, 201);
    EXPECT_EQ(posted.body, "{\"got\":\"payload\"}");
    EXPECT_EQ(posted.header("Content-Type"), "application/json");

    const RecordedRequest seen = server.lastRequest();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.path, "/items");
    EXPECT_EQ(seen.target, "/items?name=a%20b&x=1");
    EXPECT_EQ(seen.queryValue("name"), "a b");
    EXPECT_EQ(seen.header("x-token"), "abc");
    EXPECT_EQ(seen.body, "payload");

    EXPECT_EQ(get(nam, server.url("/files/a/b.txt")).body, "/files/a/b.txt");
    const Reply missing = get(nam, server.url("/items")); // GET has no route
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "not found");
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(server.requestCount("/items"), 2);
}

TEST(FakeHttpServer, KeepsConnectionsAliveAndClosesOnRequest)
{
    FakeHttpServer server;
    server.route("GET", "/a", FakeResponse::text("a"));
    server.route("GET", "/bye", FakeResponse::text("bye").withChunked(1));
    QNetworkAccessManager nam;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(get(nam, server.url("/a")).body, "a");
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_EQ(server.lastRequest().connectionId, 1);

    QNetworkRequest closing(server.url("/bye"));
    closing.setRawHeader("Connection", "close");
    EXPECT_EQ(ostrel::test::waitFor(send(&nam, closing)).body, "bye");
    EXPECT_TRUE(server.waitForNoConnections());
    EXPECT_EQ(get(nam, server.url("/a")).body, "a");
    EXPECT_EQ(server.connectionCount(), 2);
}

TEST(FakeHttpServer, BodyKnobsShapeWhatGoesOnTheWire)
{
    FakeHttpServer server;
    const QByteArray text(100'000, 'x');
    server.route("GET", "/gzip", FakeResponse::text(text).withGzip());
    server.route("GET", "/chunked", FakeResponse::generated(70'000).withChunked(1000));
    server.route("GET", "/cut", FakeResponse::generated(10'000).withCloseAfter(100));
    server.route("GET", "/html", FakeResponse::text("<html>").withContentType("text/html"));
    server.route("GET", "/long", FakeResponse::text("short").withAnnouncedLength(1'000'000'000).withCloseAfter(5));
    QNetworkAccessManager nam;

    const Reply gz = get(nam, server.url("/gzip"));
    EXPECT_EQ(gz.body, text); // Qt inflates on its own
    EXPECT_EQ(gz.header("Content-Encoding"), "gzip");
    EXPECT_LT(server.bodyBytesSent(), 10'000);

    const Reply chunked = get(nam, server.url("/chunked"));
    EXPECT_EQ(chunked.header("Transfer-Encoding"), "chunked");
    ASSERT_EQ(chunked.body.size(), 70'000);
    EXPECT_EQ(chunked.body.left(10), "0123456789");
    EXPECT_EQ(chunked.body.mid(64 * 1000, 3), "012");

    // The cut is checked on the server's side: Qt now and then reports it as a whole body.
    const qint64 before = server.bodyBytesSent();
    const Reply cut = get(nam, server.url("/cut"));
    EXPECT_EQ(server.bodyBytesSent() - before, 100);
    EXPECT_EQ(cut.body.size(), 100);
    EXPECT_TRUE(server.waitForNoConnections());

    EXPECT_EQ(get(nam, server.url("/html")).header("Content-Type"), "text/html");
    const Reply announced = get(nam, server.url("/long"));
    EXPECT_EQ(announced.header("Content-Length"), "1000000000");
    // Qt usually says RemoteHostClosedError here but now and then reports the cut body as
    // whole; the client checks the length itself.
    EXPECT_EQ(announced.body, "short");
}

TEST(FakeHttpServer, GatesHoldTheHeadAndTheBodyUntilReleased)
{
    FakeHttpServer server;
    server.route("GET", "/gated", FakeResponse::text("0123456789").withHeadGate("head").withStall(4, "body"));
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(server.url("/gated"))));
    ASSERT_TRUE(server.waitForHeld("head"));
    // A whole other exchange gives a head that slipped through the gate time to arrive.
    server.route("GET", "/other", FakeResponse::text("x"));
    ASSERT_EQ(get(nam, server.url("/other")).body, "x");
    EXPECT_EQ(server.heldAt("head"), 1);
    EXPECT_FALSE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());

    server.release("head");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply->bytesAvailable() >= 4; }));
    EXPECT_EQ(reply->readAll(), "0123");
    EXPECT_FALSE(reply->isFinished());

    server.release("body");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->readAll(), "456789");
}

TEST(FakeHttpServer, RefusesGarbageAndHasAClosedPortHelper)
{
    QNetworkAccessManager nam;
    const Reply refused = get(nam, FakeHttpServer::closedPortUrl("/x"));
    EXPECT_EQ(refused.error, QNetworkReply::ConnectionRefusedError);

    FakeHttpServer server;
    QUrl tls = server.url("/");
    tls.setScheme("https"); // a TLS hello is not a request line
    const Reply garbage = get(nam, tls);
    EXPECT_NE(garbage.error, QNetworkReply::NoError);
    EXPECT_EQ(server.requestCount(), 0);
}
