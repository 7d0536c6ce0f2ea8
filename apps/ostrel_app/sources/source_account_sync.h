// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sources/source_list_change.h"
#include "sources/source_record.h"
#include "sync/sync_model.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace ostrel {

// A source as the account server describes it (a sync change's data or a bootstrap row):
// "source_id", "name", "source_type", "config_values", "epg_url", "is_active",
// "enforce_single_device_playback", "sort_order", "updated_at". Read leniently; the record is
// synced, with no device status of its own.
SourceRecord parseAccountSourceRecord(const QJsonObject& row);

// The data object of a source write pushed to the account server.
QJsonObject sourceServerData(const SourceRecord& record);

// The server record a pulled change carries: its data with the change's own id and update
// time. None unless the identity names a non-empty "source_id" and the change has data.
std::optional<SourceRecord> serverSourceFromChange(const SyncChange& change);
// The source id a pulled deletion names; none when it names none.
std::optional<QString> sourceIdOfChange(const SyncChange& change);

// The server's account fields with this device's status (the server's own where the device
// has none); synced, pushed at `mergedAt` (an ISO-8601 UTC text).
SourceRecord mergeServerSource(const SourceRecord& server, const std::optional<SourceRecord>& local,
                               const QString& mergedAt);
// The same for the account bootstrap, which keeps the local lastPushedAt.
SourceRecord mergeBootstrapSource(const SourceRecord& server, const std::optional<SourceRecord>& local);

// Added when the device had no such source; Changed when its connection values or guide
// address differ; none otherwise.
std::optional<SourceListChange> classifySourceChange(const SourceRecord& server,
                                                     const std::optional<SourceRecord>& local);

} // namespace ostrel
