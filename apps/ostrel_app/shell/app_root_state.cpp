// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/app_root_state.h"

#include "account/account_session.h"
#include "core/app_error_reporter.h"
#include "core/app_language.h"
#include "core/app_process_values.h"
#include "core/app_services.h"
#include "core/log.h"
#include "core/run_detached.h"
#include "design_context.h"
#include "image_cache/image_cache.h"
#include "settings/settings_state.h"
#include "shell/error_reporting.h"
#include "shell/legal_acceptance.h"
#include "shell/legal_documents.h"
#include "shell/shell_holders.h"
#include "sources/auth_pages_state.h"

#include <QPointer>
#include <QQmlEngine>

namespace ostrel {

namespace {

// A run without services (a screen test) still logs what fails.
class LogOnlyReporter : public AppErrorReporter {
public:
    void reportOperationFailure(std::exception_ptr, const QString&, const QVariantMap&, bool,
                                const QStringList&) override
    {
    }
};

// Runs a task nobody awaits, with its failures going to the run's reporter. The fallback is static
// because the detached task may use it long after this function returns.
void startDetached(StateContainer& container, const QString& label, QCoro::Task<void> task)
{
    static LogOnlyReporter logOnly;
    AppErrorReporter* reporter = &logOnly;
    try {
        reporter = &container.services<AppServices>().reporter;
    } catch (const std::logic_error&) {
    }
    runDetached(*reporter, label, std::move(task));
}

// The parameters are taken by value so that they live in the coroutine frame. The screen may be
// gone when the acceptance ends, hence the QPointer; the container is a plain pointer and must
// outlive the task.
QCoro::Task<void> runAccept(QPointer<AppRootState> self, StateContainer* container, std::function<void()> done)
{
    std::exception_ptr failure;
    try {
        ContainerSettingsState state(*container);
        QCoro::Task<void> accepting = ostrel::acceptLegalTerms(&state);
        co_await std::move(accepting);
    } catch (...) {
        // Kept rather than thrown at once, because done() must run on both outcomes. Without it a
        // failed acceptance would leave the consent busy, and acceptLegalTerms() would ignore each
        // later try.
        failure = std::current_exception();
    }
    if (self)
        done();
    if (failure)
        std::rethrow_exception(failure);
    // The account learns of it too, without holding the screen.
    if (const std::optional<AccountSession> session = container->read(accountSessionState))
        startDetached(*container, QStringLiteral("recordLegalAcceptance"),
                      recordLegalAcceptance(*container, session->user.id, true));
}

} // namespace

AppRootState::AppRootState(QObject* parent)
    : ViewModel(parent)
{
}

AppRootState::~AppRootState() = default;

// Joins kind, profile id and message with colons. Missing parts stay empty, so a gate with neither
// is its kind followed by two colons.
QString AppRootState::gateKey() const
{
    return enumName(m_gate.kind) + QLatin1Char(':') + m_gate.profileId.value_or(QString()) + QLatin1Char(':') +
           m_gate.message;
}

// The session is followed first, since m_mainAppReached and the sign-in count must be set before
// the gate is handled. The gate comes last.
void AppRootState::bind()
{
    auto followSession = [this](const std::optional<AccountSession>& session) {
        const bool signedOut = !session.has_value();
        if (signedOut)
            m_mainAppReached = false;
        // The first call only records the state. Starting signed out, a sign-in makes the count 1
        // and the next sign-out 2; going from one session straight to another leaves it unchanged.
        if (m_lastSignedOut && *m_lastSignedOut != signedOut)
            ++m_signedOutChanges;
        m_lastSignedOut = signedOut;
    };
    followSession(read(accountSessionState));
    listen(accountSessionState, followSession);

    m_surface = currentAppSurface(container());
    listen(shellSurfaceSource, [this](AppSurface next) {
        if (next == m_surface)
            return;
        m_surface = next;
        emit surfaceChanged();
        // Until detection has finished, the new surface is only remembered; the listener below
        // applies it later.
        if (read(appSurfaceProvider).hasData())
            onSurfaceResolved(next);
    });
    // The detected value serves only as the go-ahead. What gets applied is m_surface, which may
    // have changed in the meantime.
    listen(appSurfaceProvider, [this](const AsyncValue<AppSurface>& detected) {
        if (detected.hasData())
            onSurfaceResolved(m_surface);
    });
    if (read(appSurfaceProvider).hasData())
        onSurfaceResolved(m_surface);
    followGate();
}

void AppRootState::followGate()
{
    // Until the main app was first shown the start-up profile sync holds the gate.
    const bool beforeMainApp = !m_mainAppReached;
    // Replaces the subscription to the source followed before. The current state is then handled
    // directly, and onGate() ignores it if it equals the last one.
    m_gateFollow =
        container().listen(startupGateSource(beforeMainApp), [this](const StartupGateState& next) { onGate(next); });
    onGate(read(startupGateSource(beforeMainApp)));
}

void AppRootState::onGate(const StartupGateState& next)
{
    // A copy, because m_lastGate is overwritten before the previous kind is used.
    const std::optional<StartupGateState> previous = m_lastGate;
    if (previous && *previous == next)
        return;
    m_gate = next;
    m_lastGate = next;
    onGateKindChanged(next.kind, previous ? std::optional(previous->kind) : std::nullopt);
    const bool reachedNow = next.kind == StartupGateKind::mainApp && !m_mainAppReached;
    if (reachedNow)
        m_mainAppReached = true;
    emit gateChanged();
    // Switches to the source used once the main app was reached. This calls onGate() again, so it
    // comes after the gate has been stored and signalled; the flag set above keeps it from
    // repeating.
    if (reachedNow)
        followGate();
}

void AppRootState::onGateKindChanged(StartupGateKind kind, std::optional<StartupGateKind> previous)
{
    // A router shown again after a sign-in or sign-out in between starts at its first page.
    const auto counter = m_gateKindCounters.constFind(kind);
    // Example: the main app is shown at count 1, a sign-out makes it 2 and a sign-in 3. When the
    // main app returns, 1 differs from 3 and its routes are reset. A kind shown for the first time
    // has no entry, and a gate that changes only its message or profile keeps its routes.
    if (counter != m_gateKindCounters.cend() && *counter != m_signedOutChanges && previous && *previous != kind) {
        switch (kind) {
        case StartupGateKind::mainApp:
            container().invalidateState(mainRouteTable);
            break;
        case StartupGateKind::onboarding:
            container().invalidateState(onboardingRouteTable);
            break;
        case StartupGateKind::profileBoot:
            container().invalidateState(profileSelectionRouteTable);
            break;
        default:
            break;
        }
    }
    m_gateKindCounters.insert(kind, m_signedOutChanges);
}

void AppRootState::onSurfaceResolved(AppSurface surface)
{
    setCurrentSurface(surface);
    buildUserAgent();
    startDetached(container(), QStringLiteral("tagErrorReportSurface"), tagErrorReportSurface(surface));
    // The decoded-image cache: smaller on TV; mobile keeps the defaults.
    if (DesignContext* design = DesignContext::of(this)) {
        // Starts from the current limits, so that those not set below are kept.
        ImageCacheLimits limits = design->appImageCache().limits();
        if (surface == AppSurface::tv) {
            limits.memoryImages = 200;
            // 200 MiB; the desktop value below is 250 MiB.
            limits.memoryBytes = 209715200;
        } else if (surface == AppSurface::desktop) {
            limits.memoryImages = 600;
            limits.memoryBytes = 262144000;
        } else {
            // The defaults are written back explicitly, since an earlier surface may have set its
            // own values.
            limits.memoryImages = ImageCacheLimits{}.memoryImages;
            limits.memoryBytes = ImageCacheLimits{}.memoryBytes;
        }
        design->appImageCache().setLimits(limits);
    }
}

void AppRootState::setConsentBusy(bool busy)
{
    if (busy == m_consentBusy)
        return;
    m_consentBusy = busy;
    emit consentBusyChanged();
}

void AppRootState::acceptLegalTerms()
{
    // A second press while the first acceptance is under way does nothing.
    if (m_consentBusy || !isAttached())
        return;
    // Must come before the task is created: a QCoro task starts running at once and may call
    // done() before it is even returned, which would leave the flag set for good.
    setConsentBusy(true);
    QPointer<AppRootState> self(this);
    QCoro::Task<void> accepting = runAccept(self, &container(), [self] {
        if (self)
            self->setConsentBusy(false);
    });
    startDetached(container(), QStringLiteral("acceptLegalTerms"), std::move(accepting));
}

// The same opener as the sign-up's links: the shell gives it, and it checks the page.
void AppRootState::openLegalDocument(const QString& page)
{
    if (isAttached())
        openLegalDocumentFrom(container(), this, page);
}

// Invalidates the settings state so that it is built anew.
void AppRootState::retrySettings()
{
    if (isAttached())
        container().invalidateState(settingsState);
}

} // namespace ostrel
