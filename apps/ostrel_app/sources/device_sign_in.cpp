// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/device_sign_in.h"

#include "account/account_device_id.h"
#include "account/ostrel_api_exception.h"
#include "core/app_error_reporter.h"
#include "core/app_services.h"
#include "core/run_detached.h"
#include "settings/app_language_state.h"
#include "sources/onboarding_progress_state.h"
#include "sources/source_state.h"
#include "sources/user_error_text.h"

#include <variant>

namespace ostrel {

namespace {

// Added to the poll interval on each slow-down answer: an interval of 5 s becomes 10 s, then 15 s
// after a second one.
constexpr std::chrono::seconds kSlowDownStep{5};

// The type behind an exception_ptr can only be told by rethrowing it, so the pointer must not be
// null.
bool isApiError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const OstrelApiException&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

DeviceSignInController::DeviceSignInController(StateContainer& container, QString deviceName, bool embedded,
                                               std::function<void()> closePage)
    : m_container(&container)
    , m_lifeline(container.lifeline())
    , m_scheduler(&container.scheduler())
    , m_deviceName(std::move(deviceName))
    , m_embedded(embedded)
    , m_closePage(std::move(closePage))
    , m_alive(std::make_shared<bool>(true))
{
}

// Coroutines suspended in a request hold their own reference to the flag, so they can still read
// false from it once this object is gone. The timer callbacks hold it weakly.
DeviceSignInController::~DeviceSignInController()
{
    *m_alive = false;
    m_pollTimer.cancel();
    m_retryTimer.cancel();
}

void DeviceSignInController::changed()
{
    if (m_listener)
        m_listener(m_state);
}

// Failed polls and failed starts draw on the same back-off state; its attempts return to 0 when a
// code arrives or a poll is answered.
Millis DeviceSignInController::nextBackoff() { return onlineRecheckDelay(m_backoff); }

void DeviceSignInController::schedulePoll(Millis delay)
{
    // At most one poll is pending: a new request replaces the earlier one.
    m_pollTimer.cancel();
    const std::weak_ptr<bool> alive = m_alive;
    m_pollTimer = m_scheduler->singleShot(delay, [this, alive] {
        if (const std::shared_ptr<bool> live = alive.lock(); live && *live && m_lifeline)
            runDetached(m_container->services<AppServices>().reporter, QStringLiteral("device sign-in poll"), poll());
    });
}

// Asks for a new code and, once it arrives, starts the poll chain. A silent start leaves the
// displayed state alone until the answer, so automatic retries do not flash back to loading.
QCoro::Task<void> DeviceSignInController::start(bool silent)
{
    m_pollTimer.cancel();
    m_retryTimer.cancel();
    if (!silent) {
        m_state.phase = DeviceSignInPhase::loading;
        m_state.errorText.reset();
        m_state.authorization.reset();
        changed();
    }
    // The copy lives in the coroutine frame. After the await it must be tested before any member
    // is touched, since the controller may have been destroyed meanwhile.
    const std::shared_ptr<bool> alive = m_alive;
    std::exception_ptr failure;
    try {
        if (!m_lifeline)
            co_return;
        const std::shared_ptr<AccountService> service = m_container->read(accountServiceSource);
        if (!service)
            throw ProgramError(QStringLiteral("no account service"));
        Preferences* preferences = m_container->read(preferencesAccess);
        const QString deviceId = preferences ? accountDeviceId(*preferences, service->client().clock()) : QString();
        const DeviceAuthorization authorization = co_await service->startDeviceAuthorization(deviceId, m_deviceName);
        if (!*alive)
            co_return;
        // A new code starts afresh: the back-off is cleared and the interval is the one the server
        // gave, without earlier slow-down steps.
        m_backoff.attempts = 0;
        m_state.authorization = authorization;
        m_state.pollInterval = authorization.pollInterval;
        m_state.phase = DeviceSignInPhase::waiting;
        m_state.reconnecting = false;
        changed();
        schedulePoll(std::chrono::duration_cast<Millis>(m_state.pollInterval));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (*alive)
        fail(failure);
}

// Sends one request; each answer that leaves the sign-in open schedules the next poll, and a final
// one ends the chain. A poll that fires when the phase is no longer waiting does nothing.
QCoro::Task<void> DeviceSignInController::poll()
{
    if (!m_state.authorization || m_state.phase != DeviceSignInPhase::waiting || !m_lifeline)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<AccountService> service = m_container->read(accountServiceSource);
    std::exception_ptr failure;
    DevicePollResult result;
    try {
        if (!service)
            throw ProgramError(QStringLiteral("no account service"));
        result = co_await service->pollDeviceAuthorization(m_state.authorization->deviceCode);
    } catch (...) {
        failure = std::current_exception();
    }
    // Comes before the failure is handled too, because both outcomes write to members.
    if (!*alive)
        co_return;
    if (failure) {
        // An unreachable server does not invalidate the code: the phase stays waiting and the same
        // code is polled again after the back-off delay. Other errors end the polling.
        if (isServerAwayError(failure)) {
            m_state.reconnecting = true;
            changed();
            schedulePoll(nextBackoff());
        } else {
            fail(failure);
        }
        co_return;
    }
    m_backoff.attempts = 0;
    if (m_state.reconnecting) {
        m_state.reconnecting = false;
        changed();
    }
    if (auto* approved = std::get_if<DevicePollApproved>(&result)) {
        m_pollTimer.cancel();
        // Listeners see the approval before the session is published, which may take a while or
        // fail and turn the phase to error.
        m_state.phase = DeviceSignInPhase::approved;
        changed();
        co_await onDeviceAuthorized(approved->session);
    } else if (std::holds_alternative<DevicePollDenied>(result)) {
        m_pollTimer.cancel();
        m_state.phase = DeviceSignInPhase::denied;
        changed();
    } else if (std::holds_alternative<DevicePollExpired>(result)) {
        m_pollTimer.cancel();
        m_state.phase = DeviceSignInPhase::expired;
        changed();
    } else if (std::holds_alternative<DevicePollSlowDown>(result)) {
        // The added waits last until the next code.
        m_state.pollInterval += kSlowDownStep;
        changed();
        schedulePoll(std::chrono::duration_cast<Millis>(m_state.pollInterval));
    } else {
        // Not decided yet: ask again at the unchanged interval.
        schedulePoll(std::chrono::duration_cast<Millis>(m_state.pollInterval));
    }
}

QCoro::Task<void> DeviceSignInController::onDeviceAuthorized(AccountSession session)
{
    if (m_approvalHandled || !m_lifeline)
        co_return;
    // Set before the await, so a second approval arriving during publication returns at the check
    // above. A failure clears it again.
    m_approvalHandled = true;
    const std::shared_ptr<bool> alive = m_alive;
    StateContainer* container = m_container;
    const QPointer<QObject> lifeline = m_lifeline;
    std::exception_ptr failure;
    try {
        co_await container->notifier(accountSessionState).publishSignedInAccount(session);
        if (!lifeline)
            co_return;
        if (!m_embedded) {
            OnboardingProgressNotifier& onboarding = container->notifier(onboardingProgressState);
            onboarding.setFlowPath(OnboardingFlowPath::signIn);
            onboarding.completeOnboarding();
        } else if (*alive && m_closePage) {
            m_closePage();
        }
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The report needs only the container, so it is sent even if the controller has gone; the
    // state below changes only while the controller lives.
    if (lifeline) {
        AppErrorReport report;
        report.tags = {{QStringLiteral("error_origin"), QStringLiteral("onboarding_device_qr")}};
        report.message = QStringLiteral("Provider cascade after device-auth approval");
        container->services<AppServices>().reporter.reportAppError(failure, report);
    }
    if (*alive) {
        m_approvalHandled = false;
        // No automatic retry here, even when the server is away: it would request a new code
        // although this one was already approved.
        fail(failure, false);
    }
}

// Moves to the error phase in one of two forms: server away gives reconnecting without a text,
// anything else gives a text and no retry.
void DeviceSignInController::fail(std::exception_ptr error, bool retry)
{
    const bool serverAway = isServerAwayError(error);
    m_state.phase = DeviceSignInPhase::error;
    m_state.reconnecting = serverAway;
    m_state.errorText.reset();
    if (!serverAway && m_lifeline) {
        const OstrelL10n& l10n = l10nForLanguage(m_container->read(appLanguageState));
        // Only API errors get their specific wording; other exceptions show the general sentence.
        m_state.errorText = isApiError(error) ? userErrorText(l10n, error).text
                                              : l10n.text(QStringLiteral("An error occurred. Please try again."),
                                                          QStringLiteral("Une erreur est survenue. Réessaie."));
    }
    changed();
    if (serverAway && retry) {
        m_retryTimer.cancel();
        const std::weak_ptr<bool> alive = m_alive;
        // The restart is silent, so the error phase with reconnecting set stays until a code
        // arrives or another failure comes back here and arms the next retry.
        m_retryTimer = m_scheduler->singleShot(nextBackoff(), [this, alive] {
            if (const std::shared_ptr<bool> live = alive.lock(); live && *live && m_lifeline)
                runDetached(m_container->services<AppServices>().reporter, QStringLiteral("device sign-in start"),
                            start(true));
        });
    }
}

} // namespace ostrel
