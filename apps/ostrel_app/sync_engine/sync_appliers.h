// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/core_enums.h"
#include "live/live_user_state.h"
#include "settings/settings_repository.h"
#include "sync_engine/sync_apply_context.h"

#include <functional>
#include <memory>

namespace ostrel {

class FavoritesStore;
class PlaybackProgressStore;
class SourceRecordsStore;
class ChannelGuideBindingStore;

// The record a pulled change names, read from its identity and data.
FavoriteRecord favoriteFromSyncChange(const SyncChange& change);
WatchProgressRecord progressFromSyncChange(const SyncChange& change);
ZapHistoryEntry zapHistoryEntryFromChange(const SyncChange& change);
// Newest first, those without a time after them in their order; at most 20.
QList<ZapHistoryEntry> orderZapHistory(QList<ZapHistoryEntry> entries);

class TmdbClient;

// What the progress applier fills poor display data in with after a round: the run's metadata client
// and the app language; none leaves the rows as they came.
struct SyncEnrichment {
    std::function<std::shared_ptr<TmdbClient>()> client;
    std::function<OstrelLocale()> language;
    // Runs the lookups without holding the round up.
    std::function<void(QString label, QCoro::Task<void> task)> detach;
};

class FavoriteSyncApplier : public SyncChangeApplier {
public:
    explicit FavoriteSyncApplier(std::shared_ptr<FavoritesStore> store, SyncEnrichment enrichment = {})
        : m_store(std::move(store))
        , m_enrichment(std::move(enrichment))
    {
    }
    std::vector<SyncEntity> kinds() const override { return {SyncEntity::favorite}; }
    QCoro::Task<void> apply(SyncChange change) override;
    QCoro::Task<void> replaceAll(SyncEntity kind, std::vector<SyncChange> changes, std::set<QString> keep) override;
    QCoro::Task<void> settlePushed(SyncOp op) override;
    QCoro::Task<void> applyAll(std::vector<SyncChange> changes) override;
    QCoro::Task<void> settleAllPushed(std::vector<SyncOp> ops) override;
    QCoro::Task<void> reload(std::set<SyncEntity> kinds) override;

private:
    std::shared_ptr<FavoritesStore> m_store;
    SyncEnrichment m_enrichment;
};

class ProgressSyncApplier : public SyncChangeApplier {
public:
    explicit ProgressSyncApplier(std::shared_ptr<PlaybackProgressStore> store, SyncEnrichment enrichment = {})
        : m_store(std::move(store))
        , m_enrichment(std::move(enrichment))
    {
    }
    std::vector<SyncEntity> kinds() const override { return {SyncEntity::progress}; }
    QCoro::Task<void> apply(SyncChange change) override;
    QCoro::Task<void> replaceAll(SyncEntity kind, std::vector<SyncChange> changes, std::set<QString> keep) override;
    QCoro::Task<void> settlePushed(SyncOp op) override;
    QCoro::Task<void> applyAll(std::vector<SyncChange> changes) override;
    QCoro::Task<void> settleAllPushed(std::vector<SyncOp> ops) override;
    // The continue-watching rows that came with too little display data are filled in.
    QCoro::Task<void> reload(std::set<SyncEntity> kinds) override;

private:
    std::shared_ptr<PlaybackProgressStore> m_store;
    SyncEnrichment m_enrichment;
};

// The account's sources, merged into the local list by the source store.
class SourceSyncApplier : public SyncChangeApplier {
public:
    explicit SourceSyncApplier(std::shared_ptr<SourceRecordsStore> store)
        : m_store(std::move(store))
    {
    }
    std::vector<SyncEntity> kinds() const override { return {SyncEntity::source}; }
    QCoro::Task<void> apply(SyncChange change) override;
    QCoro::Task<void> settlePushed(SyncOp op) override;
    QCoro::Task<void> replaceAll(SyncEntity kind, std::vector<SyncChange> changes, std::set<QString> keep) override;

private:
    std::shared_ptr<SourceRecordsStore> m_store;
};

// The profile's live choices in the preferences: group order and visibility, the last channel
// of each source, the zap history. None of their writes is queued again.
class LiveSyncApplier : public SyncChangeApplier {
public:
    // `changedSources` hears, after a round, the sources whose group choices changed.
    explicit LiveSyncApplier(LiveUserStateStore store, std::function<void(QStringList)> changedSources = {})
        : m_store(std::move(store))
        , m_changedSources(std::move(changedSources))
    {
    }
    std::vector<SyncEntity> kinds() const override
    {
        return {SyncEntity::liveGroup, SyncEntity::liveLastChannel, SyncEntity::zapHistory};
    }
    QCoro::Task<void> apply(SyncChange change) override;
    QCoro::Task<void> replaceAll(SyncEntity kind, std::vector<SyncChange> changes, std::set<QString> keep) override;
    QCoro::Task<void> reload(std::set<SyncEntity> kinds) override;

private:
    LiveUserStateStore m_store;
    std::function<void(QStringList)> m_changedSources;
    QStringList m_touched;
};

// Settings fields and the account flags kept in the preferences: the user agent, and the
// onboarding progress, merged so that no step done on this device is undone.
class SettingSyncApplier : public SyncChangeApplier {
public:
    explicit SettingSyncApplier(SettingsRepository repository)
        : m_repository(std::move(repository))
    {
    }
    std::vector<SyncEntity> kinds() const override { return {SyncEntity::setting, SyncEntity::accountFlag}; }
    QCoro::Task<void> apply(SyncChange change) override;
    QCoro::Task<void> replaceAll(SyncEntity kind, std::vector<SyncChange> changes, std::set<QString> keep) override;

private:
    SettingsRepository m_repository;
};

// The account's profiles in this device's copy of the account (what the profile screens show
// while the server is away); the shell reads the account again after the round.
class ProfileSyncApplier : public SyncChangeApplier {
public:
    using AccountIdGetter = std::function<std::optional<QString>()>;
    ProfileSyncApplier(SettingsRepository repository, AccountIdGetter accountId)
        : m_repository(std::move(repository))
        , m_accountId(std::move(accountId))
    {
    }
    std::vector<SyncEntity> kinds() const override { return {SyncEntity::profile}; }
    QCoro::Task<void> apply(SyncChange change) override;
    QCoro::Task<void> replaceAll(SyncEntity kind, std::vector<SyncChange> changes, std::set<QString> keep) override;

private:
    SettingsRepository m_repository;
    AccountIdGetter m_accountId;
};

// The profile's channel-to-guide bindings.
class GuideBindingSyncApplier : public SyncChangeApplier {
public:
    explicit GuideBindingSyncApplier(std::shared_ptr<ChannelGuideBindingStore> store)
        : m_store(std::move(store))
    {
    }
    std::vector<SyncEntity> kinds() const override { return {SyncEntity::epgBinding}; }
    QCoro::Task<void> apply(SyncChange change) override;
    QCoro::Task<void> replaceAll(SyncEntity kind, std::vector<SyncChange> changes, std::set<QString> keep) override;

private:
    std::shared_ptr<ChannelGuideBindingStore> m_store;
};

// The Simkl link lives on the server: a pulled change hears whether the account is still linked,
// and the link is read again from the server.
class SimklConnectionSyncApplier : public SyncChangeApplier {
public:
    explicit SimklConnectionSyncApplier(std::function<void(bool linked)> changed)
        : m_changed(std::move(changed))
    {
    }
    std::vector<SyncEntity> kinds() const override { return {SyncEntity::simklConnection}; }
    QCoro::Task<void> apply(SyncChange change) override;
    QCoro::Task<void> replaceAll(SyncEntity kind, std::vector<SyncChange> changes, std::set<QString> keep) override;

private:
    std::function<void(bool)> m_changed;
};

} // namespace ostrel
