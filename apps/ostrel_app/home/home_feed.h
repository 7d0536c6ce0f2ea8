// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/account_session.h"
#include "core/count_text.h"
#include "core/ostrel_l10n.h"
#include "model/catalog_entry.h"
#include "sources/source_ops_state.h"
#include "state/state_container.h"
#include "storage/source_search_index_store.h"
#include "sync/user_data_records.h"
#include "titles/tmdb_home_feed.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace ostrel {

// ---- Rows from the user's own sources ------------------------------------------------------

struct LocalRowsQuery {
    QStringList sourceIds;
    QString moviesTitle;
    QString seriesTitle;
    std::optional<QString> preferredLanguage;
    int rowLimit = 24;
    bool includeAdult = false;
};

// The entries of one title within a local row.
// Entries are grouped by titleMatchKey (search/catalog_search.h).
struct LocalTitleGroup {
    QString matchKey;
    QList<CatalogEntry> entries;
    QSet<QString> languageCodes;
    bool anyMultiLanguage = false;
};

// The entry in the preferred language (or multi-language), else the first that says its
// language, else the first.
CatalogEntry pickPreferredVariant(const LocalTitleGroup& group, const std::optional<QString>& language);
CatalogItem catalogItemFromLocalEntry(const LocalTitleGroup& group, const CatalogEntry& entry);
// Lists each newest first, merged newest first (equal times: the earlier list first), at most
// `limit` entries.
QList<CatalogEntry> mergeNewestFirst(const QList<QList<CatalogEntry>>& lists, int limit);
// The row of the entries (newest first): adult titles left out unless allowed, one item per
// title, at most `rowLimit`; none when nothing is left.
std::optional<CatalogRow> localRowFromEntries(const QList<CatalogEntry>& entries, const LocalRowsQuery& query,
                                              const QString& rowId, const QString& title);
bool isNonAdultEntry(const CatalogEntry& entry);

// Builds the two rows from the source search index.
class LocalRowsBuilder {
public:
    explicit LocalRowsBuilder(std::shared_ptr<SourceSearchIndexStore> store);
    // "local-movies" then "local-series", those that have items.
    QCoro::Task<QList<CatalogRow>> buildLocalRows(LocalRowsQuery query) const;
    QCoro::Task<std::optional<CatalogRow>> buildLocalRow(LocalRowsQuery query, MediaKind kind, QString rowId,
                                                         QString title) const;

private:
    std::shared_ptr<SourceSearchIndexStore> m_store;
};
QCoro::Task<QList<CatalogEntry>> newestLocalEntries(std::shared_ptr<SourceSearchIndexStore> store, int limit,
                                                    MediaKind kind, QStringList sourceIds);

// The search index entry with an id, for the titles of the home's local rows.
class LocalEntryLookup {
public:
    explicit LocalEntryLookup(std::shared_ptr<SourceSearchIndexStore> store);
    // None for an empty id, an unknown one or any failure.
    QCoro::Task<std::optional<CatalogEntry>> loadLocalEntry(QString id) const;

private:
    std::shared_ptr<SourceSearchIndexStore> m_store;
};
std::shared_ptr<const LocalEntryLookup> buildLocalEntryLookup(Ref& ref);
inline const ComputedHolder<std::shared_ptr<const LocalEntryLookup>> localEntryLookup{"localEntryLookup",
                                                                                      buildLocalEntryLookup};

// A favourite or continue-watching title as a card.
CatalogItem catalogItemFromSnapshot(const ContentSnapshot& snapshot, const QString& contentId);

// ---- The home's holders ----------------------------------------------------------------------

// Consecutive feed failures; the retry waits 5, 10, 20, then 30 s.
inline const ComputedHolder<std::shared_ptr<RecheckBackoff>> feedRetryCounter{
    "feedRetryCounter", [](Ref&) { return std::make_shared<RecheckBackoff>(); }};
// Goes up after each change of the watch progress, so that continue watching reloads.
inline const ValueHolder<qint64> watchProgressRevision{"watchProgressRevision", 0};

QCoro::Task<HomeFeed> buildHomeFeedState(Ref ref);
inline const FutureHolder<HomeFeed> homeFeedState{"homeFeed", [](Ref& ref) { return buildHomeFeedState(ref); },
                                                  Lifetime::autoDispose};

QCoro::Task<QList<CatalogRow>> buildLocalHomeRows(Ref ref);
inline const FutureHolder<QList<CatalogRow>> localHomeRowsState{
    "localHomeRows", [](Ref& ref) { return buildLocalHomeRows(ref); }, Lifetime::autoDispose};

// The account session holds a session, and it reaches the server.
inline const ComputedHolder<bool> sessionPresent{"sessionPresent",
                                                 [](Ref& ref) { return ref.watch(accountSessionState).has_value(); }};
