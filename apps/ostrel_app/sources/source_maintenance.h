// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The two maintenance jobs of the settings (reset local data, rebuild the catalogue and
// search) and the removal of what the app derived from one source. One job runs at a time.

#include "clock/clock.h"
#include "core/app_error_reporter.h"
#include "core/ostrel_l10n.h"
#include "settings/settings_maintenance.h"
#include "sources/source_followups.h"
#include "sources/source_module.h"
#include "sources/source_records_store.h"
#include "storage/catalog_store_base.h"
#include "storage/live_catalog_store.h"
#include "storage/source_search_index_store.h"
#include "sync/user_data_file.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

inline const QString kGuideFolderName = QStringLiteral("ostrel_epg");

// What the reset needs of the account and sync subsystems; the shell gives the app's one
// implementation, tests a fake.
class AccountResetEnvironment {
public:
    virtual ~AccountResetEnvironment() = default;

    // Sends the writes queued for the account server; fails when some could not be sent (they
    // then stay queued: the reset never touches the outbox).
    virtual QCoro::Task<void> pushQueuedWrites() = 0;
    // Closes the favourites and watch-progress stores' connections.
    virtual QCoro::Task<void> closeUserDataStores() = 0;
    // Deletes every row of "sync_cursor".
    virtual QCoro::Task<void> clearSyncCursors() = 0;

    virtual bool isSignedIn() = 0;
    virtual QCoro::Task<QJsonObject> fetchAccountBootstrap() = 0;
    virtual std::optional<QString> selectedProfileId() = 0;
    // The selected profile's bootstrap, then its start-up sync with `force`.
    virtual QCoro::Task<void> syncSelectedProfile(bool force) = 0;
};

struct SourceMaintenanceDeps {
    std::shared_ptr<SourceRecordsStore> store;
    std::shared_ptr<SourceSearchIndexStore> search;
    std::shared_ptr<LiveCatalogStore> live;
    // Where the two catalogue files are.
    CatalogStoreBase::DirectoryProvider databaseDirectory;
    // Where the user-data file and the guide folder are.
    CatalogStoreBase::DirectoryProvider applicationSupportDirectory;
    std::shared_ptr<SourceSyncControl> sync;
    // None until the guide store exists: the reset then deletes the guide folder itself.
    std::shared_ptr<GuideControl> guide;
    SourceModulesByKind modules;
    // None leaves the account side out of the reset.
    std::shared_ptr<AccountResetEnvironment> account;
    // The catalogue revision counters move on.
    std::function<void()> searchRevised;
    std::function<void()> liveRevised;
    // Lets the source lists load again.
    std::function<void()> reloadSourceList;
    std::function<void(const QString& sourceId)> dropLiveChannelsOfSource;
    std::function<void()> invalidateGroupVisibility;
    // The store's reporter when none is given.
    AppErrorReporter* reporter = nullptr;
    Clock* clock = &Clock::system();
    Scheduler* scheduler = &Scheduler::system();
};

// Whether a failure while the reset fetches the account's data means the server is out of
// reach: a transport failure or a 5xx answer. A refusal (401, 403) or anything else is not.
bool isOfflineAccountFailure(std::exception_ptr error);

// Deletes the source's rows from the live catalogue file (nothing when the file is missing),
// waiting for a swap that runs on it.
QCoro::Task<void> deleteSourceLiveChannels(QString databaseDirectory, QString sourceId);

class SourceMaintenance {
public:
    explicit SourceMaintenance(SourceMaintenanceDeps deps);

    bool running() const { return m_running; }
    // Told whenever the running flag changes.
    void setRunningListener(std::function<void(bool)> listener) { m_runningListener = std::move(listener); }

    QCoro::Task<MaintenanceOutcome> resetLocalData();
    QCoro::Task<MaintenanceOutcome> rebuildCatalogueAndSearch();

    // Syncs of the active IPTV sources that are due, waited for together; fails with the first
    // failure once all have ended.
    QCoro::Task<void> resyncDueSources(SourceRecordList records);

    // Search entries and live channels gone, back-off cleared, index status back to idle.
    QCoro::Task<void> resetSourceIndex(QString sourceId);
    QCoro::Task<void> purgeSourceSearchEntries(QString sourceId);
    QCoro::Task<void> purgeSourceLiveChannels(QString sourceId);
    // A removed or deleted source: every step runs, a failing one is reported.
    QCoro::Task<void> purgeSourceDerivedData(QString sourceId);
    // A source whose connection values changed: its derived data go and a forced sync follows.
    QCoro::Task<void> purgeSourceForChange(QString sourceId, bool active, std::optional<Millis> delay = std::nullopt);

private:
    class RunningTurn;

    QCoro::Task<void> guardPurgeStep(QCoro::Task<void> step);
    QCoro::Task<void> deleteCatalogueFile(std::shared_ptr<CatalogStoreBase> store, const char* fileName);
    QCoro::Task<void> resetGuideStore();
    void removeOwnedPreferences();
    void report(std::exception_ptr error, const QString& message, const QString& origin);
    void setRunning(bool running);
    AppErrorReporter& reporter() const;

    SourceMaintenanceDeps m_deps;
    bool m_running = false;
    std::function<void(bool)> m_runningListener;
};

} // namespace ostrel
