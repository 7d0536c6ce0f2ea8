/*
 * Hands out a QNetworkAccessManager and replaces it when its network thread stops responding. A
 * dropped request leads to a probe on the same manager: an answer in time clears the suspicion,
 * while a time-out retires the manager and shuts down the sockets to the servers noted meanwhile.
 * The next call to current() then creates a fresh manager, and the retired one stays until its
 * probe has answered and its replies have finished. Callbacks carry the manager's pointer and look
 * it up again, since the entry may be gone by then.
 */
#include "http/network_pool.h"

#include <QDir>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

#include <netinet/in.h>
#include <sys/socket.h>

namespace ostrel::detail {

// The bookkeeping for one manager. retired is final, whereas stuck is cleared when the late probe
// answers. probe is a QPointer, so it turns null if the reply is destroyed elsewhere.
struct NetworkPool::Manager {
    std::unique_ptr<QNetworkAccessManager> nam;
    bool retired = false;
    bool stuck = false;
    QPointer<QNetworkReply> probe;
    TimerHandle probeTimer;
    QList<QUrl> dropped; // servers to cut off if the probe finds the thread stuck
};

NetworkPool::NetworkPool()
    : m_scheduler(Scheduler::system())
{
}

// The timers and probe signals are detached first, because destroying a manager also destroys its
// replies, which must not call back into a half-destroyed pool. m_closing makes headDropped()
// return early while the list is being cleared.
NetworkPool::~NetworkPool()
{
    for (auto& manager : m_managers) {
        manager->probeTimer.cancel();
        if (manager->probe)
            manager->probe->disconnect(this);
    }
    m_collectTimer.cancel();
    m_closing = true;
    m_managers.clear();
}

QNetworkAccessManager* NetworkPool::current()
{
    // At most one manager is not retired, and it is the last in the list, as a new one is appended
    // just when the last is retired. The pool keeps ownership of the returned pointer.
    if (m_managers.empty() || m_managers.back()->retired) {
        auto manager = std::make_unique<Manager>();
        manager->nam = std::make_unique<QNetworkAccessManager>();
        m_managers.push_back(std::move(manager));
    }
    return m_managers.back()->nam.get();
}

NetworkPool::Manager* NetworkPool::find(QNetworkAccessManager* nam)
{
    const auto it = std::find_if(m_managers.begin(), m_managers.end(),
                                 [&](const auto& manager) { return manager->nam.get() == nam; });
    return it == m_managers.end() ? nullptr : it->get();
}

void NetworkPool::headDropped(QNetworkAccessManager* nam, const QUrl& url)
{
    Manager* manager = m_closing ? nullptr : find(nam);
    if (!manager)
        return;
    // The thread is already known to be stuck, so the connections are cut without another probe.
    if (manager->stuck) {
        shutDownConnectionsTo(url);
        return;
    }
    if (!manager->dropped.contains(
            url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)))
        manager->dropped.append(
            url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo));
    // One probe at a time; drops that come while it is pending just join the list and share its
    // outcome.
    if (!manager->probe)
        probe(*manager);
}

void NetworkPool::probe(Manager& manager)
{
    // Port 1 on the loopback is closed on any usual machine: the thread refuses at once.
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:1/")));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = manager.nam->get(request);
    manager.probe = reply;
    QNetworkAccessManager* nam = manager.nam.get();
    // Connected to finished, which also comes on failure: a refused connection is the expected
    // answer and proves that the thread is running.
    connect(reply, &QNetworkReply::finished, this, [this, nam, reply] {
        reply->deleteLater();
        onProbeAnswered(nam);
    });
    manager.probeTimer = m_scheduler.singleShot(probeTime, [this, nam] { onProbeTimedOut(nam); });
}

void NetworkPool::onProbeAnswered(QNetworkAccessManager* nam)
{
    Manager* manager = find(nam);
    if (!manager)
        return;
    manager->probeTimer.cancel();
    // Cleared by hand because deleteLater() leaves the reply alive for now, and collect() keeps a
    // manager whose probe is still set.
    manager->probe = nullptr;
    manager->stuck = false;
    // The thread answered, so the noted servers are forgotten without cutting their connections. A
    // manager retired earlier stays retired, and collect() may now remove it.
    manager->dropped.clear();
    collect();
}

