// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/settings_maintenance.h"

#include "core/app_language.h"
#include "core/app_services.h"
#include "core/app_toasts.h"
#include "core/run_detached.h"

#include <QPointer>

namespace ostrel {

// Runs the maintenance jobs behind the settings section and turns how they end into a toast. Both
// invokables go through start, which marks the section busy and launches a detached coroutine;
// that coroutine fetches the job from settingsMaintenanceSource, awaits it and hands the outcome
// to finish. m_busy keeps jobs from overlapping within one section.
QString maintenanceOutcomeText(const OstrelL10n& l10n, MaintenanceJob job, MaintenanceOutcome outcome)
{
    switch (outcome) {
    case MaintenanceOutcome::failed:
        break;
    case MaintenanceOutcome::offline:
        return l10n.text(QStringLiteral("Local data reset. Your data will return once you're back online."),
                         QStringLiteral("Données locales réinitialisées. Tes données reviendront une fois en ligne."));
    case MaintenanceOutcome::success:
        return job == MaintenanceJob::reset ? l10n.text(QStringLiteral("Local data reset and restored"),
                                                        QStringLiteral("Données locales réinitialisées et restaurées"))
                                            : l10n.text(QStringLiteral("Catalogue & search rebuilt"),
                                                        QStringLiteral("Catalogue et recherche reconstruits"));
    }
    return l10n.text(QStringLiteral("Maintenance failed. Please try again."),
                     QStringLiteral("Échec de la maintenance. Réessaie."));
}

namespace {

QCoro::Task<void> runMaintenanceJob(QPointer<MaintenanceSectionState> self, StateContainer* container,
                                    MaintenanceJob job)
{
    const SettingsMaintenanceJobs jobs = container->read(settingsMaintenanceSource);
    // A reference into the local copy of the jobs, so the function and whatever it captured live
    // in this coroutine until the job has ended.
    const auto& run = job == MaintenanceJob::reset ? jobs.resetLocalData : jobs.rebuildCatalogueAndSearch;
    MaintenanceOutcome outcome = MaintenanceOutcome::failed;
    if (run) {
        QCoro::Task<MaintenanceOutcome> running = run();
        outcome = co_await std::move(running);
    }
    // The section may be destroyed while the job runs; the QPointer is then null and the outcome
    // is dropped.
    if (self)
        self->finish(job, outcome);
}

} // namespace

void MaintenanceSectionState::resetLocalData() { start(MaintenanceJob::reset); }

void MaintenanceSectionState::rebuildCatalogue() { start(MaintenanceJob::rebuild); }

void MaintenanceSectionState::start(MaintenanceJob job)
{
    if (m_busy || !isAttached())
        return;
    // Set before the coroutine is created, because it starts at once: with no job given it reaches
    // finish before runDetached is even entered, and a flag set afterwards would stay on.
    m_busy = true;
    emit busyChanged();
    StateContainer* c = &container();
    runDetached(c->services<AppServices>().reporter, QStringLiteral("settings_maintenance"),
                runMaintenanceJob(QPointer<MaintenanceSectionState>(this), c, job));
}

void MaintenanceSectionState::finish(MaintenanceJob job, MaintenanceOutcome outcome)
{
    m_busy = false;
    emit busyChanged();
    if (isAttached())
        showMaintenanceOutcome(job, outcome);
}

void MaintenanceSectionState::showMaintenanceOutcome(MaintenanceJob job, MaintenanceOutcome outcome)
{
    AppToast toast;
    toast.id = QStringLiteral("settings:maintenance");
    // Only failed shows as an error; offline counts as a success.
    toast.kind = outcome == MaintenanceOutcome::failed ? AppNotificationKind::error : AppNotificationKind::success;
    // Captures plain values and not the section, so the title can still be built once the section
    // is gone.
    toast.titleBuilder = [job, outcome](const OstrelL10n& l10n) { return maintenanceOutcomeText(l10n, job, outcome); };
    showAppToast(notifier(appToastsSource), std::move(toast));
}

} // namespace ostrel
