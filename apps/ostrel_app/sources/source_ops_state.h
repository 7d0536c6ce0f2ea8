// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The app-wide holders of the source operations, the maintenance jobs and the source issues.

#include "sources/source_followups.h"
#include "sources/source_issues.h"
#include "sources/source_list_ops.h"
#include "sources/source_maintenance.h"
#include "state/state_container.h"

#include <memory>

namespace ostrel {

// The background source sync as the operations and jobs use it.
std::shared_ptr<SourceSyncControl> buildSourceSyncControl(Ref& ref);
inline const ComputedHolder<std::shared_ptr<SourceSyncControl>> sourceSyncControlSource{"sourceSyncControl",
                                                                                        buildSourceSyncControl};

// The guide store's refresh and clean-up as the source operations use them; none until the
// guide subsystem gives its own.
inline const ComputedHolder<std::shared_ptr<GuideControl>> guideControlSource{
    "guideControl", [](Ref&) { return std::shared_ptr<GuideControl>(); }};

// Whether a maintenance job runs: one at a time.
struct LocalMaintenanceJobs {
    bool running = false;
    bool operator==(const LocalMaintenanceJobs&) const = default;
};
inline const ValueHolder<LocalMaintenanceJobs> localMaintenanceJobs{"localMaintenanceJobs", LocalMaintenanceJobs{}};

// What the reset needs of the account and sync subsystems; none until the shell gives the app's.
inline const ComputedHolder<std::shared_ptr<AccountResetEnvironment>> accountResetEnvironmentSource{
    "accountResetEnvironment", [](Ref&) { return std::shared_ptr<AccountResetEnvironment>(); }};

std::shared_ptr<SourceMaintenance> buildSourceMaintenance(Ref& ref);
inline const ComputedHolder<std::shared_ptr<SourceMaintenance>> sourceMaintenanceSource{"sourceMaintenance",
                                                                                        buildSourceMaintenance};

std::shared_ptr<SourceListOperations> buildSourceListOperations(Ref& ref);
inline const ComputedHolder<std::shared_ptr<SourceListOperations>> sourceListOperationsSource{
    "sourceListOperations", buildSourceListOperations};

// The detail page's delete: the record becomes a tombstone (its delete queued for the account),
// the lists reload, and what was derived from the source is purged without waiting.
QCoro::Task<void> deleteSource(StateContainer* container, QString sourceId);

// The sources the home banner lists (empty while loading or failed).
SourceRecordList buildUnacknowledgedSourceIssues(Ref& ref);
inline const ComputedHolder<SourceRecordList> unacknowledgedSourceIssues{"unacknowledgedSourceIssues",
                                                                         buildUnacknowledgedSourceIssues};

} // namespace ostrel
