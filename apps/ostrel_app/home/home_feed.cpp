// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "home/home_feed.h"

#include "account/user_data_stores.h"
#include "core/app_services.h"
#include "core/app_wide_state.h"
#include "core/enum_text.h"
#include "core/run_detached.h"
#include "launcher/playback_progress.h"
#include "model/live_text_rules.h"
#include "playback/playback_leases.h"
#include "search/catalog_search.h"
#include "search/search_state.h"
#include "settings/app_language_state.h"
#include "settings/settings_state.h"
#include "sources/source_state.h"
#include "storage/catalog_state.h"
#include "titles/language_detection.h"
#include "titles/title_analysis.h"
#include "titles_state/metadata_holders.h"

#include <QPointer>

#include <algorithm>
#include <vector>

namespace ostrel {

namespace {

// Supplies the home's rows: the online feed, rows built from the user's own sources,
// continue-watching entries and favorites. Plain functions group, pick and convert entries, and
// the build functions wrap them as holders that recompute when something they watch changes.
// buildHomeRows joins feed and local rows, and decides from the feed's state and the personal
// content whether to wait for the feed. Failures mostly turn into missing rows; the feed's own
// failure is passed on and schedules a retry. DisposedHolderError is rethrown by the holders that
// catch it, since their computation is already over.
bool hasTmdbId(const CatalogEntry& entry) { return entry.tmdbId && !entry.tmdbId->isEmpty() && *entry.tmdbId != "0"; }

// Watches the language instead of reading it, so a holder that takes its texts from here is
// rebuilt when the language changes.
const OstrelL10n& l10nOf(Ref& ref) { return loadL10nForLocale(enumName(ref.watch(appLanguageState))); }

} // namespace

// Takes the first entry that carries the wanted language or is marked multi-language, then the
// first whose language is explicit, then simply the first. List order decides within a step: for
// "fr", a multi-language entry ahead of a French one wins. The group must not be empty;
// localRowFromEntries creates one only together with its first entry.
CatalogEntry pickPreferredVariant(const LocalTitleGroup& group, const std::optional<QString>& language)
{
    if (language && !language->isEmpty()) {
        for (const CatalogEntry& entry : group.entries)
            if (entry.languageMulti || entry.languageCodes.contains(*language))
                return entry;
    }
    for (const CatalogEntry& entry : group.entries)
        if (entry.languageSignal == PlaybackLanguageSignal::explicit_)
            return entry;
    return group.entries.first();
}

// The chosen entry gives id, kind and title, while poster and year come from the first group
// member that has them, so a variant without artwork still gets a card with a picture. A usable
// TMDB id yields "tv:42" or "movie:42"; otherwise "local:" and the entry's id, the form
// openLocalHomeEntry recognises.
CatalogItem catalogItemFromLocalEntry(const LocalTitleGroup& group, const CatalogEntry& entry)
{
    CatalogItem item;
    const bool series = entry.mediaKind == MediaKind::series;
    item.mediaType = series ? QStringLiteral("tv") : QStringLiteral("movie");
    if (hasTmdbId(entry)) {
        item.id = item.mediaType + QLatin1Char(':') + *entry.tmdbId;
        item.source = QStringLiteral("tmdb");
    } else {
        item.id = QStringLiteral("local:") + entry.id;
        item.source = QStringLiteral("local");
    }
    item.title =
        stripReleaseTags(entry.seriesTitle && !entry.seriesTitle->isEmpty() ? *entry.seriesTitle : entry.title);
    for (const CatalogEntry& member : group.entries) {
        if (!item.posterUrl && member.posterUrl && !member.posterUrl->isEmpty())
            item.posterUrl = member.posterUrl;
        if (!item.year && member.releaseYear)
            item.year = QString::number(*member.releaseYear);
    }
    return item;
}

// Merges lists that are each sorted newest first. Each round takes the newest of the lists' front
// entries: times 9, 4 and 7, 5 with a limit of 3 give 9, 7, 5. On equal times the earlier list
// goes first, because only a strictly newer entry replaces the best. An unsorted input list would
// give an unsorted result.
QList<CatalogEntry> mergeNewestFirst(const QList<QList<CatalogEntry>>& lists, int limit)
{
    QList<CatalogEntry> merged;
    // One read position per list; a list whose position has reached its end is passed over.
    QList<qsizetype> at(lists.size(), 0);
    while (merged.size() < limit) {
        qsizetype best = -1;
        for (qsizetype i = 0; i < lists.size(); ++i) {
            if (at[i] >= lists[i].size())
                continue;
            if (best < 0 || lists[i][at[i]].lastIndexedAt > lists[best][at[best]].lastIndexedAt)
                best = i;
        }
        // All lists are used up before the limit was reached.
        if (best < 0)
            break;
        merged.append(lists[best][at[best]++]);
    }
    return merged;
}

// One adult label on the group, the title or the series title is enough to hide the entry.
bool isNonAdultEntry(const CatalogEntry& entry)
{
    return !isAdultLabel(entry.groupTitle) && !isAdultLabel(entry.title) && !isAdultLabel(entry.seriesTitle);
}

// Gathers the variants of one title under its match key and makes one card of each group. Groups
// keep the order in which their first entry appeared, so newest-first input gives a newest-first
// row. When the adult filter leaves nothing, there is no row at all rather than an empty one.
std::optional<CatalogRow> localRowFromEntries(const QList<CatalogEntry>& entries, const LocalRowsQuery& query,
                                              const QString& rowId, const QString& title)
{
    QList<LocalTitleGroup> groups;
    // Maps a match key to an index in groups, not to a reference: appending a group may move the
    // others in memory.
    QHash<QString, qsizetype> where;
    for (const CatalogEntry& entry : entries) {
        if (!query.includeAdult && !isNonAdultEntry(entry))
            continue;
        const QString key = titleMatchKey(entry);
        auto found = where.constFind(key);
        if (found == where.constEnd()) {
            found = where.insert(key, groups.size());
            groups.append({key, {}, {}, false});
        }
        LocalTitleGroup& group = groups[*found];
        group.entries.append(entry);
        for (const QString& code : entry.languageCodes)
            if (!code.isEmpty())
                group.languageCodes.insert(code);
        group.anyMultiLanguage = group.anyMultiLanguage || entry.languageMulti;
    }
    if (groups.isEmpty())
        return std::nullopt;
    CatalogRow row{rowId, title, {}};
    // The limit is applied to groups, after all entries were sorted into them, so a late variant
    // can still lend its language or poster to an early card.
    for (const LocalTitleGroup& group : groups) {
        if (row.items.size() >= query.rowLimit)
            break;
        row.items.append(catalogItemFromLocalEntry(group, pickPreferredVariant(group, query.preferredLanguage)));
    }
    return row;
}

// Each source is asked for the full limit, because the newest entries may all belong to one of
// them: three sources at 144 read up to 432 entries, and the merge keeps 144.
QCoro::Task<QList<CatalogEntry>> newestLocalEntries(std::shared_ptr<SourceSearchIndexStore> store, int limit,
                                                    MediaKind kind, QStringList sourceIds)
{
    if (sourceIds.isEmpty() || limit < 1)
        co_return {};
    SearchIndexFilter filter;
    filter.kind = kind;
    // A QCoro task starts running when it is created, so the queries are all under way before the
    // first is awaited. A failed one throws at its co_await below.
    std::vector<QCoro::Task<QList<CatalogEntry>>> queries;
    for (const QString& id : sourceIds)
        queries.push_back(store->querySearchIndexEntries(limit, {id}, filter, SearchIndexOrder::newestFirst));
    QList<QList<CatalogEntry>> lists;
    for (QCoro::Task<QList<CatalogEntry>>& query : queries)
        lists.append(co_await std::move(query));
    // A single source's answer is already sorted and limited, so it needs no merge.
    if (lists.size() == 1) {
        const QList<CatalogEntry> only = lists.first();
        co_return only;
    }
    co_return mergeNewestFirst(lists, limit);
}

LocalRowsBuilder::LocalRowsBuilder(std::shared_ptr<SourceSearchIndexStore> store)
    : m_store(std::move(store))
{
}

namespace {

// Tells buildLocalRow whether hiding adult titles would remove anything from what was read.
bool anyAdultEntry(const QList<CatalogEntry>& entries)
{
    return std::any_of(entries.begin(), entries.end(), [](const CatalogEntry& e) { return !isNonAdultEntry(e); });
}

} // namespace

// Reads a first batch of 144 and goes up to 1152 only when that batch was full and adult entries
// will drop out of it; a shorter batch means there is nothing more to read. The size test must
// match the first limit. A failure in either read gives no row, which leaves the other kind's row
// unharmed.
QCoro::Task<std::optional<CatalogRow>> LocalRowsBuilder::buildLocalRow(LocalRowsQuery query, MediaKind kind,
                                                                       QString rowId, QString title) const
{
    // The coroutine keeps its own share of the store, so the reads do not depend on this builder
    // staying alive.
    const std::shared_ptr<SourceSearchIndexStore> store = m_store;
    QList<CatalogEntry> entries;
    try {
        entries = co_await newestLocalEntries(store, 144, kind, query.sourceIds);
        // Hidden adult titles would leave the row short: read further.
        if (!query.includeAdult && entries.size() == 144 && anyAdultEntry(entries))
            entries = co_await newestLocalEntries(store, 1152, kind, query.sourceIds);
    } catch (...) {
        co_return std::nullopt;
    }
    co_return localRowFromEntries(entries, query, rowId, title);
}

// Both rows are started before either is awaited, so their reads overlap. The order of the awaits
// fixes the order on screen: films first, then series, whichever finishes first.
QCoro::Task<QList<CatalogRow>> LocalRowsBuilder::buildLocalRows(LocalRowsQuery query) const
{
    if (query.sourceIds.isEmpty())
        co_return {};
    QCoro::Task<std::optional<CatalogRow>> movies =
        buildLocalRow(query, MediaKind::movie, QStringLiteral("local-movies"), query.moviesTitle);
    QCoro::Task<std::optional<CatalogRow>> series =
        buildLocalRow(query, MediaKind::series, QStringLiteral("local-series"), query.seriesTitle);
    QList<CatalogRow> rows;
    if (std::optional<CatalogRow> row = co_await std::move(movies))
        rows.append(*row);
    if (std::optional<CatalogRow> row = co_await std::move(series))
        rows.append(*row);
    co_return rows;
}

LocalEntryLookup::LocalEntryLookup(std::shared_ptr<SourceSearchIndexStore> store)
    : m_store(std::move(store))
{
}

// Finds an entry by its bare id, without the "local:" prefix. No store, an empty id and a read
// error all give the same empty answer, which openLocalHomeEntry turns into the details page.
QCoro::Task<std::optional<CatalogEntry>> LocalEntryLookup::loadLocalEntry(QString id) const
{
    const std::shared_ptr<SourceSearchIndexStore> store = m_store;
    if (!store || id.isEmpty())
        co_return std::nullopt;
    try {
        co_return co_await store->searchIndexEntryById(id);
    } catch (const std::exception&) {
        // A title that cannot be read is not opened; the home says nothing of it.
        co_return std::nullopt;
    }
}

// Watches the store, so a new one brings a new lookup. The store may be null; loadLocalEntry
// checks for that.
std::shared_ptr<const LocalEntryLookup> buildLocalEntryLookup(Ref& ref)
{
    return std::make_shared<const LocalEntryLookup>(ref.watch(sourceSearchIndexStoreSource));
}

// The id has to be passed in, as it is taken from the record and not from the snapshot. An absent
// overview becomes an empty one.
CatalogItem catalogItemFromSnapshot(const ContentSnapshot& snapshot, const QString& contentId)
{
    CatalogItem item;
    item.id = contentId;
    item.title = snapshot.title;
    item.overview = snapshot.overview.value_or(QString());
    item.source = snapshot.provider;
    item.mediaType = snapshot.mediaType;
    item.posterUrl = snapshot.posterUrl;
    item.backdropUrl = snapshot.backdropUrl;
    item.rating = snapshot.rating;
    item.year = snapshot.year;
    return item;
}

// ---- Holders -------------------------------------------------------------------------------

namespace {

// Doubles the wait with each failure up to a ceiling: 5, 10, 20, then 30 s, as the fourth step's
// 40 s is cut. Holding n at 3 also keeps the shift small however long the failures go on. Each
// call counts as an attempt.
Millis feedRetryDelay(RecheckBackoff& backoff)
{
    const int n = std::min(backoff.attempts, 3);
    backoff.attempts += 1;
    return std::min(Millis(5000 * (1 << n)), Millis(30000));
}

// The feed asked again once the back-off's delay has passed, unless this computation ends first.
void scheduleFeedRetry(Ref& ref, RecheckBackoff& retries)
{
    // The timer may fire after the container is gone; the guarded lifeline pointer is null then,
    // and the raw pointer is not touched.
    StateContainer* container = &ref.container();
    QPointer<QObject> alive = container->lifeline();
    TimerHandle retry = ref.scheduler().singleShot(feedRetryDelay(retries), [container, alive] {
        if (alive)
            container->invalidateState(homeFeedState);
    });
    // Shared with the dispose callback, which cancels it: when the feed is rebuilt early, by
    // refreshHome for instance, an old retry cannot invalidate the new computation.
    auto held = std::make_shared<TimerHandle>(std::move(retry));
    ref.onDispose([held] { held->cancel(); });
}

// Lets buildHomeRows watch just this yes or no, so it is not rebuilt for other changes of the
// feed.
bool feedHasValue(const AsyncValue<HomeFeed>& feed) { return feed.hasData(); }

} // namespace

// Fetches the feed for the current language. A failure is passed on, so that watchers see the
// error, but only after a retry has been scheduled; that retry invalidates this holder and runs
// the whole function again.
QCoro::Task<HomeFeed> buildHomeFeedState(Ref ref)
{
    const OstrelLocale language = ref.watch(appLanguageState);
    // The count lives in a holder of its own, since it has to survive the rebuild that each retry
    // causes. A success sets it back to 0, and the next failure waits 5 s again.
    const std::shared_ptr<RecheckBackoff> retries = ref.read(feedRetryCounter);
    // Armed before the fetch and cleared after it succeeds; buildFeedUnavailable reads the flag
    // while the feed is still loading.
    ref.notifier(homeFeedSlowFlag).armOfflineNotice();
    keepAliveFor(ref, std::chrono::minutes(10));
    const std::shared_ptr<TmdbClient> client = ref.read(tmdbClientHolder);
    try {
        HomeFeed feed = co_await client->fetchHomeFeed(language);
        retries->attempts = 0;
        ref.notifier(homeFeedSlowFlag).clearOfflineNotice();
        // An answer from the network is a good moment to check the session again, but only if the
        // session holder already exists: loading the feed must not create it.
        if (ref.container().exists(accountSessionState))
            ref.notifier(accountSessionState).recheckOnlineNow();
        co_return feed;
    } catch (const DisposedHolderError&) {
        throw;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        scheduleFeedRetry(ref, *retries);
        std::rethrow_exception(failure);
    }
}

// Builds the rows from the active Xtream and M3U sources, again whenever the search index revision
// changes. Apart from disposal, a failure ends as an empty list, so the home shows without these
// rows rather than with an error.
QCoro::Task<QList<CatalogRow>> buildLocalHomeRows(Ref ref)
{
    ref.watch(searchIndexRevision);
    keepAliveFor(ref, std::chrono::minutes(10));
    const OstrelL10n& l10n = l10nOf(ref);
    const std::shared_ptr<SourceSearchIndexStore> store = ref.watch(sourceSearchIndexStoreSource);
    try {
        const SourceRecordList records = co_await ref.future(sourceListState);
        LocalRowsQuery query;
        for (const SourceRecord& record : records)
            if (record.isActive && (record.type == SourceKind::xtream() || record.type == SourceKind::m3u()))
                query.sourceIds.append(record.id);
        if (query.sourceIds.isEmpty() || !store)
            co_return {};
        query.moviesTitle =
            l10n.text(QStringLiteral("Movies from your sources"), QStringLiteral("Films de vos sources"));
        query.seriesTitle =
            l10n.text(QStringLiteral("Series from your sources"), QStringLiteral("Séries de vos sources"));
        // A try block of its own, so unreadable settings cost only the language preference and the
        // adult choice: the query keeps its defaults and the rows are still built.
        try {
            const LocalSettings settings = co_await ref.future(settingsState);
            if (settings.preferredAudioLanguageCode && !settings.preferredAudioLanguageCode->isEmpty())
                query.preferredLanguage = languageCodeForAlias(*settings.preferredAudioLanguageCode)
                                              .value_or(*settings.preferredAudioLanguageCode);
            query.includeAdult = settings.showAdultContent;
        } catch (const DisposedHolderError&) {
            throw;
        } catch (...) {
        }
        co_return co_await LocalRowsBuilder(store).buildLocalRows(query);
    } catch (const DisposedHolderError&) {
        throw;
    } catch (...) {
    }
    co_return {};
}

// Data wins over an error, so a failed reload does not hide a feed that is still there. While the
// feed is loading, it counts as unavailable only once the slow flag is set and the session is not
// online.
bool buildFeedUnavailable(Ref& ref)
{
    const AsyncValue<HomeFeed> feed = ref.watch(homeFeedState);
    if (feed.hasData())
        return false;
    if (feed.hasError())
        return true;
    if (!ref.watch(homeFeedSlowFlag))
        return false;
    return !ref.watch(sessionOnline);
}

// A session marked offline counts on its own only if it was not restored that way; a
// restoredOffline session needs the feed to be unavailable as well.
bool buildHomeOffline(Ref& ref)
{
    const std::optional<AccountSession> session = ref.watch(accountSessionState);
    const bool sessionLostOffline = session && session->offline && !session->restoredOffline;
    return sessionLostOffline || ref.watch(feedUnavailableState);
}

// Connects the progress store to watchProgressRevision: each change raises the number, and
// buildContinueWatching, which watches it, loads its list again. The result says whether a store
// was there to listen to.
bool buildWatchProgressHook(Ref& ref)
{
    const std::shared_ptr<LauncherProgress> progress = ref.watch(launcherProgressSource);
    if (!progress || !progress->store)
        return false;
    StateContainer* container = &ref.container();
    QPointer<QObject> alive = container->lifeline();
    // The store outlives no container (it is one's holder), but its listener may be called late.
    auto live = std::make_shared<bool>(true);
    // A rebuild adds a fresh listener while the old one may still be registered. Switching the old
    // one off keeps one change from being counted twice.
    ref.onDispose([live] { *live = false; });
    progress->store->addChangeListener(container->lifeline(), [container, alive, live] {
        if (!alive || !*live)
            return;
        ValueNotifier<qint64>& revision = container->notifier(watchProgressRevision);
        revision.setState(revision.state() + 1);
    });
    return true;
}

namespace {

// Holds the progress object by value, so it lives until the sweep is done even if its holder is
// replaced meanwhile.
QCoro::Task<void> sweepFinishedProgress(std::shared_ptr<LauncherProgress> progress, QString language)
{
    co_await progress->sweeper->completeFinishedProgress(language);
}

} // namespace

// Watching the hook installs the store's listener, and watching the revision reloads the list
// after each change. Without a session or a chosen profile the list is empty, not an error.
QCoro::Task<QList<WatchProgressRecord>> buildContinueWatching(Ref ref)
{
    ref.watch(watchProgressHook);
    ref.watch(watchProgressRevision);
    if (!ref.watch(accountSessionState) || !ref.watch(activeProfileState))
        co_return {};
    const std::shared_ptr<LauncherProgress> progress = ref.watch(launcherProgressSource);
    if (!progress || !progress->store)
        co_return {};
    // Once per profile and run: what a playback left near its end (stopped before its last
    // report) counts as watched, without holding the list up.
    const QString profileId = ref.read(activeProfileState)->id;
    if (progress->saver && !progress->sweptProfiles.contains(profileId)) {
        // Noted before the sweep starts, so a rebuild of this holder during it does not start a
        // second one.
        progress->sweptProfiles.insert(profileId);
        const QString language =
            ref.read(appLanguageState) == OstrelLocale::fr ? QStringLiteral("fr") : QStringLiteral("en");
        runDetached(appServicesOf(ref).reporter, QStringLiteral("home: finished progress"),
                    sweepFinishedProgress(progress, language));
    }
    co_return co_await progress->store->loadContinueWatching();
}

// Keeps the first record for each provider, media type and content id. Episodes of a series that
// share a content id thus make one card: with S01E03 ahead of S01E02 in the list, only S01E03
// stays. The order is the caller's, and 20 cards are the most.
QList<ContinueWatchingEntry> continueEntriesOf(const QList<WatchProgressRecord>& records)
{
    QList<ContinueWatchingEntry> entries;
    QSet<QString> seen;
    for (const WatchProgressRecord& record : records) {
        const QString key = record.snapshot.provider + QLatin1Char('|') + record.snapshot.mediaType + QLatin1Char('|') +
                            record.key.contentId;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        entries.append({record.key.contentId, record.snapshot, record});
        if (entries.size() >= 20)
            break;
    }
    return entries;
}

// Live channels are skipped before the count, so they take none of the 20 places. A list that is
// loading or failed without data gives no items.
QList<CatalogItem> buildFavoriteItems(Ref& ref)
{
    if (!ref.watch(sessionPresent))
        return {};
    QList<CatalogItem> items;
    for (const FavoriteRecord& record : ref.watch(favoritesListState).dataValue().value_or(QList<FavoriteRecord>{})) {
        if (record.mediaType == QLatin1String("live"))
            continue;
        items.append(catalogItemFromSnapshot(record.snapshot, record.contentId));
        if (items.size() >= 20)
            break;
    }
    return items;
}

// Continue entries or favorites are enough by themselves. Local rows count only when the feed is
// slow while the session is online; buildHomeRows then stops waiting and shows them.
bool buildHasPersonalContent(Ref& ref)
{
    if (!ref.watch(continueEntriesState).isEmpty() || !ref.watch(favoriteItemsState).isEmpty())
        return true;
    if (!ref.watch(homeFeedSlowFlag) || !ref.watch(sessionOnline))
        return false;
    const std::optional<QList<CatalogRow>> local = ref.watch(localHomeRowsState).dataValue();
    return local && !local->isEmpty();
}

namespace {

// Reads hasPersonalContentState for buildHomeRows, with an error in it taken as "no" so that it
// cannot fail the whole home.
bool personalContent(Ref& ref)
{
    try {
        return ref.watch(hasPersonalContentState);
    } catch (const DisposedHolderError&) {
        throw;
    } catch (const std::exception&) {
        // Without the user's data nothing personal can show: the feed is worth waiting for.
        return false;
    }
}

} // namespace

// Has three ways to treat the feed. If it is unavailable, whatever value it still has is used
// without waiting. If there is nothing personal to show, or the feed already has a value, it is
// awaited. Otherwise the home goes ahead without it, and the watched feedHasValue rebuilds the
// rows once it arrives.
QCoro::Task<HomeFeed> buildHomeRows(Ref ref)
{
    keepAliveFor(ref, std::chrono::minutes(10));
    std::optional<HomeFeed> feed;
    if (ref.watch(feedUnavailableState)) {
        feed = ref.watch(homeFeedState).dataValue();
    } else if (!personalContent(ref) || ref.watch(homeFeedState.select(&feedHasValue))) {
        try {
            feed = co_await ref.future(homeFeedState);
        } catch (const DisposedHolderError&) {
            throw;
        } catch (...) {
        }
    }
    // Watched, not awaited: slow local rows do not hold up the feed, and they are added after its
    // rows on the rebuild that follows.
    const AsyncValue<QList<CatalogRow>> local = ref.watch(localHomeRowsState);
    const QList<CatalogRow> localRows = local.dataValue().value_or(QList<CatalogRow>{});
    HomeFeed result = feed.value_or(HomeFeed{});
    result.rows += localRows;
    // Reported only when the local rows have settled, since a home that is still filling would be
    // taken for an empty one. It runs detached, so the rows do not wait for it.
    if (!local.isLoading() && ref.container().allServices().has<AppServices>())
        runDetached(appServicesOf(ref).reporter, QStringLiteral("home: state"),
                    reportHomeState(&ref.container(), result));
    co_return result;
}

namespace {

// A selector like feedHasValue: the watcher is rebuilt when loading starts or ends, not when the
// value changes.
template <typename T> bool isLoading(const AsyncValue<T>& value) { return value.isLoading(); }

} // namespace

// Tells which parts of the home are still on their way. A session without a chosen profile counts
// as loading, because buildContinueWatching answers with an empty list then and would look
// settled.
HomeSettling buildHomeSettling(Ref& ref)
{
    HomeSettling settling;
    settling.localRowsLoading = ref.watch(localHomeRowsState.select(&isLoading<QList<CatalogRow>>));
    const bool awaitingProfile = ref.watch(sessionPresent) && !ref.watch(activeProfileState);
    settling.personalRowsLoading = awaitingProfile ||
                                   ref.watch(continueWatchingSource.select(&isLoading<QList<WatchProgressRecord>>)) ||
                                   ref.watch(favoritesListState.select(&isLoading<QList<FavoriteRecord>>));
    return settling;
}

// Sends a usage event saying whether the home has content, with the number of active sources. An
// empty home is called "home_empty_with_sources" only if at least one source is active; without
// sources, or with an unreadable list, it counts as "home_loaded".
QCoro::Task<void> reportHomeState(StateContainer* container, HomeFeed feed)
{
    const QPointer<QObject> alive = container->lifeline();
    std::optional<int> activeCount;
    try {
        const SourceRecordList sources = co_await container->future(sourceListState);
        activeCount = int(
            std::count_if(sources.begin(), sources.end(), [](const SourceRecord& source) { return source.isActive; }));
    } catch (...) {
        // A source list that cannot be read counts as no sources.
    }
    // The container may have gone during the wait, and everything below uses it.
    if (!alive)
        co_return;
    // Rows without items do not count as content; a featured title alone does.
    const bool empty = !feed.featured && std::none_of(feed.rows.begin(), feed.rows.end(),
                                                      [](const CatalogRow& row) { return !row.items.isEmpty(); });
    const QString state = empty && activeCount.value_or(0) >= 1 ? QStringLiteral("home_empty_with_sources")
                                                                : QStringLiteral("home_loaded");
    const std::shared_ptr<HomeStateMark> mark = container->read(homeStateMark);
    const Micros now = appClockNow(container->read(appClockOverride));
    // With the <= below, the same state is sent again from a gap of 1,800,000,000 microseconds on,
    // which is 30 minutes. A different state is sent at once, whatever the gap.
    constexpr Micros kRepeatAfter{1'799'999'999};
    if (mark->state == state && mark->sentAt && now - *mark->sentAt <= kRepeatAfter)
        co_return;
    mark->state = state;
    mark->sentAt = now;
    // The mark above is set even when no tracker is present. An unreadable source list sends no
    // count, which keeps it apart from a count of 0.
    if (const PlaybackUsage usage = container->read(playbackUsageSource); usage.trackUsage)
        usage.trackUsage(AnalyticsEvent{QStringLiteral("catalog"), state, std::nullopt,
                                        activeCount ? std::optional<double>(*activeCount) : std::nullopt});
}

// Both inputs are invalidated before the joined rows, so the rebuild awaited here starts from
// fresh ones. It returns when the rows have settled, whether well or badly.
QCoro::Task<void> refreshHome(StateContainer* container)
{
    container->invalidateState(homeFeedState);
    container->invalidateState(localHomeRowsState);
    container->invalidateState(homeRowsState);
    try {
        co_await container->future(homeRowsState);
    } catch (...) {
        // The rows say how the refresh went.
    }
}

// Gives the search the rows the home already has, so it needs no feed of its own. An error is
// looked at first and so hides older data; with neither error nor data, the search sees loading.
Override homeRowsForSearch()
{
    return searchHomeRowsSource.overrideWith([](Ref& ref) {
        const AsyncValue<HomeFeed> rows = ref.watch(homeRowsState);
        if (rows.hasError())
            return AsyncValue<QList<CatalogRow>>::failed(rows.error());
        if (const std::optional<HomeFeed> feed = rows.dataValue())
            return AsyncValue<QList<CatalogRow>>::data(feed->rows);
        return AsyncValue<QList<CatalogRow>>::loading();
    });
}

// Pads both numbers to two digits: season 1, episode 12 gives "S01E12", and longer numbers are not
// cut. If either is missing the label is empty, which continueSubtitle leaves out.
QString episodeLabel(const WatchProgressKey& key)
{
    if (!key.seasonNumber || !key.episodeNumber)
        return {};
    return QStringLiteral("S%1E%2")
        .arg(*key.seasonNumber, 2, 10, QLatin1Char('0'))
        .arg(*key.episodeNumber, 2, 10, QLatin1Char('0'));
}

QString continueSubtitle(const OstrelL10n& l10n, const ContinueWatchingEntry& entry)
{
    QStringList parts;
    const QString label = episodeLabel(entry.progress.key);
    if (entry.progress.key.mediaType == QLatin1String("episode") && !label.isEmpty())
        parts << label;
    // Skipped when the duration is unknown or the position has reached it. Minutes are rounded
    // down, so 59 seconds left adds nothing and 119 seconds reads as 1 minute.
    if (entry.progress.duration && entry.progress.position < *entry.progress.duration) {
        const qint64 minutes =
            std::chrono::duration_cast<std::chrono::minutes>(*entry.progress.duration - entry.progress.position)
                .count();
        if (minutes > 0)
            parts << l10n.text(QStringLiteral("%1 min left"), QStringLiteral("%1 min restantes")).arg(minutes);
    }
    return parts.join(QStringLiteral(" · "));
}

// 45 minutes into 60 give 0.75. A duration that is unknown or below one millisecond gives no
// fraction, which also avoids a division by zero; a position past the end is held at 1.
std::optional<double> continueProgressFraction(const ContinueWatchingEntry& entry)
{
    if (!entry.progress.duration)
        return std::nullopt;
    const qint64 duration = std::chrono::duration_cast<Millis>(*entry.progress.duration).count();
    if (duration < 1)
        return std::nullopt;
    const qint64 position = std::chrono::duration_cast<Millis>(entry.progress.position).count();
    return std::clamp(double(position) / double(duration), 0.0, 1.0);
}

// Any media type other than "tv" is shown as a film, so the line has at least that one part; the
// year follows if it is known.
QString continueMetaLine(const OstrelL10n& l10n, const ContinueWatchingEntry& entry)
{
    QStringList parts{entry.snapshot.mediaType == QLatin1String("tv")
                          ? l10n.text(QStringLiteral("Series"), QStringLiteral("Série"))
                          : l10n.text(QStringLiteral("Movie"), QStringLiteral("Film"))};
    if (entry.snapshot.year && !entry.snapshot.year->isEmpty())
        parts << *entry.snapshot.year;
    return parts.join(QStringLiteral(" · "));
}

} // namespace ostrel
