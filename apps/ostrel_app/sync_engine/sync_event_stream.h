// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <random>

namespace ostrel {

class ApiClient;
class HttpStream;

// The account's server-sent events while a profile is chosen: each "bump" asks for a sync
// round. The connection is opened again after it ends or fails, after a random wait that grows
// with each failure in a row and starts again once a connection is open.
class SyncEventStream : public std::enable_shared_from_this<SyncEventStream> {
public:
    struct Options {
        Scheduler* scheduler = &Scheduler::system();
        std::uint64_t seed = std::random_device{}();
        // Without a byte for this long the connection counts as lost (the server says nothing
        // between changes, so this is long).
        std::chrono::milliseconds inactivity = std::chrono::minutes(5);
    };

    SyncEventStream(std::shared_ptr<ApiClient> client, std::function<void()> onBump, Options options);
    ~SyncEventStream();

    // Starts the connection loop; nothing when it runs already.
    void start();
    // Ends the loop: the open connection is dropped and no wait is scheduled again.
    void stop();
    bool isRunning() const { return m_running; }

    // The upper bound, in milliseconds, of the wait after the n-th failure in a row.
    static qint64 reconnectBound(int failures);
    // The wait after the n-th failure in a row, drawn up to its bound.
    qint64 syncEventReconnectDelay(int failures);
    int failures() const { return m_failures; }
    int connections() const { return m_connections; }
    int bumps() const { return m_bumps; }
    // Waits scheduled before opening again.
    int waits() const { return m_waits; }

    // Reads the "data:" lines of complete events in `buffer` (which keeps what is left of an
    // event not yet whole) and answers how many were bumps.
    static int takeBumps(QByteArray& buffer);

private:
    // Connections one after the other until stopped, each bump passed on.
    static QCoro::Task<void> syncEventStream(std::shared_ptr<SyncEventStream> self);
    // The open stream of the current session (refreshed once after a 401); throws on a refusal.
    QCoro::Task<std::unique_ptr<HttpStream>> openSyncEventStream();
    // Reads the open stream to its end, or until stopped.
    QCoro::Task<void> readSyncEventStream(std::unique_ptr<HttpStream> stream);

    std::shared_ptr<ApiClient> m_client;
    std::function<void()> m_onBump;
    Options m_options;
    std::mt19937_64 m_random;
    bool m_running = false;
    bool m_stopped = false;
    int m_failures = 0;
    int m_connections = 0;
    int m_bumps = 0;
    int m_waits = 0;
    std::shared_ptr<std::function<void()>> m_cancelOpen;
};

} // namespace ostrel
