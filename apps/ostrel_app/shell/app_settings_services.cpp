// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/app_settings_services.h"

#include "account/account_session.h"
#include "account/api_client.h"
#include "core/app_services.h"
#include "core/run_detached.h"
#include "guide/guide_refresh.h"
#include "guide/now_next_state.h"
#include "settings/settings_maintenance.h"
#include "settings/settings_state.h"
#include "shell/error_reporting.h"
#include "sources/source_maintenance.h"
#include "sources/source_ops_state.h"

#include <QPointer>

namespace ostrel {

namespace {

// The profile's settings go to the makers' server through the app's client.
class ServerProfileSettings : public ProfileSettingsClient {
public:
    explicit ServerProfileSettings(std::shared_ptr<ApiClient> client)
        : m_client(std::move(client))
    {
    }
    QCoro::Task<QJsonObject> sendJsonAuthorised(QString path, QJsonObject body) override
    {
        return m_client->apiSendJsonAuthorised(std::move(path), std::move(body));
    }

private:
    std::shared_ptr<ApiClient> m_client;
};

// Any job other than reset runs the rebuild. The shared_ptr stays in this coroutine's frame, so
// the maintenance object outlives the awaited task even if the container lets go of it meanwhile.
QCoro::Task<MaintenanceOutcome> runSourceMaintenance(StateContainer* container, MaintenanceJob job)
{
    const std::shared_ptr<SourceMaintenance> maintenance = container->read(sourceMaintenanceSource);
    QCoro::Task<MaintenanceOutcome> running =
        job == MaintenanceJob::reset ? maintenance->resetLocalData() : maintenance->rebuildCatalogueAndSearch();
    co_return co_await std::move(running);
}

} // namespace

Override appSettingsMaintenance()
{
    // The jobs run long after this callback has returned, so they capture the container's address
    // and not ref, which is only a parameter of the callback.
    return settingsMaintenanceSource.overrideWith([](Ref& ref) {
        StateContainer* container = &ref.container();
        SettingsMaintenanceJobs jobs;
        jobs.resetLocalData = [container] { return runSourceMaintenance(container, MaintenanceJob::reset); };
        jobs.rebuildCatalogueAndSearch = [container] {
            return runSourceMaintenance(container, MaintenanceJob::rebuild);
        };
        return jobs;
    });
}

Override appSettingsServices()
{
    return settingsServicesSource.overrideWith([](Ref& ref) {
        SettingsServices services;
        StateContainer* container = &ref.container();
        // A QPointer turns null when its object is destroyed. The callbacks below hold a raw
        // container pointer and test this one before they touch it.
        QPointer<QObject> lifeline = container->lifeline();
        services.isSignedIn = [container, lifeline] {
            return lifeline && container->read(accountSessionState).has_value();
        };
        // Without a server client the field keeps its default value, so whoever uses these
        // services must expect no client for the profile's settings.
        if (std::shared_ptr<ApiClient> client = appServicesOf(ref).serverClient)
            services.profileSettingsClient = std::make_shared<ServerProfileSettings>(std::move(client));
        services.refreshGuides = [container, lifeline] {
            if (!lifeline)
                return;
            // The guide state is invalidated before the recompute starts, so the new coverage is
            // not worked out on top of the state from before the change. The recompute runs
            // detached, and the settings change does not wait for it.
            invalidateGuideState(*container);
            runDetached(container->services<AppServices>().reporter, QStringLiteral("guide coverage after settings"),
                        recomputeGuideCoverage(container, true));
        };
        services.setCrashReports = [](SettingsState* state, bool on) { return setCrashReportsSetting(state, on); };
        return services;
    });
}

} // namespace ostrel
