// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "http/connection_pool.h"

#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>

namespace ostrel::detail {

// The cookie jar is a child of the pool and goes with it. The sweeper is only set up here:
// giveBack() starts it and sweep() stops it once no connection is kept.
ConnectionPool::ConnectionPool()
    : m_cookies(new QNetworkCookieJar(this))
{
    m_sweeper.setInterval(5000);
    QObject::connect(&m_sweeper, &QTimer::timeout, this, [this] { sweep(); });
}

ConnectionPool::~ConnectionPool()
{
    for (auto& [key, origin] : m_origins)
        for (Kept& kept : origin.kept)
            kept.lease.socket->abort();
}

// Scheme and host are lowercased and a missing port is filled in, so an https address without a
// port shares its key with the same host on 443. Path and user play no part.
QString ConnectionPool::originOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme + QStringLiteral("://") + url.host(QUrl::FullyEncoded).toLower() + QLatin1Char(':') +
           QString::number(url.port(scheme == QLatin1String("https") ? 443 : 80));
}

// Every lease handed out counts against the origin until giveBack() gets it, so one that is never
// returned takes a slot for good. A kept connection stays on the route it was opened with:
// `proxyIndex` matters only to a new one.
std::optional<Lease> ConnectionPool::take(const QUrl& url, bool fresh, int proxyIndex)
{
    const QString key = originOf(url);
    Origin& origin = m_origins[key];
    if (origin.inUse >= maxPerOrigin)
        return std::nullopt;
    ++origin.inUse;
    while (!fresh && !origin.kept.empty()) {
        Lease lease = std::move(origin.kept.back().lease);
        origin.kept.pop_back();
        // Removes the handlers giveBack() installed; otherwise the first bytes of the next answer
        // would make the pool drop the socket.
        lease.socket->disconnect(this);
        // A kept connection with bytes waiting was closed or spoken on by the server.
        if (lease.socket->state() != QAbstractSocket::ConnectedState || lease.socket->bytesAvailable() > 0) {
            drop(lease.socket);
            continue;
        }
        lease.socket->setParent(nullptr);
        lease.reused = true;
        return lease;
    }
    return open(url, key, proxyIndex);
}

Lease ConnectionPool::open(const QUrl& url, const QString& origin, int proxyIndex)
{
    Lease lease;
    lease.origin = origin;
    lease.encrypted = url.scheme().toLower() == QLatin1String("https");
    lease.connectHost = url.host(QUrl::FullyEncoded);
    lease.connectPort = quint16(url.port(lease.encrypted ? 443 : 80));
    lease.tlsName = url.host();

    QAbstractSocket* socket = nullptr;
    if (lease.encrypted) {
        auto* ssl = new QSslSocket;
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        // ALPN offers HTTP/1.1 alone, so that a server does not choose HTTP/2.
        config.setAllowedNextProtocols({QByteArrayLiteral("http/1.1")});
        ssl->setSslConfiguration(config);
        socket = ssl;
    } else {
        socket = new QTcpSocket;
    }
    lease.socket = socket;

    // The system's proxy settings, as Qt's own HTTP stack reads them.
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    // With two proxies listed, index 0 sets moreProxies, index 1 does not, and index 2 is past the
    // end and connects directly.
    lease.proxyIndex = std::max(0, proxyIndex);
    lease.moreProxies = lease.proxyIndex + 1 < proxies.size();
    QNetworkProxy proxy =
        lease.proxyIndex < proxies.size() ? proxies.at(lease.proxyIndex) : QNetworkProxy(QNetworkProxy::NoProxy);
    switch (proxy.type()) {
    case QNetworkProxy::HttpProxy:
    case QNetworkProxy::HttpCachingProxy:
        // Plain http connects to the proxy as if it were the server, so the socket's own proxying
        // is turned off below. For https the origin stays the target and the socket asks the proxy
        // for a tunnel.
        if (!lease.encrypted) {
            lease.forwardProxy = true;
            lease.connectHost = proxy.hostName();
            lease.connectPort = proxy.port();
            if (!proxy.user().isEmpty())
                lease.proxyAuthorization =
                    "Basic " + (proxy.user() + QLatin1Char(':') + proxy.password()).toUtf8().toBase64();
            socket->setProxy(QNetworkProxy::NoProxy);
        } else {
            proxy.setType(QNetworkProxy::HttpProxy); // a tunnel (CONNECT)
            socket->setProxy(proxy);
        }
        break;
    case QNetworkProxy::Socks5Proxy:
        socket->setProxy(proxy);
        break;
    default:
        socket->setProxy(QNetworkProxy::NoProxy);
        break;
    }
    QObject::connect(socket, &QAbstractSocket::connected, socket, [socket] {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    });
    return lease;
}

