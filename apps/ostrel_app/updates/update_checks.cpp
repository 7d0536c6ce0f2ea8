// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "updates/update_checks.h"

#include "core/app_error_reporter.h"
#include "core/app_services.h"
#include "core/app_toasts.h"
#include "core/enum_text.h"
#include "core/run_detached.h"
#include "lifecycle/app_lifecycle.h"
#include "updates/update_check.h"

#include <utility>

namespace ostrel {

namespace {

// Keeps the app-wide update state fresh while the app runs and tells the user when an installation
// fails. Once the surface is known, a listener follows the update state and a timer starts; both
// the timer and a return to the foreground end in the same check. The checks publish into that
// state, and the listener reacts only to a failed installation in it, with a report and then a
// toast.
AppToast updateFailedToast()
{
    AppToast toast;
    toast.id = QStringLiteral("app-update-failed");
    toast.kind = AppNotificationKind::error;
    toast.titleBuilder = [](const OstrelL10n& l10n) {
        return l10n.text(QStringLiteral("Update failed"), QStringLiteral("Échec de la mise à jour"));
    };
    toast.messageBuilder = [](const OstrelL10n& l10n) {
        return l10n.text(QStringLiteral("The update could not be installed. Try again in a moment."),
                         QStringLiteral("La mise à jour n’a pas pu s’installer. Réessaie dans un instant."));
    };
    return toast;
}

void reportInstallFailure(AppErrorReporter& reporter, const AppUpdateState& state)
{
    const QString platform = enumWireText(state.snapshot.context.platform);
    AppErrorReport report;
    report.message = QStringLiteral("App update installation failed");
    report.fingerprint = {QStringLiteral("app-update"), platform, QStringLiteral("failed")};
    report.tags = updateReportTags(state.snapshot.context);
    report.extras = {{QStringLiteral("target_version"), state.manifest().targetVersion},
                     {QStringLiteral("target_build"), state.manifest().targetBuild},
                     {QStringLiteral("install_phase"), QStringLiteral("failed")}};
    try {
        reporter.reportAppError(std::make_exception_ptr(AppUpdateException(state.error.value_or(QString()))), report);
    } catch (...) {
        // Reporting never breaks the notice.
    }
}

} // namespace

AppUpdateChecks::AppUpdateChecks(StateContainer& container, AppLifecycle* lifecycle, QObject* parent)
    : QObject(parent)
    , m_container(container)
{
    if (!lifecycle)
        return;
    // The window's first activation at start is no return to the foreground.
    m_wasActive = lifecycle->state() == AppLifecycleState::resumed;
    // Only a change to resumed counts. If the app starts inactive, the first resumed just sets
    // m_wasActive and the second one checks; if it starts resumed, the first one seen here already
    // checks.
    connect(lifecycle, &AppLifecycle::stateChanged, this, [this](AppLifecycleState state) {
        if (state != AppLifecycleState::resumed)
            return;
        if (std::exchange(m_wasActive, true))
            resumed();
    });
}

AppUpdateChecks::~AppUpdateChecks()
{
    // The timer's callback holds this object, so it must not fire once destruction has begun.
    m_timer.cancel();
    m_follow.close();
}

void AppUpdateChecks::surfaceResolved(AppSurface surface)
{
    // Set before the listener starts, because listening runs the first check and that check needs
    // the surface. A later call stops after this line, so it changes what the next checks ask
    // about without a second listener or timer.
    m_container.notifier(updateCheckSurface).setState(surface);
    if (m_follow.isActive())
        return;
    AppErrorReporter* reporter = &m_container.services<AppServices>().reporter;
    AppToastsNotifier* toasts = &m_container.notifier(appToastsSource);
    m_follow = m_container.listen(appUpdateStateLoader, [reporter, toasts](const AsyncValue<AppUpdateState>& next) {
        const std::optional<AppUpdateState> state = next.dataValue();
        // A failed check carries an error too, but its phase is idle, so it passes by here without
        // a toast.
        if (!state || state->installPhase != AppUpdateInstallPhase::failed || !state->error)
            return;
        reportInstallFailure(*reporter, *state);
        showAppToast(*toasts, updateFailedToast(), Millis(8000));
    });
    m_timer = m_container.scheduler().periodic(kUpdateCheckInterval, [this] { check(); });
}

void AppUpdateChecks::resumed()
{
    // Until a surface has been resolved there is nothing to ask about, so the return is ignored.
    if (m_container.read(updateCheckSurface))
        check();
}

void AppUpdateChecks::check()
{
    runDetached(m_container.services<AppServices>().reporter, QStringLiteral("checkAppUpdate"),
                checkAppUpdate(&m_container));
}

} // namespace ostrel
