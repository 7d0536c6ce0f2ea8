// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QElapsedTimer>
#include <QNetworkCookieJar>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QAbstractSocket;

namespace ostrel::detail {

// A connection handed to one request. The request owns the socket until it gives it back.
struct Lease {
    QAbstractSocket* socket = nullptr;
    QString origin; // "scheme://host:port"
    bool reused = false; // kept alive from an earlier answer
    bool encrypted = false; // https: TLS runs on the socket
    // Through an HTTP proxy taking absolute addresses (plain http only); the header it wants.
    bool forwardProxy = false;
    QByteArray proxyAuthorization;
    // Where startConnecting() goes.
    QString connectHost;
    quint16 connectPort = 0;
    QString tlsName;
    // Which of the proxies the system lists for the address this connection goes through, and
    // whether more follow it (tried in order when this one cannot be reached).
    int proxyIndex = 0;
    bool moreProxies = false;
};

// The connections of one HttpClient: at most maxPerOrigin in use per origin (more requests wait
// their turn), the ones a finished answer left open kept for the next request to that origin,
// the system's proxy settings, and the cookies servers set.
class ConnectionPool : public QObject {
public:
    static constexpr int maxPerOrigin = 6;
    // A kept connection unused this long is closed (servers close theirs after a few seconds
    // to a few minutes; a request on one they closed is sent again).
    static constexpr int idleMs = 30'000;

    ConnectionPool();
    ~ConnectionPool() override;

    // A connection to the url's origin: a kept one unless `fresh`, else a new socket to pass to
    // startConnecting() once its signals are wired, through the proxyIndex-th proxy the system
    // lists. nullopt when the origin has maxPerOrigin in use.
    std::optional<Lease> take(const QUrl& url, bool fresh, int proxyIndex = 0);
    // Runs `retry` on `owner` (queued) once a connection of the url's origin may be free.
    void waitFor(const QUrl& url, QObject* owner, std::function<void()> retry);
    static void startConnecting(const Lease& lease);
    // Ends a lease: the connection is kept for the next request when `reusable`, else closed.
    void giveBack(Lease lease, bool reusable);

    QNetworkCookieJar& cookieJar() { return *m_cookies; }

private:
    struct Kept {
        Lease lease;
        QElapsedTimer since;
    };
    struct Waiter {
        QPointer<QObject> owner;
        std::function<void()> retry;
    };
    struct Origin {
        int inUse = 0;
        std::vector<Kept> kept;
        std::vector<Waiter> waiters;
    };

    static QString originOf(const QUrl& url);
    Lease open(const QUrl& url, const QString& origin, int proxyIndex);
    void drop(QAbstractSocket* socket);
    void sweep();

    std::map<QString, Origin> m_origins;
    QNetworkCookieJar* m_cookies;
    QTimer m_sweeper;
};

} // namespace ostrel::detail
