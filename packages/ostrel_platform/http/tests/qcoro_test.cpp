// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// QCoro with this compiler: co_await on a network reply, a timer and a QFuture from a worker
// thread, with exceptions crossing co_await and reaching the test through test::waitFor.
#include "support/fake_http_server.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QCoroTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>

#include <memory>
#include <stdexcept>

using namespace ostrel::test;

namespace {

QCoro::Task<QByteArray> fetch(QNetworkAccessManager* nam, QUrl url)
{
    std::unique_ptr<QNetworkReply> reply(nam->get(QNetworkRequest(url)));
    co_await reply.get();
    if (reply->error() != QNetworkReply::NoError)
        throw std::runtime_error("fetch failed: " + reply->errorString().toStdString());
    co_return reply->readAll();
}

QCoro::Task<int> afterTimer(int value)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(1);
    co_await timer;
    co_return value * 2;
}

QCoro::Task<Qt::HANDLE> workerThreadId()
{
    QFuture<Qt::HANDLE> future = QtConcurrent::run([] { return QThread::currentThreadId(); });
    co_return co_await future;
}

QCoro::Task<int> failingWorker()
{
    QFuture<int> future = QtConcurrent::run([]() -> int { throw std::runtime_error("worker broke"); });
    co_return co_await future; // QFuture rethrows here
}

QCoro::Task<int> failsAfterAwait()
{
    co_await afterTimer(1);
    throw std::logic_error("after the await");
}

QCoro::Task<std::string> catchesNested()
{
    try {
        co_await failsAfterAwait();
    } catch (const std::logic_error& e) {
        co_return std::string("caught: ") + e.what();
    }
    co_return "not thrown";
}

} // namespace

TEST(QCoroSupport, AwaitsNetworkReplyAgainstTheFakeServer)
{
    FakeHttpServer server;
    server.route("GET", "/hello", FakeResponse::text("hi there"));
    QNetworkAccessManager nam;
    EXPECT_EQ(ostrel::test::waitFor(fetch(&nam, server.url("/hello"))), QByteArray("hi there"));
    EXPECT_THROW(ostrel::test::waitFor(fetch(&nam, server.url("/missing"))), std::runtime_error);
}

TEST(QCoroSupport, AwaitsTimer)
{
    EXPECT_EQ(ostrel::test::waitFor(afterTimer(21)), 42);
    // QCoro's own waitFor works too, as long as the task does not throw.
    EXPECT_EQ(QCoro::waitFor(afterTimer(2)), 4);
}

TEST(QCoroSupport, AwaitsWorkerFutureAndResumesOnTheUiThread)
{
    const Qt::HANDLE ui = QThread::currentThreadId();
    EXPECT_NE(ostrel::test::waitFor(workerThreadId()), ui);
    // QtConcurrent wraps anything that is not a QException; the original stays inside.
    try {
        ostrel::test::waitFor(failingWorker());
        ADD_FAILURE() << "no exception";
    } catch (const QUnhandledException& wrapped) {
        ASSERT_TRUE(wrapped.exception());
        EXPECT_THROW(std::rethrow_exception(wrapped.exception()), std::runtime_error);
    }
}

TEST(QCoroSupport, ExceptionsPropagateThroughCoAwait)
{
    EXPECT_EQ(ostrel::test::waitFor(catchesNested()), "caught: after the await");
    EXPECT_THROW(ostrel::test::waitFor(failsAfterAwait()), std::logic_error);
}
