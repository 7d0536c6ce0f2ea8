// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "crash_reports/crash_report_client.h"

#include "http/http_client.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace ostrel {

namespace {

// Turns captured errors and messages into JSON events and posts them in the background.
// captureException() and captureMessage() build an event for captureEvent(), which adds scope,
// options and breadcrumbs, then applies sampling, the in-flight limit and the user's hook before
// Sender::post(). The sender keeps each running post under an id; answer, timeout and abort all
// finish in Sender::end(), which emits idle() when none is left, the signal flush() and close()
// wait for. A static list of senders lets the application's teardown close their networks.
Q_LOGGING_CATEGORY(lcCrashReports, "ostrel.crash_reports")

constexpr int kMaxBreadcrumbLimit = 1000;

double clampedRate(double rate)
{
    // Clamping would let NaN through, so a rate that is not finite counts as 1.0 and samples
    // nothing out. Finite rates are clamped: 1.7 becomes 1.0 and -0.2 becomes 0.0.
    if (!std::isfinite(rate))
        return 1.0;
    return std::clamp(rate, 0.0, 1.0);
}

// What a user hook keeps of a value; none, with one warning, when the hook throws.
template <typename Hook, typename T> std::optional<T> runHook(const Hook& hook, T value, const char* failure)
{
    try {
        // The hook may itself answer with no value, so callers see a refusal and a throw alike;
        // only the throw is logged.
        return hook(std::move(value));
    } catch (const std::exception& error) {
        qCWarning(lcCrashReports, "%s: %s", failure, error.what());
    } catch (...) {
        qCWarning(lcCrashReports, "%s", failure);
    }
    return std::nullopt;
}

// The senders still able to send, stopped while the application is still whole: a sender may
// outlive the application, and its connections must not meet the application's teardown.
QList<QPointer<QObject>>& reportSenders()
{
    static QList<QPointer<QObject>> senders;
    return senders;
}

} // namespace

// Owns the network side, so posts still running can finish safely around the client. Reports go
// through the app's own HTTP client, so they get its checks (schemes, framing, limits, TLS).
class CrashReportClient::Sender : public QObject {
    Q_OBJECT
public:
    Sender(Clock& clock, Scheduler& scheduler)
        : m_scheduler(scheduler)
        , m_http(std::make_unique<HttpClient>(clock, scheduler))
    {
        QList<QPointer<QObject>>& senders = reportSenders();
        // Destroyed senders leave null pointers behind. Without them, an empty list means that no
        // live sender is registered.
        senders.removeAll(nullptr);
        // The application's teardown runs its post routines first, and forgets them once run.
        if (senders.isEmpty())
            qAddPostRoutine(&Sender::stopAll);
        senders.append(this);
    }

    ~Sender() override { stop(); }

    void post(const QUrl& address, const QByteArray& body, Millis timeout)
    {
        // The client may still be in use after stopAll() has closed the network.
        if (!m_http) {
            qCWarning(lcCrashReports, "the application has ended; report dropped");
            return;
        }
        HttpRequest request = HttpRequest::post(address, body, QByteArrayLiteral("application/json"));
        // Reports go to the configured collector only, and its answer is not read.
        request.maxRedirects = 0;
        request.maxBodyBytes = kAnswerCap;
        // An error status comes back as a response, so that deliver() can log it, as in "HTTP
        // 503".
        request.throwOnHttpError = false;
        request.deadline = timeout;
        request.observed = false;
        const quint64 id = ++m_lastId;
        Pending pending;
        // Taken before the request is moved into send(), so that end() can cancel this post.
        pending.cancel = request.cancelToken;
        pending.deadline = m_scheduler.singleShot(timeout, [this, id] { end(id, QStringLiteral("timed out")); });
        // Entered before sending starts, so that end() finds the id even when the post ends at
        // once.
        m_inFlight.emplace(id, std::move(pending));
        deliver(this, id, m_http->send(std::move(request)));
    }

    int pendingCount() const { return int(m_inFlight.size()); }

    void abortAll()
    {
        // end() erases from the map and may emit idle(), so the ids are collected first rather
        // than erased under a running loop.
        std::vector<quint64> ids;
        for (const auto& [id, pending] : m_inFlight)
            ids.push_back(id);
        for (const quint64 id : ids)
            end(id, QStringLiteral("aborted"));
    }

    static int openCount()
    {
        int open = 0;
        for (const QPointer<QObject>& sender : reportSenders())
            open += sender && static_cast<Sender*>(sender.data())->m_http ? 1 : 0;
        return open;
    }

signals:
    void idle();

private:
    static constexpr qint64 kAnswerCap = 64 * 1024;

    struct Pending {
        HttpCancelToken cancel;
        TimerHandle deadline;
    };

    // The problem, when there is one, is logged by its kind only: the address may carry the
    // collector's key.
    static QCoro::Task<void> deliver(QPointer<Sender> sender, quint64 id, QCoro::Task<HttpResponse> sending)
    {
        QString problem;
        try {
            const HttpResponse response = co_await std::move(sending);
            if (!response.isSuccess())
                problem = QStringLiteral("HTTP %1").arg(response.status);
        } catch (const HttpException& error) {
            problem = QString::fromLatin1(httpErrorKindName(error.kind()));
        } catch (...) {
            problem = QStringLiteral("unknown failure");
        }
        // The sender may have been destroyed during the wait; the pointer is null then.
        if (sender)
            sender->end(id, problem);
    }

