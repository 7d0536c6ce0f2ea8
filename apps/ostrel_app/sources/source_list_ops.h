// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The operations behind the source screens: add a source after testing it, store new
// connection values after testing them, test a stored source again, switch a source on or
// off, and store a new order.

#include "clock/clock.h"
#include "core/app_error_reporter.h"
#include "sources/source_fetch_options.h"
#include "sources/source_followups.h"
#include "sources/source_maintenance.h"
#include "sources/source_module.h"
#include "sources/source_records_store.h"
#include "sources/source_validation_result.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace ostrel {

// What an add reports for usage figures and failure reports.
struct SourceAddOutcome {
    QString kind;
    std::optional<int> channelCount;
    std::optional<QString> message;
    std::optional<QString> errorCode;
    bool ok = false;
};

struct SourceListOpsDeps {
    std::shared_ptr<SourceRecordsStore> store;
    SourceModulesByKind modules;
    std::function<QCoro::Task<SourceFetchOptions>()> fetchOptions;
    std::shared_ptr<SourceSyncControl> sync;
    // None until the guide store exists.
    std::shared_ptr<GuideControl> guide;
    std::shared_ptr<SourceMaintenance> maintenance;
    std::function<void()> reloadSourceList;
    // The shared source list, set at once to a list the caller already has.
    std::function<void(SourceRecordList)> setSourceList;
    std::function<void(const QString& sourceId)> dropLiveChannelsOfSource;
    std::function<void(const SourceAddOutcome&)> logAddOutcome;
    // Deletes a source with everything derived from it (the detail page's delete).
    std::function<QCoro::Task<void>(QString sourceId)> deleteSource;
    AppErrorReporter* reporter = nullptr;
    Clock* clock = &Clock::system();
};

// "src_" + the name lower-cased with every run outside a-z and 0-9 as one "_" (none at the
// ends) + "_" + the time in microseconds.
QString sourceIdSlug(const QString& name, Micros now);
// "stremio:" + the address with every character outside a-z and 0-9 as "_".
QString addonSourceId(const QString& address);
// The add-on's base address (without "/manifest.json" or a last "/") and the id of its source.
QString stremioAddonBase(const QString& address);
inline QString stremioSourceIdFor(const QString& address) { return addonSourceId(stremioAddonBase(address)); }
// The highest sortOrder + 1, 0 for an empty list.
qint64 nextSourceSortOrder(const SourceRecordList& records);

class SourceListOperations {
public:
    explicit SourceListOperations(SourceListOpsDeps deps);

    QCoro::Task<std::pair<SourceRecord, SourceValidationResult>>
    addXtreamSource(QString baseUrl, QString name, QString password, QString username, std::optional<QString> id = {});
    QCoro::Task<std::pair<SourceRecord, SourceValidationResult>> addM3uSource(QString playlistUrl, QString name,
                                                                              std::optional<QString> id = {});
    QCoro::Task<SourceRecord> updateXtreamSource(QString baseUrl, QString name, QString password, QString recordId,
                                                 QString username);
    QCoro::Task<SourceRecord> updateM3uSource(QString playlistUrl, QString name, QString recordId);
    QCoro::Task<SourceRecord> updateAddonSource(QString address, QString recordId);
    // Tests the add-on at the address and stores it (a stored add-on with the same id is
    // replaced); fails with the add-on's validation error, and stores nothing then.
    QCoro::Task<SourceRecord> addStremioAddonSource(QString address);
    QCoro::Task<SourceRecord> testSource(QString recordId);
    QCoro::Task<void> setSourceActive(QString recordId, bool active);
    QCoro::Task<void> reorderSources(SourceRecordList records);

private:
    std::shared_ptr<SourceModule> moduleOf(const QString& kind, const char* missingCode) const;
    QCoro::Task<SourceValidationResult> runTest(std::shared_ptr<SourceModule> module, SourceConfig config);
    QCoro::Task<std::pair<SourceRecord, SourceValidationResult>>
    addTested(SourceKind kind, SourceConfig config, QString name, std::optional<QString> id, const char* missingCode);
    QCoro::Task<SourceRecord> updateTested(SourceKind kind, SourceConfig config, QString name, QString recordId,
                                           const char* missingCode);
    QString nowText() const;
    void reload();

    SourceListOpsDeps m_deps;
};

} // namespace ostrel
