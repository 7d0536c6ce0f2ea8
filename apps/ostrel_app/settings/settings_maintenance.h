// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/enum_text.h"
#include "core/ostrel_l10n.h"
#include "state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>

namespace ostrel {

// How a maintenance job ended; private to the maintenance, so its text carries a leading "_".
OSTREL_PRIVATE_ENUM(MaintenanceOutcome, success, offline, failed)
enum class MaintenanceJob { reset, rebuild };

#ifndef Q_MOC_RUN
// The two maintenance jobs of the settings, given by the app (the sources' maintenance); none
// until then, and a job without one fails.
struct SettingsMaintenanceJobs {
    std::function<QCoro::Task<MaintenanceOutcome>()> resetLocalData;
    std::function<QCoro::Task<MaintenanceOutcome>()> rebuildCatalogueAndSearch;
};
inline const ComputedHolder<SettingsMaintenanceJobs> settingsMaintenanceSource{
    "settingsMaintenance", [](Ref&) { return SettingsMaintenanceJobs{}; }};
#endif

// What the user reads once a job has ended.
QString maintenanceOutcomeText(const OstrelL10n& l10n, MaintenanceJob job, MaintenanceOutcome outcome);

// The maintenance section: runs one job at a time once the user confirmed it, and tells the
// outcome while the section is still shown.
class MaintenanceSectionState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    using ViewModel::ViewModel;

    bool busy() const { return m_busy; }
    Q_INVOKABLE void resetLocalData();
    Q_INVOKABLE void rebuildCatalogue();
    // The job's end: the section is free again and the outcome is told.
    void finish(MaintenanceJob job, MaintenanceOutcome outcome);

signals:
    void busyChanged();

protected:
    void bind() override { }

private:
    void start(MaintenanceJob job);
    // The outcome as a notice: the failure text, or the job's own success text.
    void showMaintenanceOutcome(MaintenanceJob job, MaintenanceOutcome outcome);
    bool m_busy = false;
};

} // namespace ostrel
