// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/account_session.h"

#include "account/account_log.h"
#include "account/ostrel_api_exception.h"
#include "account/session_refresh.h"
#include "core/app_error_reporter.h"
#include "core/app_services.h"
#include "http/http_exception.h"

#include <algorithm>

namespace ostrel {

namespace {
constexpr Millis kRecheckBase{5000};
constexpr Millis kRecheckCap{30000};
} // namespace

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
    const int doublings = std::clamp(backoff.attempts, 0, 3);
    backoff.attempts += 1;
    return std::min(kRecheckBase * (1 << doublings), kRecheckCap);
}

AccountSessionNotifier::AccountSessionNotifier()
    : m_alive(std::make_shared<bool>(true))
{
}

AccountSessionNotifier::~AccountSessionNotifier()
{
    *m_alive = false;
    m_recheckTimer.cancel();
}

std::optional<AccountSession> AccountSessionNotifier::build(Ref& ref)
{
    m_scheduler = &ref.scheduler();
    try {
        m_client = appServicesOf(ref).serverClient;
    } catch (const std::logic_error&) {
        m_client.reset(); // a container without the run's services: re-checks fail until a client exists
    }
    return std::nullopt;
}

void AccountSessionNotifier::markSessionOffline()
{
    const std::optional<AccountSession> session = state();
    if (!session || session->offline || m_signingOut)
        return;
    logLine(lcAccount(), QStringLiteral("session: server lost, session kept offline"));
    AccountSession offline = *session;
    offline.offline = true;
    offline.restoredOffline = false;
    setState(offline);
    scheduleOnlineRecheck();
}

void AccountSessionNotifier::scheduleOnlineRecheck()
{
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

void AccountSessionNotifier::recheckOnlineNow()
{
    if (!m_recheckTimer.isActive())
        return;
    m_recheckTimer.cancel();
    reconnectAccount();
}

void AccountSessionNotifier::resetRecheckSchedule()
{
    m_recheckTimer.cancel();
    m_backoff.attempts = 0;
}

void AccountSessionNotifier::setSigningOut(bool signingOut)
{
    m_signingOut = signingOut;
    if (signingOut)
        resetRecheckSchedule();
}

QCoro::Task<void> AccountSessionNotifier::reconnectAccount()
{
    if (m_reconnectInFlight || m_signingOut)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<ApiClient> client = m_client;
    m_reconnectInFlight = true;
    std::exception_ptr failure;
    try {
        if (!client)
            throw ProgramError(QStringLiteral("no server client"));
        QCoro::Task<SessionRefreshResult> refreshing = client->refreshSessionOnce(true);
        co_await std::move(refreshing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive)
        co_return;
    m_reconnectInFlight = false;
    const std::optional<AccountSession> session = state();
    if (!session || m_signingOut)
        co_return;
    if (!failure) {
        AccountSession online = *session;
        online.offline = false;
        online.restoredOffline = false;
        resetRecheckSchedule();
        setState(online);
        logLine(lcAccount(), QStringLiteral("session: server back, session restored"));
        co_return;
    }
    if (isAuthFailure(failure)) {
        // The server answered and refused the session: it has ended (the refresh dropped it).
        resetRecheckSchedule();
        setState(std::nullopt);
        logLine(lcAccount(), QStringLiteral("session: session refused, signed out"));
        co_return;
    }
    logLine(lcAccount(), QStringLiteral("session: still offline: ") + errorText(failure));
    scheduleOnlineRecheck();
}

OfflineNoticeNotifier::~OfflineNoticeNotifier() { m_timer.cancel(); }

bool OfflineNoticeNotifier::build(Ref& ref)
{
    m_scheduler = &ref.scheduler();
    return false;
}

void OfflineNoticeNotifier::armOfflineNotice()
{
    if (state() || m_timer.isActive())
        return;
    m_timer = m_scheduler->singleShot(kArmDelay, [this] { setState(true); });
}

void OfflineNoticeNotifier::clearOfflineNotice()
{
    m_timer.cancel();
    if (m_scheduler)
        setState(false);
}

} // namespace ostrel
