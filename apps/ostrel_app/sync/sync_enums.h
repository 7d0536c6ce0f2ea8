// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/enum_text.h"

#include <QString>

#include <optional>

namespace ostrel {

// Order fixed. Stored by name in the sync_state column of user-data rows.
OSTREL_ENUM(SyncState, synced, pendingUpsert, pendingDelete)

// Whether a kind is shared by the account's profiles or belongs to one profile.
OSTREL_ENUM(SyncScope, account, profile)
OSTREL_ENUM_TEXTS(SyncScope, "account", "profile")

// Kinds of synchronised records, in the order of the "kinds" query value.
OSTREL_ENUM(SyncEntity, favorite, progress, liveGroup, setting, liveLastChannel, zapHistory, epgBinding, source,
            profile, accountFlag, simklConnection)
OSTREL_ENUM_TEXTS(SyncEntity, "favorite", "progress", "live_group", "setting", "live_last_channel", "zap_history",
                  "epg_binding", "source", "profile", "account_flag", "simkl_connection")

inline QString syncEntityWire(SyncEntity entity) { return enumWireText(entity); }

// Exact wire text only; a record of an unknown kind is dropped by its reader.
inline std::optional<SyncEntity> syncEntityFromWire(QStringView text) { return enumFromWireText<SyncEntity>(text); }

// Per-profile data (favourites, progress, settings, live choices, guide bindings) is
// profile-scoped; the account's sources, profiles, flags and Simkl link are shared.
constexpr SyncScope syncScopeOf(SyncEntity entity)
{
    switch (entity) {
    case SyncEntity::source:
    case SyncEntity::profile:
    case SyncEntity::accountFlag:
    case SyncEntity::simklConnection:
        return SyncScope::account;
    case SyncEntity::favorite:
    case SyncEntity::progress:
    case SyncEntity::liveGroup:
    case SyncEntity::setting:
    case SyncEntity::liveLastChannel:
    case SyncEntity::zapHistory:
    case SyncEntity::epgBinding:
        break;
    }
    return SyncScope::profile;
}

constexpr bool isAccountScoped(SyncEntity entity) { return syncScopeOf(entity) == SyncScope::account; }

OSTREL_ENUM(SyncAction, put, delete_)
OSTREL_ENUM_TEXTS(SyncAction, "put", "delete")

// A stored action that is not exactly "delete" reads as put.
inline SyncAction syncActionFromStored(QStringView stored)
{
    return stored == u"delete" ? SyncAction::delete_ : SyncAction::put;
}

// Order fixed. Status of one pushed write.
OSTREL_ENUM(SyncOpStatus, applied, superseded, rejected)
OSTREL_ENUM_TEXTS(SyncOpStatus, "applied", "superseded", "rejected")

// An unknown status makes the result unusable.
inline std::optional<SyncOpStatus> syncOpStatusFromWire(QStringView text)
{
    return enumFromWireText<SyncOpStatus>(text);
}

OSTREL_ENUM(StartupProfileSyncStatus, idle, syncing, ready, failedUsable)

OSTREL_ENUM(PlaybackLeaseKind, playerMain)
OSTREL_ENUM_TEXTS(PlaybackLeaseKind, "player_main")

// Order fixed: the position is the flag's place in the features record.
OSTREL_ENUM(SimklFeature, scrobbling, historyImport, historyExport, playbackImport, watchlist, ratings)
OSTREL_ENUM_TEXTS(SimklFeature, "scrobbling", "history_import", "history_export", "playback_import", "watchlist",
                  "ratings")

namespace priv {

OSTREL_PRIVATE_ENUM(WizardStep, loading, export_, import_, done)

} // namespace priv
} // namespace ostrel
