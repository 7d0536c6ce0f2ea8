#pragma once

#include "clock/clock.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <vector>

class QNetworkAccessManager;

namespace ostrel::detail {

// The QNetworkAccessManager an HttpClient sends through, and what is done when Qt's network
// thread stops answering. A server that sends header lines without end keeps that thread
// reading byte by byte; while it does, every request of the manager waits, to any host. When a
// request is dropped before its head arrived, a probe asks the manager's thread to fail a
// connection to a closed local port: an answer means the thread is fine. Without one, later
// requests go to a fresh manager, the connections to the dropped request's server are shut
// down (the stuck thread then reads their end, lets go of what it held and idles again), and
// the old manager is deleted once it answers and has no transfer left.
class NetworkPool : public QObject {
public:
    // The probe measures Qt's own thread, so it runs on real time whatever scheduler the
    // client's requests use (a test's fake clock would judge the thread stuck at once).
    NetworkPool();
    ~NetworkPool() override;

    QNetworkAccessManager* current();
    // A request of `nam` to `url` was dropped while it still waited for its head.
    void headDropped(QNetworkAccessManager* nam, const QUrl& url);

    // How long the thread has to answer a probe.
    static constexpr std::chrono::milliseconds probeTime{1000};
    // Managers replaced so far (for tests).
    int replacedCount() const { return m_replaced; }

private:
    struct Manager;
    Manager* find(QNetworkAccessManager* nam);
    void probe(Manager& manager);
    void onProbeAnswered(QNetworkAccessManager* nam);
    void onProbeTimedOut(QNetworkAccessManager* nam);
    void retire(Manager& manager);
    void collect();

    Scheduler& m_scheduler;
    std::vector<std::unique_ptr<Manager>> m_managers; // the current one last
    int m_replaced = 0;
    TimerHandle m_collectTimer;
    bool m_closing = false;
};

// Shuts down (without closing) every socket of this process connected to one of the host's
// addresses on that port, so a thread blocked reading one sees its end.
void shutDownConnectionsTo(const QUrl& url);

} // namespace ostrel::detail
