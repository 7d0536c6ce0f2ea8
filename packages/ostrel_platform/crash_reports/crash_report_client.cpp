#include "crash_reports/crash_report_client.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ostrel {

namespace {

Q_LOGGING_CATEGORY(lcCrashReports, "ostrel.crash_reports")

constexpr int kMaxBreadcrumbLimit = 1000;

double clampedRate(double rate)
{
    if (!std::isfinite(rate))
        return 1.0;
    return std::clamp(rate, 0.0, 1.0);
}

// What a user hook keeps of a value; none, with one warning, when the hook throws.
template <typename Hook, typename T> std::optional<T> runHook(const Hook& hook, T value, const char* failure)
{
    try {
        return hook(std::move(value));
    } catch (const std::exception& error) {
        qCWarning(lcCrashReports, "[Ostrel][crash_reports] %s: %s", failure, error.what());
    } catch (...) {
        qCWarning(lcCrashReports, "[Ostrel][crash_reports] %s", failure);
    }
    return std::nullopt;
}

// The senders' networks, stopped while the application is still whole. A sender may outlive the
// application, and its network's thread must not handle a late socket event during the
// application's teardown.
QList<QPointer<QNetworkAccessManager>>& reportNetworks()
{
    static QList<QPointer<QNetworkAccessManager>> networks;
    return networks;
}

void stopReportNetworks()
{
    const QList<QPointer<QNetworkAccessManager>> networks = std::exchange(reportNetworks(), {});
    for (const QPointer<QNetworkAccessManager>& network : networks)
        delete network.data();
}

QNetworkAccessManager* newReportNetwork()
{
    auto* network = new QNetworkAccessManager(QCoreApplication::instance());
    QList<QPointer<QNetworkAccessManager>>& networks = reportNetworks();
    networks.removeAll(nullptr);
    // The application's teardown runs its post routines first, and forgets them once run.
    if (networks.isEmpty())
        qAddPostRoutine(stopReportNetworks);
    networks.append(network);
    return network;
}

} // namespace

// Owns the network side, so posts still running can finish safely around the client.
class CrashReportClient::Sender : public QObject {
    Q_OBJECT
public:
    // The network goes before the application: the client is kept to the end of the process, and
    // the network's own thread must not run on into the application's teardown or the exit.
    explicit Sender(Scheduler& scheduler)
        : m_scheduler(scheduler)
        , m_network(newReportNetwork())
    {
        connect(m_network, &QObject::destroyed, this, [this] {
            m_inFlight.clear();
            emit idle();
        });
    }

    ~Sender() override
    {
        if (m_network) {
            disconnect(m_network, nullptr, this, nullptr);
            delete m_network.data();
        }
    }

    void post(const QUrl& address, const QByteArray& body, Millis timeout)
    {
        QNetworkRequest request(address);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // Reports go to the configured collector only.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (!m_network) {
            qCWarning(lcCrashReports, "[Ostrel][crash_reports] the application has ended; report dropped");
            return;
        }
        QNetworkReply* reply = m_network->post(request, body);
        m_inFlight.append(reply);
        QPointer<QNetworkReply> guard(reply);
        TimerHandle deadline = m_scheduler.singleShot(timeout, [guard] {
            if (guard)
                guard->abort();
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply, deadline]() mutable {
            deadline.cancel();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // The address may carry the collector's key, and Qt's error texts quote it: log codes only.
            if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
                qCWarning(lcCrashReports,
                          "[Ostrel][crash_reports] a report was not delivered (network error %d, HTTP %d)",
                          int(reply->error()), status);
            m_inFlight.removeOne(reply);
            reply->deleteLater();
            if (m_inFlight.isEmpty())
                emit idle();
        });
    }

    int pendingCount() const { return int(m_inFlight.size()); }

    void abortAll()
    {
        const auto replies = m_inFlight;
        for (QNetworkReply* reply : replies)
            reply->abort();
    }

signals:
    void idle();

private:
    Scheduler& m_scheduler;
    QPointer<QNetworkAccessManager> m_network;
    QList<QNetworkReply*> m_inFlight;
};

CrashReportClient::CrashReportClient(Clock& clock, Scheduler& scheduler)
    : m_clock(clock)
    , m_scheduler(scheduler)
    , m_sender(std::make_shared<Sender>(scheduler))
    , m_random([] { return QRandomGenerator::global()->generateDouble(); })
{
}

CrashReportClient::~CrashReportClient() { m_sender->abortAll(); }

