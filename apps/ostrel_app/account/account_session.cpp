// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/account_session.h"

#include "account/account_device_id.h"
#include "account/account_log.h"
#include "account/account_service.h"
#include "account/ostrel_api_exception.h"
#include "account/session_refresh.h"
#include "core/app_error_reporter.h"
#include "core/app_services.h"
#include "http/http_exception.h"
#include "preferences/preferences.h"
#include "state/stream.h"

#include <algorithm>

namespace ostrel {

namespace {
// The delay doubles from this base by the attempt count: 5000, 10000 and 20000 ms for attempts 0,
// 1 and 2. Attempt 3 would give 40000 ms, which the cap cuts to 30000.
constexpr Millis kRecheckBase{5000};
constexpr Millis kRecheckCap{30000};
} // namespace

// Classifies by rethrowing, since an exception_ptr can only be inspected through a catch. A null
// pointer and unknown exception types count as not away.
bool isServerAwayError(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const OstrelApiException& api) {
        if (api.code() == QLatin1String("REFRESH_BACKOFF"))
            return true;
        const std::optional<int> status = api.status();
        // The code must repeat the status: status 503 with code "HTTP_503" means away, while 503
        // with any other code is an answer the server chose to give. An error without a status is
        // not away either, unless it is the back-off handled above.
        return status && *status >= 500 && api.code() == QStringLiteral("HTTP_%1").arg(*status);
    } catch (const HttpException& http) {
        // An HTTP status the client did not map is an answer, not an absence.
        return http.kind() != HttpErrorKind::httpStatus && http.kind() != HttpErrorKind::cancelled;
    } catch (...) {
        return false;
    }
}

Millis onlineRecheckDelay(RecheckBackoff& backoff)
{
    // The clamp bounds the shift, because attempts keeps growing for as long as the server stays
    // away. The counter moves on every call, so asking for a delay uses up one step of the
    // schedule.
    const int doublings = std::clamp(backoff.attempts, 0, 3);
    backoff.attempts += 1;
    return std::min(kRecheckBase * (1 << doublings), kRecheckCap);
}

// m_alive outlives the notifier in whoever copied it. Coroutines take a shared copy and test the
// flag after each suspension before touching members; timer and stream callbacks hold a weak one.
AccountSessionNotifier::AccountSessionNotifier()
    : m_alive(std::make_shared<bool>(true))
{
}

AccountSessionNotifier::~AccountSessionNotifier()
{
    *m_alive = false;
    // Cancelled along with the subscription because these callbacks capture this.
    m_recheckTimer.cancel();
    m_startReconnect.cancel();
    if (m_stopListening)
        m_stopListening();
}

// Collects the services and starts signed out; the stored session arrives later through
// restoreAtStart. Methods that may run before anything has read the value call state() first, to
// force this build.
std::optional<AccountSession> AccountSessionNotifier::build(Ref& ref)
{
    m_scheduler = &ref.scheduler();
    m_container = &ref.container();
    m_lifeline = m_container->lifeline();
    try {
        m_client = appServicesOf(ref).serverClient;
        m_preferences = &appServicesOf(ref).preferences;
    } catch (const std::logic_error&) {
        m_client.reset(); // a container without the run's services: re-checks fail until a client exists
        m_preferences = nullptr;
    }
    m_service = ref.read(accountServiceSource);
    listenForEndedSessions();
    return std::nullopt;
}

void AccountSessionNotifier::listenForEndedSessions()
{
    // A rebuild drops the earlier subscription first, so that one ended session is not handled
    // twice.
    if (m_stopListening)
        m_stopListening();
    m_stopListening = nullptr;
    if (!m_client)
        return;
    try {
        accountSession(*m_client);
    } catch (const std::exception&) {
        return; // a client whose session is not the account's never ends one
    }
    auto sink = std::make_shared<detail::SinkState<SessionEndedEvent>>();
    const std::weak_ptr<bool> alive = m_alive;
    sink->deliver = [this, alive](const AsyncValue<SessionEndedEvent>&) {
        if (const std::shared_ptr<bool> live = alive.lock(); live && *live)
            resetAfterSignedOut();
    };
    Stream<SessionEndedEvent>::Cancel cancel =
        sessionEndedEvents(*m_client).listen(StreamSink<SessionEndedEvent>(sink));
    // The closure owns the sink as well as the cancel function. The sink is made inactive before
    // the cancel, and the cancel may be empty.
    m_stopListening = [sink, cancel] {
        sink->active = false;
        if (cancel)
            cancel();
    };
}

