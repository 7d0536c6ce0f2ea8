// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "model/playback_request.h"
#include "sync/sync_enums.h"

#include <QString>

#include <optional>

namespace ostrel {

// The account and profile every row of the user data belongs to.
struct UserDataScope {
    QString accountId;
    QString profileId;

    friend bool operator==(const UserDataScope&, const UserDataScope&) = default;
};

// The scope of the ids as given, or none unless both are non-empty once trimmed: without a
// signed-in account and a chosen profile nothing is read or written.
std::optional<UserDataScope> userDataScope(const UserDataScope& ids);

// One watch-progress row of a profile.
struct WatchProgressRecord {
    std::optional<QString> remoteId;
    WatchProgressKey key;
    Micros position{0};
    std::optional<Micros> duration;
    bool completed = false;
    std::optional<Micros> completedAt; // UTC
    Micros updatedAt{0}; // UTC; a missing time reads 1970-01-01T00:00:00Z
    SyncState syncState = SyncState::synced;
    ContentSnapshot snapshot;
    std::optional<QString> lastSourceId;
    std::optional<QString> lastSourceName;
    std::optional<QString> lastCandidateId;
    std::optional<Micros> lastPushedAt;
    qint64 generation = 0;
    std::optional<QString> originDevice;

    friend bool operator==(const WatchProgressRecord&, const WatchProgressRecord&) = default;
};

// One favourite of a profile.
struct FavoriteRecord {
    std::optional<QString> remoteId;
    QString provider;
    QString mediaType = QStringLiteral("movie");
    QString contentId;
    std::optional<Micros> createdAt;
    Micros updatedAt{0};
    SyncState syncState = SyncState::synced;
    ContentSnapshot snapshot;
    std::optional<Micros> lastPushedAt;

    friend bool operator==(const FavoriteRecord&, const FavoriteRecord&) = default;
};

} // namespace ostrel