void ConnectionPool::startConnecting(const Lease& lease)
{
    if (lease.encrypted)
        static_cast<QSslSocket*>(lease.socket)
            ->connectToHostEncrypted(lease.connectHost, lease.connectPort, lease.tlsName);
    else
        lease.socket->connectToHost(lease.connectHost, lease.connectPort);
}

void ConnectionPool::waitFor(const QUrl& url, QObject* owner, std::function<void()> retry)
{
    m_origins[originOf(url)].waiters.push_back({owner, std::move(retry)});
}

void ConnectionPool::giveBack(Lease lease, bool reusable)
{
    if (!lease.socket)
        return;
    Origin& origin = m_origins[lease.origin];
    origin.inUse = std::max(0, origin.inUse - 1);
    QAbstractSocket* socket = lease.socket;
    // Unread bytes would be taken for the start of the next answer, so a connection that has some
    // is closed.
    if (reusable && socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0 &&
        int(origin.kept.size()) < maxPerOrigin) {
        socket->setParent(this);
        socket->setReadBufferSize(0);
        // A server closing (or talking on) a kept connection ends it.
        const auto forget = [this, socket] {
            for (auto& [key, o] : m_origins) {
                const auto it =
                    std::find_if(o.kept.begin(), o.kept.end(), [&](const Kept& k) { return k.lease.socket == socket; });
                if (it != o.kept.end()) {
                    o.kept.erase(it);
                    drop(socket);
                    return;
                }
            }
        };
        QObject::connect(socket, &QAbstractSocket::readyRead, this, forget);
        QObject::connect(socket, &QAbstractSocket::disconnected, this, forget);
        QObject::connect(socket, &QAbstractSocket::errorOccurred, this, forget);
        lease.reused = false;
        Kept kept{std::move(lease), {}};
        kept.since.start();
        origin.kept.push_back(std::move(kept));
        // start() on a running timer begins its interval again, so frequent returns would keep
        // putting the sweep off.
        if (!m_sweeper.isActive())
            m_sweeper.start();
    } else {
        drop(socket);
    }
    // Every waiter tries again; those that find no room wait again.
    for (Waiter& waiter : std::exchange(origin.waiters, {})) {
        // The list was emptied first and the calls are queued, so a retry that registers again
        // lands in the new list. An owner destroyed meanwhile reads as null and is passed over.
        if (waiter.owner)
            QMetaObject::invokeMethod(waiter.owner, std::move(waiter.retry), Qt::QueuedConnection);
    }
}

void ConnectionPool::drop(QAbstractSocket* socket)
{
    // Disconnecting first keeps the signals of abort() from reaching the pool's handlers, which
    // would erase from a list the caller may be walking. deleteLater() is needed because drop()
    // can run inside one of the socket's own signals.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void ConnectionPool::sweep()
{
    bool any = false;
    for (auto& [key, origin] : m_origins) {
        std::erase_if(origin.kept, [this](const Kept& kept) {
            // The timer ticks every 5 s, so a connection kept 1 s after a tick is 29 s old at the
            // sixth tick from there and is closed at the seventh, 34 s old.
            if (kept.since.elapsed() < idleMs)
                return false;
            drop(kept.lease.socket);
            return true;
        });
        any = any || !origin.kept.empty();
    }
    if (!any)
        m_sweeper.stop();
}

} // namespace ostrel::detail
