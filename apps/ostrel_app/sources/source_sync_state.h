// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The app-wide state around background indexing: the controller, the blocks and progress that
// screens show, the catalogue revision counters, and the sources played on this device.

#include "core/ostrel_l10n.h"
#include "sources/background_source_sync.h"
#include "state/state_container.h"
#include "storage/catalog_state.h"
#include "storage/source_search_index_store.h"
#include "sync/playback_session_state.h"

#include <QSet>

#include <functional>
#include <memory>

namespace ostrel {

// Why each source's background work waits (the source screens and the source issues read it).
inline const ValueHolder<SourceSyncBlocks> sourceSyncBlocks{"sourceSyncBlocks", {}};
inline const ValueHolder<IndexProgressMap> indexProgress{"indexProgress", {}};
// The catalogue revision counters are storage's (catalog_state.h); the sources played here are the
// playback session's map (playback_session_state.h).
inline const ComputedHolder<SourceSyncTiming> sourceSyncTiming{"sourceSyncTiming",
                                                               [](Ref&) { return SourceSyncTiming{}; }};

// The UI thread's search index store is storage's sourceSearchIndexStoreSource (the indexing
// worker opens its own).

// How an indexing job is run and where the databases are; replaceable for tests.
using IndexJobRunner = std::function<QCoro::Task<IndexJobResult>(IndexJobRequest, IndexProgressSink)>;
inline const ComputedHolder<IndexJobRunner> indexJobRunner{"indexJobRunner",
                                                           [](Ref&) -> IndexJobRunner { return runIndexJobInWorker; }};
inline const ComputedHolder<std::function<QCoro::Task<QString>()>> indexDatabaseDirectory{
    "indexDatabaseDirectory", [](Ref&) { return CatalogStoreBase::applicationSupportDirectory(); }};

std::shared_ptr<BackgroundSourceSync> buildBackgroundSourceSync(Ref& ref);
inline const ComputedHolder<std::shared_ptr<BackgroundSourceSync>> backgroundSourceSyncSource{
    "backgroundSourceSync", buildBackgroundSourceSync};

// Hands the account's source changes to the controller for the life of the container; the root
// reads it once at start.
bool listenToRemoteSourceChanges(Ref& ref);
inline const ComputedHolder<bool> sourceRemoteChangeListener{"sourceRemoteChangeListener", listenToRemoteSourceChanges};

// Starts or joins the sync of a source while the sync service lives.
QCoro::Task<void> runSourceSyncWhileAlive(std::weak_ptr<BackgroundSourceSync> sync, QString id);

// Starts or joins the sync of a source (the add-source result screen waits on it).
inline const ComputedHolder<std::function<QCoro::Task<void>(QString)>> syncSourceRunner{
    "syncSourceRunner", [](Ref& ref) -> std::function<QCoro::Task<void>(QString)> {
        std::weak_ptr<BackgroundSourceSync> sync = ref.watch(backgroundSourceSyncSource);
        return [sync](QString id) { return runSourceSyncWhileAlive(sync, std::move(id)); };
    }};

// "Indexing <name>" / "Indexation de <name>".
QString indexingNoticeLabel(const OstrelL10n& l10n, const QString& sourceName);
// "<t> titles indexed…", or "<c> channels · <t> titles indexed…" (and in French).
QString indexingProgressText(const OstrelL10n& l10n, qint64 channels, qint64 titles);

} // namespace ostrel