// Looked up at each use rather than stored, and null once the container's lifeline object is gone.
// Callers must treat null as having no extra steps to run.
std::shared_ptr<AccountSessionHooks> AccountSessionNotifier::hooks() const
{
    if (!m_container || !m_lifeline)
        return nullptr;
    return m_container->read(accountSessionHooksSource);
}

// Every change of the value goes through here. A coroutine notes m_changes before it waits and
// compares afterwards: if it noted 4 and finds 5, something else was published meanwhile and its
// own result is stale. The count rises even when the new session equals the old one.
void AccountSessionNotifier::change(std::optional<AccountSession> session)
{
    ++m_changes;
    setState(std::move(session));
}

void AccountSessionNotifier::setSession(std::optional<AccountSession> session) { change(std::move(session)); }

namespace {

// Takes the container and lifeline as arguments so that a coroutine can pass its own copies. The
// QPointer turns null when its object is destroyed, which guards the raw container pointer.
void setFlag(StateContainer* container, const QPointer<QObject>& lifeline, const ValueHolder<bool>& holder, bool value)
{
    if (container && lifeline)
        container->notifier(holder).setState(value);
}

} // namespace

QCoro::Task<void> AccountSessionNotifier::restoreAtStart()
{
    state(); // builds the notifier, which finds its services
    const std::shared_ptr<AccountService> service = m_service;
    if (!service)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    StateContainer* container = m_container;
    const QPointer<QObject> lifeline = m_lifeline;
    const quint64 changes = m_changes;
    setFlag(container, lifeline, accountSessionRestoring, true);
    std::exception_ptr failure;
    try {
        // Offline first: the cached account with its bootstrap copy opens the app at once.
        std::optional<AccountSession> cached = co_await service->readCachedAccount();
        if (cached && service->hasOfflineBootstrap(cached->user.id)) {
            if (!*alive || m_changes != changes)
                co_return;
            change(cached);
            setFlag(container, lifeline, accountSessionRestoring, false);
            // Called after change(), because it records the count of the value just published.
            scheduleReconnectAfterStart();
            co_return;
        }
        const std::optional<AccountSession> restored = co_await service->restoreAccountSession();
        if (!*alive)
            co_return;
        // A value published during the wait, such as a sign-in, wins over the restored one. The
        // restoring flag is still lowered below.
        if (m_changes == changes) {
            change(restored);
            if (restored && restored->offline)
                scheduleOnlineRecheck();
            else if (const std::shared_ptr<AccountSessionHooks> steps = hooks(); restored && steps)
                steps->startLegalAcceptance(restored->user.id);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive)
        co_return;
    setFlag(container, lifeline, accountSessionRestoring, false);
    if (failure)
        logLine(lcAccount(), QStringLiteral("session: restore failed: ") + errorText(failure));
}

void AccountSessionNotifier::scheduleReconnectAfterStart()
{
    // Right after the cached account is published, unless something else changed it first.
    const quint64 published = m_changes;
    const std::weak_ptr<bool> alive = m_alive;
    m_startReconnect = m_scheduler->singleShot(Millis(0), [this, alive, published] {
        // The returned task is not awaited; a QCoro task runs from the call onwards without its
        // handle.
        if (const std::shared_ptr<bool> live = alive.lock(); live && *live)
            reconnectSoon(published);
    });
}

QCoro::Task<void> AccountSessionNotifier::reconnectSoon(quint64 changes)
{
    if (m_changes != changes)
        co_return;
    co_await reconnectAccount();
}

// The hooks finish before the value changes, so whoever watches the session sees it only once the
// preparation is done. Clearing the back-off here makes the next loss of the server start again at
// 5 s.
QCoro::Task<void> AccountSessionNotifier::publishSignedInAccount(AccountSession session, bool adoptGuestSources,
                                                                 bool bumpSignInCounter)
{
    const std::shared_ptr<bool> alive = m_alive;
    m_signingOut = false;
    resetRecheckSchedule();
    setFlag(m_container, m_lifeline, sessionEndedFlag, false);
    if (const std::shared_ptr<AccountSessionHooks> steps = hooks())
        co_await steps->prepareSignedIn(session, adoptGuestSources, bumpSignInCounter);
    if (!*alive)
        co_return;
    session.offline = false;
    session.restoredOffline = false;
    change(std::move(session));
}

// A failed login throws to the caller before anything is published, leaving the current session
// value as it was.
QCoro::Task<void> AccountSessionNotifier::signInWithEmail(QString deviceName, QString email, QString password)
{
    state();
    const std::shared_ptr<AccountService> service = m_service;
    if (!service)
        throw ProgramError(QStringLiteral("no account service"));
    if (!m_preferences)
        throw ProgramError(QStringLiteral("no preferences store"));
    const QString deviceId = accountDeviceId(*m_preferences, service->client().clock());
    const AccountSession session = co_await service->loginWithPassword(deviceId, deviceName, email, password);
    co_await publishSignedInAccount(session);
}

QCoro::Task<void> AccountSessionNotifier::signUpWithEmail(QString deviceName, QString email, QString password)
{
    state();
    const std::shared_ptr<AccountService> service = m_service;
    if (!service)
        throw ProgramError(QStringLiteral("no account service"));
    if (!m_preferences)
        throw ProgramError(QStringLiteral("no preferences store"));
    const QString deviceId = accountDeviceId(*m_preferences, service->client().clock());
    const std::shared_ptr<AccountSessionHooks> steps = hooks();
    // Read once before the request, so that the version sent and the version noted as reported are
    // the same.
    const std::optional<QString> legalVersion = steps ? steps->acceptedLegalVersion() : std::nullopt;
    const AccountSession session =
        co_await service->registerAccount(deviceId, deviceName, email, password, legalVersion);
    if (legalVersion && !session.user.id.isEmpty() && steps) {
        // The account already exists at this point, so a failure to note the version must not keep
        // the user from being signed in.
        try {
            // Sent with the registration: the acceptance is not reported a second time.
            steps->noteLegalVersionReported(session.user.id, *legalVersion);
        } catch (const std::exception&) {
        }
    }
    co_await publishSignedInAccount(session);
}

void AccountSessionNotifier::resetAfterSignedOut()
{
    if (m_signingOut)
        return;
    resetRecheckSchedule();
    // Raised before the session is cleared, so that code reacting to the missing session already
    // finds the reason for it.
    setFlag(m_container, m_lifeline, sessionEndedFlag, true);
    change(std::nullopt);
    if (const std::shared_ptr<AccountSessionHooks> steps = hooks())
        steps->resetAfterSessionEnded();
    logLine(lcAccount(), QStringLiteral("session: the server ended the session"));
}

void AccountSessionNotifier::markSessionOffline()
{
    const std::optional<AccountSession> session = state();
    if (!session || session->offline || m_signingOut)
        return;
    logLine(lcAccount(), QStringLiteral("session: server lost, session kept offline"));
    AccountSession offline = *session;
    offline.offline = true;
    // This copy comes from a running session, not from the cached account at start-up.
    offline.restoredOffline = false;
    change(offline);
    scheduleOnlineRecheck();
}

void AccountSessionNotifier::scheduleOnlineRecheck()
{
    // At most one re-check is pending, but each call still advances the back-off: two calls in a
    // row leave a single timer, at 10 s rather than 5 s.
    m_recheckTimer.cancel();
    if (!m_scheduler)
        state(); // builds the notifier, which finds the scheduler
    const Millis delay = onlineRecheckDelay(m_backoff);
    std::weak_ptr<bool> alive = m_alive;
    m_recheckTimer = m_scheduler->singleShot(delay, [this, alive] {
        if (alive.expired() || !*alive.lock())
            return;
        reconnectAccount();
    });
}

// The back-off is kept: if the early attempt fails after two earlier delays, the next wait is 20
// s.
void AccountSessionNotifier::recheckOnlineNow()
{
    if (!m_recheckTimer.isActive())
        return;
    m_recheckTimer.cancel();
    reconnectAccount();
}

// An attempt already in flight is not stopped here; reconnectAccount discards its result itself
// when the value changed or a sign-out runs.
void AccountSessionNotifier::resetRecheckSchedule()
{
    m_recheckTimer.cancel();
    m_startReconnect.cancel();
    m_backoff.attempts = 0;
}

void AccountSessionNotifier::setSigningOut(bool signingOut)
{
    m_signingOut = signingOut;
    if (signingOut)
        resetRecheckSchedule();
}

// Works only on an offline session and one attempt at a time. The outcome is sorted in order:
// stale, still away, refused, restored.
QCoro::Task<void> AccountSessionNotifier::reconnectAccount()
{
    const std::optional<AccountSession> starting = state();
    if (!starting || !starting->offline || m_reconnectInFlight || m_signingOut)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<AccountService> service = m_service;
    const quint64 changes = m_changes;
    m_reconnectInFlight = true;
    std::exception_ptr failure;
    std::optional<AccountSession> restored;
    try {
        if (!service)
            throw ProgramError(QStringLiteral("no account service"));
        restored = co_await service->restoreAccountSession();
        // No session back while the tokens stay: the server is away and this device has no copy
        // of the account to show; only a refusal removes the tokens.
        if (!restored && co_await currentSession(&service->client()))
            throw AppError(QStringLiteral("SERVER_AWAY"), QStringLiteral("the server could not be reached"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive)
        co_return;
    // Cleared before the stale check, since a dropped result would otherwise block all later
    // attempts.
    m_reconnectInFlight = false;
    if (m_changes != changes || m_signingOut)
        co_return;
    // Any exception counts as still offline, not just those isServerAwayError accepts, so an
    // unexpected error never signs the user out.
    if (failure || (restored && restored->offline)) {
        if (failure)
            logLine(lcAccount(), QStringLiteral("session: still offline: ") + errorText(failure));
        // After the first failed attempt the start-up copy becomes an ordinary offline session.
        // The value is published only if that mark was set.
        if (starting->restoredOffline) {
            AccountSession offline = *starting;
            offline.restoredOffline = false;
            change(offline);
        }
        scheduleOnlineRecheck();
        co_return;
    }
    if (!restored) {
        // The server refused the session; let the value published meanwhile settle first.
        co_await m_scheduler->sleep(Millis(0));
        // Checked again because the sleep gave other code a chance to sign in or out.
        if (!*alive || m_changes != changes)
            co_return;
        resetAfterSignedOut();
        co_return;
    }
    logLine(lcAccount(), QStringLiteral("session: server back, session restored"));
    // The same account is coming back, so guest sources are not adopted and the sign-in counter
    // stays put.
    co_await publishSignedInAccount(*restored, false, false);
    if (!*alive)
        co_return;
    if (const std::shared_ptr<AccountSessionHooks> steps = hooks())
        co_await steps->reselectProfileOnline();
}

// The timer callback captures this without a liveness check, so it must not outlast the notifier.
OfflineNoticeNotifier::~OfflineNoticeNotifier() { m_timer.cancel(); }

bool OfflineNoticeNotifier::build(Ref& ref)
{
    m_scheduler = &ref.scheduler();
    return false;
}

void OfflineNoticeNotifier::armOfflineNotice()
{
    // Reading state() also builds the notifier, which sets the m_scheduler used below.
    if (state() || m_timer.isActive())
        return;
    m_timer = m_scheduler->singleShot(kArmDelay, [this] { setState(true); });
}

void OfflineNoticeNotifier::clearOfflineNotice()
{
    m_timer.cancel();
    // Without a scheduler the notifier was never built, so no notice can be showing.
    if (m_scheduler)
        setState(false);
}

} // namespace ostrel