inline const ComputedHolder<bool> sessionOnline{"sessionOnline", [](Ref& ref) {
                                                    const std::optional<AccountSession> session =
                                                        ref.watch(accountSessionState);
                                                    return session && !session->offline;
                                                }};

// The feed is not to be waited for: it failed, or it is slow while the session is not online.
bool buildFeedUnavailable(Ref& ref);
inline const ComputedHolder<bool> feedUnavailableState{"feedUnavailable", buildFeedUnavailable};

// The offline banner: the server was lost during this run, or the feed is away.
bool buildHomeOffline(Ref& ref);
inline const ComputedHolder<bool> homeOffline{"homeOffline", buildHomeOffline};

// The sources whose failed or empty reading the user has not looked at yet (the source-issue
// banner and the TV rail's entry).
inline const ComputedHolder<SourceRecordList> sourcesNeedingLook{
    "sourcesNeedingLook", [](Ref& ref) { return ref.watch(unacknowledgedSourceIssues); }};

// Hears the progress store of the moment and moves watchProgressRevision after its writes.
bool buildWatchProgressHook(Ref& ref);
inline const ComputedHolder<bool> watchProgressHook{"watchProgressHook", buildWatchProgressHook};

// The active profile's unfinished titles, newest first; empty signed out.
QCoro::Task<QList<WatchProgressRecord>> buildContinueWatching(Ref ref);
inline const FutureHolder<QList<WatchProgressRecord>> continueWatchingSource{
    "continueWatching", [](Ref& ref) { return buildContinueWatching(ref); }};

// One continue card.
struct ContinueWatchingEntry {
    QString contentId;
    ContentSnapshot snapshot;
    WatchProgressRecord progress;

    friend bool operator==(const ContinueWatchingEntry&, const ContinueWatchingEntry&) = default;
};
// One entry per title (provider, media type, content id), the newest, at most 20.
QList<ContinueWatchingEntry> continueEntriesOf(const QList<WatchProgressRecord>& records);
inline const ComputedHolder<QList<ContinueWatchingEntry>> continueEntriesState{
    "continueEntries", [](Ref& ref) -> QList<ContinueWatchingEntry> {
        if (!ref.watch(sessionPresent))
            return {};
        return continueEntriesOf(ref.watch(continueWatchingSource).dataValue().value_or(QList<WatchProgressRecord>{}));
    }};

// The favourites that are not live channels, as cards, at most 20; empty signed out.
QList<CatalogItem> buildFavoriteItems(Ref& ref);
inline const ComputedHolder<QList<CatalogItem>> favoriteItemsState{"favoriteItems", buildFavoriteItems};

bool buildHasPersonalContent(Ref& ref);
inline const ComputedHolder<bool> hasPersonalContentState{"hasPersonalContent", buildHasPersonalContent};

// Whether the TV home is still settling: its local rows, or its continue-watching and
// favourites rows, are still loading.
struct HomeSettling {
    bool localRowsLoading = false;
    bool personalRowsLoading = false;

    friend bool operator==(const HomeSettling&, const HomeSettling&) = default;
};
HomeSettling buildHomeSettling(Ref& ref);
inline const ComputedHolder<HomeSettling> homeSettlingState{"homeSettling", buildHomeSettling};

// The last home-state usage event sent, so that recomputations do not repeat it.
struct HomeStateMark {
    std::optional<QString> state;
    std::optional<Micros> sentAt;
};
inline const ComputedHolder<std::shared_ptr<HomeStateMark>> homeStateMark{
    "homeStateMark", [](Ref&) { return std::make_shared<HomeStateMark>(); }};
// "home_empty_with_sources" or "home_loaded" with the number of active sources, sent when the
// state changed or 30 minutes after the last one.
QCoro::Task<void> reportHomeState(StateContainer* container, HomeFeed feed);

// What every home layout shows: the feed then the local rows, or the local rows alone while
// the feed is away or not worth waiting for.
QCoro::Task<HomeFeed> buildHomeRows(Ref ref);
inline const FutureHolder<HomeFeed> homeRowsState{"homeRows", [](Ref& ref) { return buildHomeRows(ref); },
                                                  Lifetime::autoDispose};

// The feed and both kinds of rows computed again; done when the new rows are there.
QCoro::Task<void> refreshHome(StateContainer* container);

// The rows above as the TV search page reads them, given by the shell (search sits below the
// home).
Override homeRowsForSearch();

// The content id whose playback is being prepared.
inline const ValueHolder<QString> playbackBusyId{"playbackBusyId", QString()};

// The texts of a continue card.
QString episodeLabel(const WatchProgressKey& key);
QString continueSubtitle(const OstrelL10n& l10n, const ContinueWatchingEntry& entry);
std::optional<double> continueProgressFraction(const ContinueWatchingEntry& entry);
QString continueMetaLine(const OstrelL10n& l10n, const ContinueWatchingEntry& entry);

} // namespace ostrel