void NetworkPool::onProbeTimedOut(QNetworkAccessManager* nam)
{
    Manager* manager = find(nam);
    if (!manager)
        return;
    if (!manager->stuck) {
        manager->stuck = true;
        // Retired before the connections are cut, so that current() already turns to a new manager
        // for later requests.
        retire(*manager);
        for (const QUrl& url : std::exchange(manager->dropped, {}))
            shutDownConnectionsTo(url);
    }
    // The probe stays pending: its answer says the thread is back.
}

void NetworkPool::retire(Manager& manager)
{
    if (manager.retired)
        return;
    manager.retired = true;
    ++m_replaced;
}

void NetworkPool::collect()
{
    // A retired manager goes once its thread answers and its last transfer ended; deleting it
    // earlier would end transfers that may still finish, or wait on a busy thread.
    std::erase_if(m_managers, [](const std::unique_ptr<Manager>& manager) {
        if (!manager->retired || manager->stuck || manager->probe)
            return false;
        const auto replies = manager->nam->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
        return std::all_of(replies.begin(), replies.end(), [](QNetworkReply* r) { return r->isFinished(); });
    });
    // Retired managers that are left merely because of unfinished replies are checked again after
    // a second. Stuck ones need no polling, since the answer to their probe calls collect().
    const bool waiting = std::any_of(m_managers.begin(), m_managers.end(), [](const auto& manager) {
        return manager->retired && !manager->stuck && !manager->probe;
    });
    if (waiting && !m_collectTimer.isActive())
        m_collectTimer = m_scheduler.singleShot(std::chrono::seconds(1), [this] { collect(); });
}

// Works on the sockets of the whole process, matched by peer address and port, so connections
// opened by other code to the same server are cut too.
void shutDownConnectionsTo(const QUrl& url)
{
    const quint16 port = quint16(url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80));
    const auto cut = [port](const QList<QHostAddress>& addresses) {
        if (addresses.isEmpty())
            return;
        // The entries are links named after descriptor numbers; those of sockets are listed
        // because of QDir::System.
        const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
        for (const QString& name : fds) {
            bool ok = false;
            const int fd = name.toInt(&ok);
            if (!ok)
                continue;
            sockaddr_storage peer{};
            socklen_t length = sizeof peer;
            // Fails for descriptors that are not connected sockets, such as plain files and
            // listening sockets, which are skipped.
            if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
                continue;
            const QHostAddress address(reinterpret_cast<const sockaddr*>(&peer));
            quint16 peerPort = 0;
            if (peer.ss_family == AF_INET)
                peerPort = ntohs(reinterpret_cast<const sockaddr_in*>(&peer)->sin_port);
            else if (peer.ss_family == AF_INET6)
                peerPort = ntohs(reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_port);
            else
                continue;
            if (peerPort != port)
                continue;
            const bool matches = std::any_of(addresses.begin(), addresses.end(), [&](const QHostAddress& a) {
                return a.isEqual(address, QHostAddress::ConvertV4MappedToIPv4);
            });
            // Shuts down both directions, which wakes a thread blocked on the socket, but leaves
            // the descriptor open for its owner to close. Closing it here could let the number be
            // reused under the owner.
            if (matches)
                ::shutdown(fd, SHUT_RDWR);
        }
    };
    const QString host = url.host();
    QHostAddress literal;
    if (literal.setAddress(host)) {
        cut({literal});
        return;
    }
    // A host name is resolved asynchronously, so the cut happens after this function has returned.
    // The lambda holds its own copy of the port and does not depend on the pool. A failed lookup
    // brings no addresses and cuts nothing.
    QHostInfo::lookupHost(host, [cut](const QHostInfo& info) { cut(info.addresses()); });
}

} // namespace ostrel::detail
