// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// What the home's screen tests and its scroll benchmark set up alike: a ready panel "s1" whose
// films and series are in a real index file, and the overrides that give the home its sources,
// settings, metadata client and user data.

#include "account/user_data_stores.h"
#include "preferences/preferences.h"
#include "settings/settings_state.h"
#include "sources/source_state.h"
#include "state/state_container.h"
#include "storage/catalog_state.h"
#include "storage/source_search_index_store.h"
#include "support/wait_for.h"
#include "titles_state/metadata_holders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <vector>

namespace ostrel::test {

inline SourceRecord homePanel()
{
    SourceRecord record;
    record.id = QStringLiteral("s1");
    record.name = QStringLiteral("Panel");
    record.type = SourceKind::xtream();
    record.isActive = true;
    record.indexState = SourceIndexState::ready;
    return record;
}

// The panel's film or series number n, under `title` (which takes the number).
inline CatalogEntry homePanelEntry(int n, MediaKind kind, const QString& title, int year)
{
    CatalogEntry e;
    e.id = QStringLiteral("s1:%1:%2").arg(kind == MediaKind::movie ? "vod" : "series").arg(n);
    e.sourceId = QStringLiteral("s1");
    e.mediaKind = kind;
    e.title = title.arg(n);
    e.normalizedTitle = e.title.toLower();
    e.searchTextNormalized = e.normalizedTitle;
    e.releaseYear = year;
    e.streamUrl = QStringLiteral("http://127.0.0.1:9/movie/u/p/%1.mp4").arg(n);
    e.lastIndexedAt = QDateTime::fromSecsSinceEpoch(1700000000 + n, Qt::UTC);
    return e;
}

// A page of the metadata service's trending titles of `kind` ("all", "movie" or "tv"): `count`
// titles named `name` with their id, from id `first`; with `pictures`, a poster and a backdrop.
inline QByteArray trendingPage(const QString& kind, int first, int count, const QString& name, bool pictures)
{
    QJsonArray results;
    for (int i = 0; i < count; ++i) {
        QJsonObject title{{"id", first + i},
                          {"media_type", kind == "all" ? (i % 3 ? "movie" : "tv") : kind},
                          {"title", name.arg(first + i)},
                          {"name", name.arg(first + i)},
                          {"overview", "A title the metadata service says is popular this week."},
                          {"release_date", "2024-05-17"},
                          {"vote_average", 7.4},
                          {"genre_ids", QJsonArray{18, 35}}};
        if (pictures) {
            title.insert("poster_path", QStringLiteral("/p%1.jpg").arg(i % 24));
            title.insert("backdrop_path", QStringLiteral("/b%1.jpg").arg(i % 5));
        }
        results.append(title);
    }
    return QJsonDocument(QJsonObject{{"results", results}}).toJson();
}

inline void fillHomePanelIndex(SourceSearchIndexStore& store, const QList<CatalogEntry>& entries)
{
    SwapProducer<CatalogEntry> producer = [entries](BatchWriter<CatalogEntry> write) { return write(entries); };
    waitFor(store.swapSourceSearchEntries(std::move(producer), QStringLiteral("s1")), std::chrono::seconds(60));
}

// `sources` is both the source list and the active sources.
inline std::vector<Override> homeSceneOverrides(Preferences* preferences, std::shared_ptr<SourceSearchIndexStore> store,
                                                std::function<QCoro::Task<SourceRecordList>()> sources,
                                                std::function<std::shared_ptr<SettingsNotifier>()> settings,
                                                std::shared_ptr<TmdbClient> client, const QString& database)
{
    return {
        preferencesAccess.overrideWithValue(preferences),
        sourceSearchIndexStoreSource.overrideWithValue(std::move(store)),
        sourceListState.overrideWith([sources](Ref&) { return sources(); }),
        activeSourceRecords.overrideWith([sources](Ref&) { return sources(); }),
        settingsState.overrideWith(std::move(settings)),
        tmdbClientHolder.overrideWithValue(std::move(client)),
        userDataDatabasePath.overrideWithValue(database),
    };
}

} // namespace ostrel::test
