// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/account_profile.h"
#include "account/api_client.h"
#include "clock/clock.h"
#include "settings/profile_payload_codecs.h"
#include "sync/user_data_records.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ostrel {

// What the server answers for a selected profile. A merge replaces the local list with the
// snapshot's, so each list says whether it is the profile's whole list: one cut short (a page
// that failed, the page cap, a server repeating its cursor) is never merged.
struct ProfileSnapshot {
    AccountProfile profile;
    std::optional<ProfilePreferencesPatch> preferences;
    QList<FavoriteRecord> favorites;
    QList<WatchProgressRecord> progress;
    QHash<QString, QHash<QString, bool>> liveGroupVisibility; // source id -> group key -> shown
    QHash<QString, QStringList> liveGroupOrder; // source id -> group keys
    Micros receivedAt{0};
    bool favoritesComplete = true;
    bool progressComplete = true;
    // Why a list is not complete, when a request failed.
    std::optional<QString> listError;
};

inline constexpr int kProfileListPageSize = 100;
// 50,000 items: far beyond any real profile; a server that never stops paging is cut here.
inline constexpr int kProfileListMaxPages = 500;

FavoriteRecord parseRemoteFavorite(const QJsonObject& item);
WatchProgressRecord parseRemoteProgress(const QJsonObject& item);

// The profile selection's answer. A list whose "next_cursor" is not empty holds only its first
// page and is marked incomplete until completeProfileSnapshot fetches it whole.
ProfileSnapshot parseProfileSnapshot(const QJsonObject& answer, Micros receivedAt);

template <typename T> struct RemoteList {
    QList<T> items;
    bool complete = true;
};

// Every page of GET /v1/profile/favorites or /v1/profile/progress ("limit" 100, then "cursor"
// the last "next_cursor"), until a page has no cursor (complete), repeats a cursor or the page
// cap is reached (both incomplete). A failed page fails the fetch.
QCoro::Task<RemoteList<FavoriteRecord>> fetchRemoteFavorites(std::shared_ptr<ApiClient> client);
QCoro::Task<RemoteList<WatchProgressRecord>> fetchRemoteProgress(std::shared_ptr<ApiClient> client);

// Fetches whole each list that the answer gave only in part. A fetch that fails leaves its
// list incomplete and its error in listError.
QCoro::Task<ProfileSnapshot> completeProfileSnapshot(std::shared_ptr<ApiClient> client, ProfileSnapshot snapshot,
                                                     QJsonObject answer);

} // namespace ostrel