bool CrashReportClient::start(CrashReportOptions options)
{
    m_options = std::move(options);
    m_options.sampleRate = clampedRate(m_options.sampleRate);
    m_options.tracesSampleRate = clampedRate(m_options.tracesSampleRate);
    m_options.maxBreadcrumbs = std::clamp(m_options.maxBreadcrumbs, 0, kMaxBreadcrumbLimit);
    m_options.maxPendingEvents = std::max(m_options.maxPendingEvents, 1);
    m_enabled = false;
    m_address = QUrl();

    const QString address = m_options.address.trimmed();
    if (!m_options.enabled || address.isEmpty())
        return false;
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        qCWarning(lcCrashReports,
                  "[Ostrel][crash_reports] the report address is not an http(s) address; reporting stays off");
        return false;
    }
    m_address = url;
    m_enabled = true;
    while (int(m_breadcrumbs.size()) > m_options.maxBreadcrumbs)
        m_breadcrumbs.pop_front();
    return true;
}

QCoro::Task<> CrashReportClient::close()
{
    m_enabled = false;
    m_scope.clear();
    m_breadcrumbs.clear();
    co_await flush();
}

void CrashReportClient::addBreadcrumb(CrashReportBreadcrumb breadcrumb)
{
    if (!m_enabled || m_options.maxBreadcrumbs == 0)
        return;
    if (breadcrumb.timestamp.count() == 0)
        breadcrumb.timestamp = m_clock.now();
    if (m_options.beforeBreadcrumb) {
        std::optional<CrashReportBreadcrumb> kept =
            runHook(m_options.beforeBreadcrumb, std::move(breadcrumb), "breadcrumb hook failed; breadcrumb dropped");
        if (!kept)
            return;
        breadcrumb = std::move(*kept);
    }
    m_breadcrumbs.push_back(std::move(breadcrumb));
    while (int(m_breadcrumbs.size()) > m_options.maxBreadcrumbs)
        m_breadcrumbs.pop_front();
}

QList<CrashReportBreadcrumb> CrashReportClient::breadcrumbs() const
{
    return QList<CrashReportBreadcrumb>(m_breadcrumbs.begin(), m_breadcrumbs.end());
}

QString CrashReportClient::captureException(CrashReportException exception, const CrashReportScopeCallback& prepare)
{
    CrashReportEvent event;
    event.level = CrashReportLevel::error;
    event.exceptions.append(std::move(exception));
    return captureEvent(std::move(event), prepare);
}

QString CrashReportClient::captureMessage(QString message, CrashReportLevel level,
                                          const CrashReportScopeCallback& prepare)
{
    CrashReportEvent event;
    event.level = level;
    event.message = std::move(message);
    return captureEvent(std::move(event), prepare);
}

QString CrashReportClient::captureEvent(CrashReportEvent event, const CrashReportScopeCallback& prepare)
{
    if (!m_enabled)
        return {};

    if (prepare) {
        CrashReportScope scope = m_scope;
        prepare(scope);
        scope.applyTo(event);
    } else {
        m_scope.applyTo(event);
    }
    if (event.eventId.isEmpty())
        event.eventId = QUuid::createUuid().toString(QUuid::Id128);
    if (event.timestamp.count() == 0)
        event.timestamp = m_clock.now();
    event.release = m_options.release;
    event.environment = m_options.environment;
    event.dist = m_options.dist;
    event.breadcrumbs = breadcrumbs();

    if (m_options.sampleRate < 1.0 && !(m_random() < m_options.sampleRate))
        return {};
    if (m_sender->pendingCount() >= m_options.maxPendingEvents) {
        qCWarning(lcCrashReports, "[Ostrel][crash_reports] too many reports in flight; report dropped");
        return {};
    }
    if (m_options.beforeSend) {
        std::optional<CrashReportEvent> kept =
            runHook(m_options.beforeSend, std::move(event), "event hook failed; report dropped");
        if (!kept)
            return {};
        event = std::move(*kept);
    }

    m_sender->post(m_address, QJsonDocument(event.toJson()).toJson(QJsonDocument::Compact), m_options.sendTimeout);
    return event.eventId;
}

QCoro::Task<> CrashReportClient::flush()
{
    // The sender, not the client, is kept alive across the wait.
    const std::shared_ptr<Sender> sender = m_sender;
    while (sender->pendingCount() > 0)
        co_await qCoro(sender.get(), &Sender::idle);
}

int CrashReportClient::pendingCount() const { return m_sender->pendingCount(); }

} // namespace ostrel

#include "crash_report_client.moc"