    // The single exit of a post. The first caller removes the id and later ones return early:
    // after a timeout has ended post 3, a late end(3) from deliver() finds nothing and logs
    // nothing.
    void end(quint64 id, const QString& problem)
    {
        const auto found = m_inFlight.find(id);
        if (found == m_inFlight.end())
            return;
        Pending pending = std::move(found->second);
        // Erased before the cancel calls below, so that a nested end() for the same id returns at
        // once.
        m_inFlight.erase(found);
        pending.deadline.cancel();
        pending.cancel.cancel();
        if (!problem.isEmpty())
            qCWarning(lcCrashReports, "a report was not delivered (%s)", qPrintable(problem));
        // Comes last, when the map is up to date, because it wakes the coroutines waiting in
        // flush().
        if (m_inFlight.empty())
            emit idle();
    }

    void stop()
    {
        // Posts are cancelled while the HTTP client still exists. Afterwards a null m_http marks
        // the sender as ended for post() and openCount().
        abortAll();
        m_http.reset();
    }

    static void stopAll()
    {
        // The list is emptied first, so a sender made after this registers the routine again.
        const QList<QPointer<QObject>> senders = std::exchange(reportSenders(), {});
        for (const QPointer<QObject>& sender : senders) {
            if (sender)
                static_cast<Sender*>(sender.data())->stop();
        }
    }

    Scheduler& m_scheduler;
    std::unique_ptr<HttpClient> m_http;
    std::map<quint64, Pending> m_inFlight;
    // Raised before each use, so the first id is 1. Ids are not reused, so a late answer cannot
    // end another post.
    quint64 m_lastId = 0;
};

CrashReportClient::CrashReportClient(Clock& clock, Scheduler& scheduler)
    : m_clock(clock)
    , m_scheduler(scheduler)
    , m_sender(std::make_shared<Sender>(clock, scheduler))
    , m_random([] { return QRandomGenerator::global()->generateDouble(); })
{
}

// A waiting flush() can keep the sender alive longer than the client; aborting empties the sender,
// and its idle() ends that wait.
CrashReportClient::~CrashReportClient() { m_sender->abortAll(); }

bool CrashReportClient::start(CrashReportOptions options)
{
    m_options = std::move(options);
    m_options.sampleRate = clampedRate(m_options.sampleRate);
    m_options.tracesSampleRate = clampedRate(m_options.tracesSampleRate);
    m_options.maxBreadcrumbs = std::clamp(m_options.maxBreadcrumbs, 0, kMaxBreadcrumbLimit);
    // With a limit of 0, captureEvent() would drop every report.
    m_options.maxPendingEvents = std::max(m_options.maxPendingEvents, 1);
    // Off until the new address is accepted, so a failed restart does not go on sending to the old
    // one.
    m_enabled = false;
    m_address = QUrl();

    const QString address = m_options.address.trimmed();
    if (!m_options.enabled || address.isEmpty())
        return false;
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        qCWarning(lcCrashReports, "the report address is not an http(s) address; reporting stays off");
        return false;
    }
    m_address = url;
    m_enabled = true;
    // Breadcrumbs survive a restart, so a lower limit drops the oldest: with 50 kept and a limit
    // of 20, the first 30 go.
    while (int(m_breadcrumbs.size()) > m_options.maxBreadcrumbs)
        m_breadcrumbs.pop_front();
    return true;
}

QCoro::Task<> CrashReportClient::close()
{
    // Switched off before the wait, so captures made meanwhile do not prolong it.
    m_enabled = false;
    m_scope.clear();
    m_breadcrumbs.clear();
    co_await flush();
}

void CrashReportClient::addBreadcrumb(CrashReportBreadcrumb breadcrumb)
{
    if (!m_enabled || m_options.maxBreadcrumbs == 0)
        return;
    // A zero time counts as unset. It is filled in before the hook, which thus sees the final
    // time.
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
    // These replace whatever the event or scope held, unlike the id and time above, which are kept
    // when given.
    event.release = m_options.release;
    event.environment = m_options.environment;
    event.dist = m_options.dist;
    event.breadcrumbs = breadcrumbs();

    // At a rate of 0.25 a draw of 0.1 is sent and one of 0.25 is dropped. At 0 no draw in [0, 1)
    // passes, and at 1.0 none is made.
    if (m_options.sampleRate < 1.0 && !(m_random() < m_options.sampleRate))
        return {};
    // Checked before the hook, so the hook does not run for a report that would be dropped anyway.
    if (m_sender->pendingCount() >= m_options.maxPendingEvents) {
        qCWarning(lcCrashReports, "too many reports in flight; report dropped");
        return {};
    }
    if (m_options.beforeSend) {
        std::optional<CrashReportEvent> kept =
            runHook(m_options.beforeSend, std::move(event), "event hook failed; report dropped");
        if (!kept)
            return {};
        event = std::move(*kept);
    }

    // Serialized after the hook, so its changes are what is sent, and the id returned below is the
    // one it left in the event.
    m_sender->post(m_address, QJsonDocument(event.toJson()).toJson(QJsonDocument::Compact), m_options.sendTimeout);
    return event.eventId;
}

QCoro::Task<> CrashReportClient::flush()
{
    // The sender, not the client, is kept alive across the wait.
    const std::shared_ptr<Sender> sender = m_sender;
    // Checked again after each idle(), as a new post may have started by the time this resumes.
    // With nothing in flight it completes without waiting.
    while (sender->pendingCount() > 0)
        co_await qCoro(sender.get(), &Sender::idle);
}

int CrashReportClient::pendingCount() const { return m_sender->pendingCount(); }

int CrashReportClient::openNetworkCount() { return Sender::openCount(); }

} // namespace ostrel

#include "crash_report_client.moc"
