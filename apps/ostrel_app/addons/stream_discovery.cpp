// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "addons/stream_discovery.h"

#include "addons/addons_log.h"
#include "addons/candidate_ranking.h"
#include "core/app_error.h"
#include "core/app_error_reporter.h"
#include "core/app_process_values.h"
#include "core/app_services.h"
#include "core/run_detached.h"
#include "playback/pending_answer.h"
#include "settings/app_language_state.h"
#include "settings/settings_state.h"
#include "sources/source_modules.h"
#include "sources/source_state.h"
#include "storage/catalog_state.h"
#include "titles/title_analysis.h"
#include "titles/title_ranking.h"
#include "titles_state/metadata_holders.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace ostrel {

namespace {

// Limit put into each add-on ask, 8 seconds. It reaches the request through SourceRequestContext;
// no timer in the discovery itself enforces it, so the second phase lasts as long as the slowest
// add-on call.
constexpr Millis kAddonTimeout{8000};

// Short form for log lines, without zero padding: season 1, episode 5 gives S1E5.
QString sxe(int season, int episode) { return QStringLiteral("S%1E%2").arg(season).arg(episode); }

void logStep(int season, int episode, const QString& text)
{
    logLine(lcAddons(), QStringLiteral("epDiscovery: ") + sxe(season, episode) + QLatin1Char(' ') + text);
}

// What the whole discovery ranks with.
struct RankingInputs {
    // The rules after rankingInputs has adapted them, not the raw ones from the settings.
    std::vector<SortingRule> rules;
    // Built from every source record, inactive ones included.
    CandidatePriorities priorities;
    QString language;
    QString userAgent;
};

// A plain function: a comparator written inside a coroutine would have its reference
// parameters taken for the coroutine's by the lifetime check.
void sortByRanking(QList<PlaybackCandidate>& list, const RankingInputs& inputs)
{
    // Stable, so candidates that compare as equal keep the order in which they were found. A
    // negative result from compareCandidates puts the first argument in front.
    std::stable_sort(list.begin(), list.end(), [&](const PlaybackCandidate& a, const PlaybackCandidate& b) {
        return compareCandidates(a, b, inputs.rules, inputs.language, inputs.priorities) < 0;
    });
}

// The active sources by the way they are searched: indexed ones through the local search index,
// add-ons by a live request. A source that is neither kind lands in no list, so it is neither
// counted nor named as pending.
struct SplitSources {
    SourceRecordList indexed;
    SourceRecordList addons;
    QStringList indexedIds() const
    {
        QStringList ids;
        for (const SourceRecord& r : indexed)
            ids.append(r.id);
        return ids;
    }
    // How many sources a discovery really asks. Zero makes both discoveries end at once with an
    // empty complete step.
    int usable() const { return int(indexed.size() + addons.size()); }
    // Indexed sources first, then add-ons, each in the order of the source records.
    QStringList pendingNames() const
    {
        QStringList names;
        for (const SourceRecord& r : indexed)
            names.append(r.name);
        for (const SourceRecord& r : addons)
            names.append(r.name);
        return names;
    }
};

SplitSources splitSources(const StreamDiscoveryEnvironment& env, const SourceRecordList& records)
{
    SplitSources split;
    for (const SourceRecord& record : records) {
        // Inactive sources drop out here, so nothing further on has to check the flag again.
        if (!record.isActive)
            continue;
        // A record may have no module; such a source is skipped by the null check in the add-on
        // branch.
        const std::shared_ptr<SourceModule> module = moduleForSourceRecord(env.modules(), record);
        if (isIptvModule(module))
            split.indexed.append(record);
        else if (module && module->moduleClass() == SourceModuleClass::addon)
            split.addons.append(record);
    }
    return split;
}

// Collects what compareCandidates and sortCandidateGroups need. The rules are adapted in steps,
// each working on the result of the one before: stored or default rules, then the mobile data
// preference, then the preferred audio language. Swapping the steps can change the final ranking.
RankingInputs rankingInputs(const StreamDiscoveryEnvironment& env, const LocalSettings& settings,
                            const SourceRecordList& records)
{
    RankingInputs inputs;
    // The defaults stand in only when no rules are stored at all; a stored but empty list is kept
    // as it is.
    inputs.rules = settings.sortingRules ? *settings.sortingRules : defaultSortingRules();
    // The mobile data preference needs both the adaptive streaming setting and a known surface.
    // Without either, the rules go on unchanged to the language step.
    if (const std::optional<AppSurface> surface = env.surface(); settings.adaptiveStreaming && surface)
        inputs.rules = applyMobileDataPreference(inputs.rules, mobileDataPreference(*surface, env.connectivity()));
    inputs.rules = applyPreferredAudioLanguage(inputs.rules, settings.preferredAudioLanguageCode);
    inputs.priorities = sourcePriorityMap(records);
    inputs.language = env.appLanguage();
    inputs.userAgent = settings.userAgent;
    return inputs;
}

// A match of an index row to the title asked for.
struct TitleMatch {
    CatalogEntry entry;
    PlaybackMatchKind matchKind = PlaybackMatchKind::tmdbExact;
    // groupMatches drops anything below 0.5. Matches by id get 0.99, matches by name get the score
    // of rankTitleMatches.
    double confidence = 0;
    QString matchedName;
};

// Wraps rows found by an id lookup. An id leaves nothing to score, so each row gets 0.99 and the
// title asked for as its matched name. Rows found by IMDb id come through here too and carry the
// same match kind as TMDB ones.
QList<TitleMatch> exactMatches(const QList<CatalogEntry>& rows, const QString& title)
{
    QList<TitleMatch> out;
    for (const CatalogEntry& row : rows)
        out.append(TitleMatch{row, PlaybackMatchKind::tmdbExact, 0.99, title});
    return out;
}

// Wraps rows found by name, which do need scoring: kind, confidence and matched variant are taken
// over from rankTitleMatches, and so is its order. Weak matches are not filtered here but in
// groupMatches.
QList<TitleMatch> nameMatches(const QList<CatalogEntry>& rows, const QString& title, const QStringList& aliases,
                              const QString& extra)
{
    QList<TitleMatch> out;
    for (const ScoredTitleMatch& m : rankTitleMatches(rows, aliases, extra, title))
        out.append(TitleMatch{m.entry, m.matchKind, m.confidence, m.matchedVariant});
    return out;
}

// Turns an index row into the entry kept with a candidate for a later episode. The caller has
// already skipped rows without a URL, so the empty fallback is not reached from there. The row's
// own source id is kept, while the name comes from the caller because rows do not carry it here.
IndexedEpisodeEntry followingEpisodeOf(const CatalogEntry& row, const QString& sourceName, const QString& userAgent)
{
    IndexedEpisodeEntry entry;
    entry.url = row.streamUrl.value_or(QString());
    entry.title = row.title;
    entry.mediaKind = row.mediaKind;
    entry.protocol = row.protocol;
    // The same User-Agent as the candidate itself gets in groupMatches, so the following episodes
    // are requested in the same way.
    entry.headers = {{QStringLiteral("User-Agent"), userAgent}};
    entry.candidateId = row.id;
    entry.sourceId = row.sourceId;
    entry.sourceName = sourceName;
    entry.seasonNumber = row.seasonNumber;
    entry.episodeNumber = row.episodeNumber;
    return entry;
}

// Lists the later episodes of the row's season from the same source. A film, or an episode row
// lacking its series id, season or episode number, gives an empty list without an index read. The
// parameters are values because the coroutine outlives the call expression that starts it.
QCoro::Task<QList<IndexedEpisodeEntry>> followingEpisodesOf(std::shared_ptr<SourceSearchIndexStore> index,
                                                            CatalogEntry row, QString sourceName, QString userAgent)
{
    QList<IndexedEpisodeEntry> out;
    if (row.mediaKind != MediaKind::episode || !row.seriesId || !row.seasonNumber || !row.episodeNumber)
        co_return out;
    QCoro::Task<QList<CatalogEntry>> reading =
        index->laterEpisodesOfSeason(row.sourceId, *row.seriesId, *row.seasonNumber, *row.episodeNumber);
    const QList<CatalogEntry> later = co_await std::move(reading);
    // Keeps one entry for each episode number, the first with a URL. Rows for episodes 6, 6 and 7
    // give entries for 6 and 7. A row without a URL is skipped before its number is noted, so a
    // later row with the same number can still supply the episode.
    QSet<int> seen;
    for (const CatalogEntry& next : later) {
        if (!next.streamUrl || !next.episodeNumber || seen.contains(*next.episodeNumber))
            continue;
        seen.insert(*next.episodeNumber);
        out.append(followingEpisodeOf(next, sourceName, userAgent));
    }
    co_return out;
}

// Turns matches into one ranked group for each source. Every accepted episode match costs one more
// index read for its following episodes, and these reads run one after another.
QCoro::Task<QList<SourceCandidateGroup>> groupMatches(std::shared_ptr<SourceSearchIndexStore> index,
                                                      QList<TitleMatch> matches, SourceRecordList sources,
                                                      RankingInputs inputs)
{
    // Serves as a filter as well as a name table: a match whose source is missing here is dropped
    // below.
    QHash<QString, QString> names;
    for (const SourceRecord& s : sources)
        names.insert(s.id, s.name);
    // QHash has no dependable iteration order, so the order in which sources first appear is kept
    // apart. It gives sortCandidateGroups the same input order for the same matches.
    QStringList order;
    QHash<QString, QList<PlaybackCandidate>> bySource;
    for (const TitleMatch& match : std::as_const(matches)) {
        // A confidence of exactly 0.5 still passes. The URL checks must stay ahead of the
        // dereference that fills streamUri.
        if (match.confidence < 0.5 || !names.contains(match.entry.sourceId) || !match.entry.streamUrl ||
            match.entry.streamUrl->isEmpty())
            continue;
        // This reference stays valid across the co_await further down because the matches are held
        // by value in the coroutine frame.
        const CatalogEntry& e = match.entry;
        PlaybackCandidate c;
        c.candidateId = e.id;
        c.sourceId = e.sourceId;
        c.sourceName = names.value(e.sourceId);
        c.label = e.title;
        c.streamUri = *e.streamUrl;
        c.title = e.title;
        c.mediaKind = e.mediaKind;
        c.protocol = e.protocol;
        c.headers = {{QStringLiteral("User-Agent"), inputs.userAgent}};
        c.qualityLabel = e.qualityHint;
        c.confidence = match.confidence;
        c.matchedName = match.matchedName;
        c.tmdbId = e.tmdbId;
        c.languageCodes = QSet<QString>(e.languageCodes.begin(), e.languageCodes.end());
        c.multiLanguage = e.languageMulti;
        c.matchKind = match.matchKind;
        c.languageSignal = e.languageSignal;
        QCoro::Task<QList<IndexedEpisodeEntry>> following =
            followingEpisodesOf(index, e, c.sourceName, inputs.userAgent);
        c.followingEpisodes = co_await std::move(following);
        // Must run before the next statement: operator[] creates the missing entry, after which
        // the source would never be added to the order and its group would be lost.
        if (!bySource.contains(e.sourceId))
            order.append(e.sourceId);
        bySource[e.sourceId].append(std::move(c));
    }
    QList<SourceCandidateGroup> groups;
    for (const QString& id : std::as_const(order)) {
        QList<PlaybackCandidate> list = bySource.value(id);
        // Candidates are ranked within their source here; the groups are ranked against each other
        // once all are built.
        sortByRanking(list, inputs);
        groups.append(SourceCandidateGroup{names.value(id), std::move(list)});
    }
    sortCandidateGroups(groups, inputs.rules, inputs.language, inputs.priorities);
    co_return groups;
}

// Indexes the episodes of the matching series of one Xtream source that the index lacks.
QCoro::Task<void> indexEpisodesOfSource(std::shared_ptr<const StreamDiscoveryEnvironment> env, SourceRecord source,
                                        std::optional<QString> tmdbId, std::optional<QString> imdbId,
                                        QStringList variants)
{
    const QStringList ids{source.id};
    QList<CatalogEntry> series;
    // Three lookups from the strictest to the loosest: TMDB id, IMDb id, then names. Each later
    // one runs only when those before it found no series, so a name match cannot add a second,
    // wrong series beside an id match.
    try {
        if (tmdbId) {
            QCoro::Task<QList<CatalogEntry>> byTmdb = findSeriesByTmdbId(*env->index(), ids, *tmdbId);
            series = co_await std::move(byTmdb);
        }
        if (series.isEmpty() && imdbId) {
            QCoro::Task<QList<CatalogEntry>> byImdb = findSeriesByImdbId(*env->index(), *imdbId, ids);
            series = co_await std::move(byImdb);
        }
        if (series.isEmpty() && !variants.isEmpty()) {
            QCoro::Task<QList<CatalogEntry>> byName = searchSeriesByTitle(*env->index(), variants, ids);
            series = rankSeriesMatches(co_await std::move(byName), variants);
        }
    } catch (const std::exception& e) {
        // A failed lookup ends the work for this source only. The episode search still runs on
        // whatever the index already holds.
        logLine(lcAddons(), QStringLiteral("epDiscovery: series lookup failed for %1: %2").arg(source.name, e.what()));
        co_return;
    }
    for (const CatalogEntry& row : std::as_const(series)) {
        // The provider is asked by series id, so a row without one cannot be completed.
        if (!row.seriesId)
            continue;
        const QString seriesId = QString::number(*row.seriesId);
        // Stays false when the check itself fails, so the episodes are then fetched once more
        // instead of being missed.
        bool known = false;
        try {
            QCoro::Task<bool> asking = env->index()->seriesHasIndexedEpisodes(*row.seriesId, source.id);
            known = co_await std::move(asking);
        } catch (const std::exception&) {
        }
        // A series the index already answers for is not fetched again, which also means that this
        // path does not refresh its episodes.
        if (known)
            continue;
        QList<CatalogEntry> episodes;
        try {
            // The TMDB id goes along when the row has one, otherwise its IMDb id, which may be
            // absent too.
            QCoro::Task<QList<CatalogEntry>> fetching =
                env->xtreamSeriesEpisodes(source, *row.seriesId, row.title, row.tmdbId ? row.tmdbId : row.imdbId);
            episodes = co_await std::move(fetching);
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            logLine(lcAddons(), QStringLiteral("On-demand episode index failed for %1 series %2: %3")
                                    .arg(source.name, seriesId, errorText(error)));
            // The failure is reported to the environment and the loop moves on, so one broken
            // series does not hold back the others of this source.
            env->recordSourceFailure(source, error);
            continue;
        }
        // A failed write is only logged, not recorded as a source failure: the source did answer,
        // it is the index that did not take the rows.
        try {
            QCoro::Task<void> writing = env->index()->writeEpisodeEntries(source.id, std::move(episodes));
            co_await std::move(writing);
        } catch (...) {
            logLine(lcAddons(), QStringLiteral("On-demand episode index write failed for %1 series %2: %3")
                                    .arg(source.name, seriesId, errorText(std::current_exception())));
        }
    }
}

// Runs indexEpisodesOfSource for the Xtream sources and returns when all of them are through.
// Sources of other kinds are passed over, and their episodes must already be in the index to be
// found.
QCoro::Task<void> indexEpisodesOnDemand(std::shared_ptr<const StreamDiscoveryEnvironment> env, SourceRecordList sources,
                                        std::optional<QString> tmdbId, std::optional<QString> imdbId,
                                        QStringList variants)
{
    // A QCoro task begins to run when it is created, so the sources are fetched side by side. The
    // loop below merely waits, and the whole takes about as long as the slowest source.
    std::vector<QCoro::Task<void>> running;
    for (const SourceRecord& source : std::as_const(sources)) {
        const std::shared_ptr<SourceModule> module = moduleForSourceRecord(env->modules(), source);
        if (module && module->moduleClass() == SourceModuleClass::xtream)
            running.push_back(indexEpisodesOfSource(env, source, tmdbId, imdbId, variants));
    }
    for (QCoro::Task<void>& task : running)
        co_await std::move(task);
}

// One search as searchIndex takes it. The first phase leaves the IMDb id and the aliases empty
// because they are still being fetched; the second phase fills them in.
struct IndexSearch {
    SourceRecordList sources;
    std::optional<QString> tmdbId;
    std::optional<QString> imdbId;
    QString title;
    QStringList aliases;
    // An episode; none for a film.
    std::optional<std::pair<int, int>> episode;
    // Used only when episodes are ranked by name; the film search passes an empty string to the
    // ranking.
    QString extra;
};

// Searches the index by ids first, then by name in the sources where no id matched, and hands all
// matches to groupMatches. An exception during the lookups is logged and gives an empty result,
// which callers cannot tell from finding nothing; after the first phase that can lead to a second
// search.
QCoro::Task<QList<SourceCandidateGroup>> searchIndex(std::shared_ptr<const StreamDiscoveryEnvironment> env,
                                                     IndexSearch search, RankingInputs inputs)
{
    // An environment may have no index store, and without sources there is nothing to search in.
    if (search.sources.isEmpty() || !env->index())
        co_return QList<SourceCandidateGroup>{};
    QStringList ids;
    for (const SourceRecord& r : std::as_const(search.sources))
        ids.append(r.id);
    const QStringList variants = titleVariants(search.title, search.aliases);
    // The shared pointer keeps the store alive across every co_await below; the reference is only
    // a shorter name for it.
    const std::shared_ptr<SourceSearchIndexStore> store = env->index();
    SourceSearchIndexStore& index = *store;
    QList<TitleMatch> matches;
    // A playlist carries no ids: the sources an id found nothing in are still searched by name.
    const auto unmatched = [&] {
        // With sources A, B and C and an id match in B, this gives A and C. It is worked out at
        // the time of the call, so it has to be called after the id lookups have filled the
        // matches.
        QStringList rest = ids;
        for (const TitleMatch& m : std::as_const(matches))
            rest.removeAll(m.entry.sourceId);
        return rest;
    };
    try {
        if (search.episode) {
            const auto [season, episode] = *search.episode;
            // Has to be finished before the lookups: episodes missing from the index are written
            // by it, and a query made earlier would not see them.
            QCoro::Task<void> indexing =
                indexEpisodesOnDemand(env, search.sources, search.tmdbId, search.imdbId, variants);
            co_await std::move(indexing);
            if (search.tmdbId) {
                QCoro::Task<QList<CatalogEntry>> byTmdb = index.findEpisodeByTmdb(*search.tmdbId, season, episode, ids);
                matches = exactMatches(co_await std::move(byTmdb), search.title);
            }
            // Tried only when the TMDB id matched in no source at all. If one source matched, the
            // others go straight to the search by name.
            if (matches.isEmpty() && search.imdbId) {
                QCoro::Task<QList<CatalogEntry>> byImdb = index.findEpisodeByImdb(*search.imdbId, season, episode, ids);
                matches = exactMatches(co_await std::move(byImdb), search.title);
            }
            if (const QStringList rest = unmatched(); !rest.isEmpty() && !variants.isEmpty()) {
                QCoro::Task<CatalogSearchResult<CatalogEntry>> byName =
                    index.searchEpisodesByTitle(variants, season, episode, rest);
                // Appended, not assigned, so exact matches from other sources are kept and stay in
                // front.
                matches += nameMatches((co_await std::move(byName)).rows, search.title, search.aliases, search.extra);
            }
        } else {
            // A film needs no indexing on demand. The same filter object serves both id lookups,
            // limited to film rows.
            SearchIndexFilter filter;
            filter.kind = MediaKind::movie;
            if (search.tmdbId) {
                filter.tmdbId = search.tmdbId;
                QCoro::Task<QList<CatalogEntry>> byTmdb = index.querySearchIndexEntries(32, ids, filter);
                matches = exactMatches(co_await std::move(byTmdb), search.title);
                // The filter is used again for the IMDb lookup, which must not still carry the
                // TMDB id that has just found nothing.
                filter.tmdbId.reset();
            }
            if (matches.isEmpty() && search.imdbId) {
                filter.imdbId = search.imdbId;
                QCoro::Task<QList<CatalogEntry>> byImdb = index.querySearchIndexEntries(32, ids, filter);
                matches = exactMatches(co_await std::move(byImdb), search.title);
            }
            if (const QStringList rest = unmatched(); !rest.isEmpty() && !variants.isEmpty()) {
                QCoro::Task<CatalogSearchResult<CatalogEntry>> byName =
                    index.searchIndexByTitle(128, MediaKind::movie, variants, rest);
                matches += nameMatches((co_await std::move(byName)).rows, search.title, search.aliases, QString());
            }
        }
    } catch (const std::exception& e) {
        logLine(lcAddons(), QStringLiteral("Index search failed: %1").arg(QString::fromUtf8(e.what())));
        co_return QList<SourceCandidateGroup>{};
    }
    // Runs outside the try block, so an exception while the following episodes are read is not
    // turned into an empty result but goes to the caller, and from there to the stream as an
    // error.
    QCoro::Task<QList<SourceCandidateGroup>> grouping = groupMatches(store, matches, search.sources, inputs);
    co_return co_await std::move(grouping);
}

// Asks one add-on and ranks its answer. The episode ask wins when it is set and the movie ask is
// then ignored; without it the movie ask is used. An empty answer and a failure both come back as
// no group, so one failing add-on does not spoil the answers of the others.
QCoro::Task<std::optional<SourceCandidateGroup>> askAddon(std::shared_ptr<const StreamDiscoveryEnvironment> env,
                                                          SourceRecord source, std::optional<AddonEpisodeAsk> episode,
                                                          AddonMovieAsk movie, RankingInputs inputs)
{
    QList<PlaybackCandidate> candidates;
    try {
        if (episode) {
            QCoro::Task<QList<PlaybackCandidate>> asking = env->addonEpisodeCandidates(source, *episode);
            candidates = co_await std::move(asking);
        } else {
            QCoro::Task<QList<PlaybackCandidate>> asking = env->addonMovieCandidates(source, movie);
            candidates = co_await std::move(asking);
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        logLine(lcAddons(),
                QStringLiteral("Source %1 %2 search failed: %3")
                    .arg(source.name, episode ? QStringLiteral("episode") : QStringLiteral("movie"), errorText(error)));
        env->recordSourceFailure(source, error);
        co_return std::nullopt;
    }
    if (candidates.isEmpty())
        co_return std::nullopt;
    for (PlaybackCandidate& c : candidates) {
        // Overwrites whatever the fetch put there, so that candidates carry the id and name of the
        // source record. This comes before the sort, which is given priorities built from the
        // source records.
        c.sourceId = source.id;
        c.sourceName = source.name;
    }
    sortByRanking(candidates, inputs);
    co_return SourceCandidateGroup{source.name, std::move(candidates)};
}

// Adds the answer of one add-on to the list shared by all of them. The list has no lock, so these
// tasks must all resume on the same thread. An add-on without candidates adds nothing, so the list
// can be shorter than the number of add-ons.
QCoro::Task<void> collectAddon(std::shared_ptr<const StreamDiscoveryEnvironment> env, SourceRecord source,
                               std::optional<AddonEpisodeAsk> episode, AddonMovieAsk movie, RankingInputs inputs,
                               std::shared_ptr<QList<SourceCandidateGroup>> groups)
{
    QCoro::Task<std::optional<SourceCandidateGroup>> asking =
        askAddon(std::move(env), std::move(source), std::move(episode), std::move(movie), std::move(inputs));
    std::optional<SourceCandidateGroup> group = co_await std::move(asking);
    if (group)
        groups->append(std::move(*group));
}

// Every add-on at once; groups in the order the add-ons answer.
QCoro::Task<QList<SourceCandidateGroup>> searchAddons(std::shared_ptr<const StreamDiscoveryEnvironment> env,
                                                      SourceRecordList addons, std::optional<AddonEpisodeAsk> episode,
                                                      AddonMovieAsk movie, RankingInputs inputs)
{
    // Owned jointly with the running tasks, each of which appends its group as soon as it has one.
    auto groups = std::make_shared<QList<SourceCandidateGroup>>();
    std::vector<QCoro::Task<void>> running;
    for (const SourceRecord& source : std::as_const(addons))
        running.push_back(collectAddon(env, source, episode, movie, inputs, groups));
    // Waiting in this order does not set the order of the groups. If A answers after three seconds
    // and B after one, the list is B, A, although A is awaited first.
    for (QCoro::Task<void>& task : running)
        co_await std::move(task);
    QList<SourceCandidateGroup> out = *groups;
    co_return out;
}

// Adds the title's other names to its rows, so that later searches by those names find them.
QCoro::Task<void> learnAliases(std::shared_ptr<const StreamDiscoveryEnvironment> env, QString tmdbId,
                               QStringList aliases, QStringList sourceIds)
{
    // Normalised names without empty ones or repeats, because different spellings of an alias can
    // normalise to the same text.
    QStringList names;
    for (const QString& alias : std::as_const(aliases)) {
        const QString n = normalizeTitle(alias);
        if (!n.isEmpty() && !names.contains(n))
            names.append(n);
    }
    if (names.isEmpty() || sourceIds.isEmpty() || !env->index())
        co_return;
    try {
        QList<SourceSearchIndexStore::AliasUpdate> updates;
        // Only film and series rows learn names; rows of single episodes are left as they are.
        for (const MediaKind kind : {MediaKind::movie, MediaKind::series}) {
            SearchIndexFilter filter;
            filter.kind = kind;
            filter.tmdbId = tmdbId;
            QCoro::Task<QList<CatalogEntry>> reading = env->index()->querySearchIndexEntries(1000, sourceIds, filter);
            const QList<CatalogEntry> rows = co_await std::move(reading);
            for (const CatalogEntry& row : rows) {
                // Starts from what the row already holds, so the update adds names and does not
                // drop earlier ones.
                SourceSearchIndexStore::AliasUpdate update{row.id, row.normalizedAliases, row.searchTextNormalized};
                for (const QString& name : std::as_const(names)) {
                    if (update.normalizedAliases.contains(name))
                        continue;
                    update.normalizedAliases.append(name);
                    // The text is checked separately from the alias list. A name that already
                    // occurs inside it is not added again, while any other goes to the end after a
                    // space: "la casa de papel" with "money heist" becomes "la casa de papel money
                    // heist".
                    if (!update.searchTextNormalized.contains(name))
                        update.searchTextNormalized += QLatin1Char(' ') + name;
                }
                // A row that already knew every name causes no write, so repeated discoveries of
                // one title do not keep rewriting its rows.
                if (update.normalizedAliases != row.normalizedAliases)
                    updates.append(std::move(update));
            }
        }
        QCoro::Task<void> writing = env->index()->updateIndexRowsBatch(std::move(updates));
        co_await std::move(writing);
    } catch (const std::exception&) {
        // Only a help for later searches.
    }
}

// Makes a task optional for its caller: its value on success, nothing on an exception. An empty
// onError swallows the failure silently, as is done for aliases. When T is itself an optional, the
// outer level says whether the task succeeded and the inner one whether there was a value.
template <typename T> QCoro::Task<std::optional<T>> orNone(QCoro::Task<T> task, std::function<void(QString)> onError)
{
    try {
        T value = co_await std::move(task);
        co_return value;
    } catch (...) {
        if (onError)
            onError(errorText(std::current_exception()));
    }
    co_return std::nullopt;
}

// What both kinds of discovery read before they search.
struct DiscoveryStart {
    // Set in demo mode and when there are no source records. The split and the ranking inputs are
    // then left at their defaults and must not be used for a search.
    bool stop = false;
    SourceRecordList records;
    SplitSources split;
    RankingInputs inputs;
    // Without it the TMDB lookups are skipped and no aliases are learned; the search by name still
    // works.
    std::optional<QString> tmdbId;
};

// The first step a listener gets: no groups, nothing answered, and all usable sources named as
// pending.
StreamDiscoveryResult startStep(const SplitSources& split)
{
    StreamDiscoveryResult step;
    step.sourcesAsked = split.usable();
    step.pendingSourceNames = split.pendingNames();
    return step;
}

// The part both discoveries share: check demo mode, read the source records, read the settings,
// then derive the split and the ranking inputs. The settings are read only when there are sources,
// so an app without any does less work. Failures are not caught here and end up in the discovery
// stream.
QCoro::Task<DiscoveryStart> beginDiscovery(std::shared_ptr<const StreamDiscoveryEnvironment> env, QString contentId,
                                           std::optional<std::pair<int, int>> episode)
{
    // Stays silent for films, which have no season or episode to put in the line.
    auto log = [episode](QString text) {
        if (episode)
            logStep(episode->first, episode->second, text);
    };
    DiscoveryStart start;
    if (env->demoMode()) {
        log(QStringLiteral("demo mode, yield []"));
        start.stop = true;
        co_return start;
    }
    log(QStringLiteral("awaiting _sourcesProvider"));
    QCoro::Task<SourceRecordList> reading = env->sources();
    start.records = co_await std::move(reading);
    log(QStringLiteral("sources=%1").arg(start.records.size()));
    if (start.records.isEmpty()) {
        start.stop = true;
        co_return start;
    }
    log(QStringLiteral("awaiting _sourceRuntimeContextProvider"));
    log(QStringLiteral("awaiting _appSettingsProvider"));
    QCoro::Task<LocalSettings> loading = env->settings();
    const LocalSettings settings = co_await std::move(loading);
    if (settings.adaptiveStreaming)
        log(QStringLiteral("awaiting _appSurfaceProvider"));
    // Both take all records. The split drops inactive ones itself, while the ranking inputs use
    // them all for the priorities.
    start.split = splitSources(*env, start.records);
    start.inputs = rankingInputs(*env, settings, start.records);
    start.tmdbId = numericIdAfterLastColon(contentId);
    co_return start;
}

// Wraps finished groups in a task so that both branches of the conditional expression in the
// second phase have the same type.
QCoro::Task<QList<SourceCandidateGroup>> readyGroups(QList<SourceCandidateGroup> groups) { co_return groups; }

void logImdbFailure(const QString& error) { logLine(lcAddons(), QStringLiteral("imdbId fetch failed: ") + error); }

// The phase-1 step, when the index found something.
StreamDiscoveryResult indexedStep(const SplitSources& split, const QList<SourceCandidateGroup>& groups)
{
    StreamDiscoveryResult step;
    step.groups = groups;
    step.sourcesAsked = split.usable();
    // Every indexed source counts as answered, even one without a match. With two indexed sources
    // and three add-ons the step reads five asked, two answered, three names pending and not
    // complete.
    step.sourcesAnswered = int(split.indexed.size());
    for (const SourceRecord& r : split.addons)
        step.pendingSourceNames.append(r.name);
    // Complete only when no add-on is left to ask. Both discoveries rely on this, since they
    // return after this step in that case without sending a last one.
    step.complete = split.addons.isEmpty();
    return step;
}

// Closes a discovery. All sources count as answered, including add-ons that failed or found
// nothing, and no name is left pending, so a listener is not kept waiting for a source that will
// not deliver.
StreamDiscoveryResult lastStep(const SplitSources& split, QList<SourceCandidateGroup> groups)
{
    StreamDiscoveryResult last;
    last.groups = std::move(groups);
    last.sourcesAsked = split.usable();
    last.sourcesAnswered = split.usable();
    last.complete = true;
    return last;
}

void startLearningAliases(const std::shared_ptr<const StreamDiscoveryEnvironment>& env, const DiscoveryStart& start,
                          const QStringList& aliases)
{
    // Started detached so that the discovery does not wait for these writes. It needs a TMDB id to
    // find the rows, names to add, at least one indexed source and a reporter to run under; if one
    // is missing, nothing is started.
    if (start.tmdbId && !aliases.isEmpty() && !start.split.indexed.isEmpty() && env->reporter())
        runDetached(*env->reporter(), QStringLiteral("learn_aliases"),
                    learnAliases(env, *start.tmdbId, aliases, start.split.indexedIds()));
}

} // namespace

// Delivers an episode's streams to the sink in steps: the bare source counts, then index matches
// if there are any, then index and add-on matches together. The first phase uses only title and
// TMDB id. The second asks the add-ons and, if the index gave nothing, searches it again with what
// was learned meanwhile. The last step sent is marked complete unless an exception ends the run.
QCoro::Task<void> discoverEpisodeStreams(std::shared_ptr<const StreamDiscoveryEnvironment> env,
                                         EpisodeStreamQuery query, DiscoverySink sink)
{
    const int s = query.season;
    const int e = query.episode;
    logLine(lcAddons(), QStringLiteral("epDiscovery: start %1 cid=%2").arg(sxe(s, e), query.contentId));
    QCoro::Task<DiscoveryStart> beginning = beginDiscovery(env, query.contentId, std::pair{s, e});
    const DiscoveryStart start = co_await std::move(beginning);
    const SplitSources& split = start.split;
    // Even with nothing to search, a complete step is sent, because awaitComplete would otherwise
    // wait until its time limit.
    if (start.stop || split.usable() == 0) {
        sink(StreamDiscoveryResult::emptyComplete());
        co_return;
    }
    // Sent before any search, so a listener knows the number and names of the sources while
    // nothing has been found yet.
    sink(startStep(split));

    logStep(s, e, QStringLiteral("phase1 .wait start"));
    // Goes without aliases and IMDb id on purpose: both come from requests that are only started
    // below, and the index need not wait for them.
    IndexSearch search{split.indexed, start.tmdbId, std::nullopt, query.title, {}, std::pair{s, e}, query.extra};
    QCoro::Task<QList<SourceCandidateGroup>> phase1 = searchIndex(env, search, start.inputs);
    // This and the series lookup overlap with the index search, since each task runs from its
    // creation. Failing costs only the aliases or the IMDb id and layout, not the discovery.
    QCoro::Task<std::optional<QStringList>> aliasing = orNone(env->aliases(query.contentId, QStringLiteral("tv")), {});
    // The season layout is requested only when there are add-ons, because nothing but the add-on
    // ask uses it.
    QCoro::Task<std::optional<SeriesLookup>> seriesFetch =
        orNone(env->seriesLookup(query.contentId, s, !split.addons.isEmpty()), logImdbFailure);
    // All three are awaited before the index step goes out, so slow aliases or a slow series
    // lookup delay that step even when the index has answered.
    const QList<SourceCandidateGroup> indexed = co_await std::move(phase1);
    const QStringList aliases = (co_await std::move(aliasing)).value_or(QStringList{});
    const SeriesLookup series = (co_await std::move(seriesFetch)).value_or(SeriesLookup{});
    const std::optional<QString> imdbId = series.imdbId;
    const QList<SeasonLayoutEntry> layout = series.layout;

    logStep(s, e,
            QStringLiteral("phase1 done indexed=%1 aliases=%2 imdbId=%3")
                .arg(indexed.size())
                .arg(aliases.size())
                .arg(imdbId.value_or(QStringLiteral("-"))));
    if (!indexed.isEmpty())
        sink(indexedStep(split, indexed));
    startLearningAliases(env, start, aliases);
    // indexedStep has already marked its step complete in this case. Going on would send the same
    // groups a second time.
    if (!indexed.isEmpty() && split.addons.isEmpty())
        co_return;

    logStep(s, e, QStringLiteral("phase2 .wait start stremio=%1").arg(split.addons.size()));
    const AddonEpisodeAsk ask{query.title, s, e, imdbId, layout, start.inputs.userAgent, kAddonTimeout};
    // Already running while the second index search is prepared, so the two overlap.
    QCoro::Task<QList<SourceCandidateGroup>> addonSearch =
        searchAddons(env, split.addons, ask, AddonMovieAsk{}, start.inputs);
    // Searching again is worthwhile only if the first search found nothing, there is now an alias
    // or an IMDb id it lacked, and there is an indexed source to look in. Otherwise the result
    // would be the same, and the groups of the first phase are reused.
    const bool again = indexed.isEmpty() && (!aliases.isEmpty() || imdbId) && !split.indexed.isEmpty();
    // Same title and TMDB id as before, plus the aliases and the IMDb id. Indexing on demand runs
    // again with them and may now recognise a series it missed.
    IndexSearch second{split.indexed, start.tmdbId, imdbId, query.title, aliases, std::pair{s, e}, query.extra};
    QCoro::Task<QList<SourceCandidateGroup>> aliasSearch =
        again ? searchIndex(env, second, start.inputs) : readyGroups(indexed);
    const QList<SourceCandidateGroup> fromAddons = co_await std::move(addonSearch);
    const QList<SourceCandidateGroup> fromIndex = co_await std::move(aliasSearch);
    logStep(s, e,
            QStringLiteral("phase2 done stremio=%1 aliasIndexed=%2").arg(fromAddons.size()).arg(fromIndex.size()));
    // Index groups come first, then add-on groups in the order of their answers. The groups of the
    // first phase are included again: each step holds the whole result so far and replaces the one
    // before, so a listener must not add steps together.
    const StreamDiscoveryResult last = lastStep(split, fromIndex + fromAddons);
    logStep(s, e, QStringLiteral("yield combined=%1").arg(last.groups.size()));
    sink(last);
}

// The film counterpart of discoverEpisodeStreams, with the same phases and the same sequence of
// steps. It differs in searching film rows, needing no season layout, and fetching the IMDb id on
// its own. A change to the order of steps or to the completion rule has to be made in both.
QCoro::Task<void> discoverMovieStreams(std::shared_ptr<const StreamDiscoveryEnvironment> env, MovieStreamQuery query,
                                       DiscoverySink sink)
{
    QCoro::Task<DiscoveryStart> beginning = beginDiscovery(env, query.contentId, std::nullopt);
    const DiscoveryStart start = co_await std::move(beginning);
    const SplitSources& split = start.split;
    if (start.stop || split.usable() == 0) {
        sink(StreamDiscoveryResult::emptyComplete());
        co_return;
    }
    sink(startStep(split));
    // A content id may start with "tv:" here as well. This only changes the media type used for
    // the aliases; the index is still searched for films.
    const bool series = query.contentId.startsWith(QStringLiteral("tv:"));
    IndexSearch search{split.indexed, start.tmdbId, std::nullopt, query.title, {}, std::nullopt, QString()};
    QCoro::Task<QList<SourceCandidateGroup>> phase1 = searchIndex(env, search, start.inputs);
    QCoro::Task<std::optional<QStringList>> aliasing =
        orNone(env->aliases(query.contentId, series ? QStringLiteral("tv") : QStringLiteral("movie")), {});
    // Two levels of optional: the outer one is empty when the fetch failed, the inner one when the
    // film has no IMDb id.
    QCoro::Task<std::optional<std::optional<QString>>> imdbFetch =
        orNone(env->movieImdbId(query.contentId), logImdbFailure);
    const QList<SourceCandidateGroup> indexed = co_await std::move(phase1);
    const QStringList aliases = (co_await std::move(aliasing)).value_or(QStringList{});
    // Folds both levels into one, since from here on a failed fetch and a film without an id are
    // treated alike.
    const std::optional<QString> imdbId = (co_await std::move(imdbFetch)).value_or(std::nullopt);
    if (!indexed.isEmpty())
        sink(indexedStep(split, indexed));
    startLearningAliases(env, start, aliases);
    if (!indexed.isEmpty() && split.addons.isEmpty())
        co_return;

    const AddonMovieAsk ask{query.title, imdbId, start.inputs.userAgent, kAddonTimeout};
    // The empty episode is what makes askAddon use the movie ask.
    QCoro::Task<QList<SourceCandidateGroup>> addonSearch =
        searchAddons(env, split.addons, std::nullopt, ask, start.inputs);
    // The same condition as for episodes: nothing found so far, something new to search with, and
    // a source to search.
    const bool again = indexed.isEmpty() && (!aliases.isEmpty() || imdbId) && !split.indexed.isEmpty();
    IndexSearch second{split.indexed, start.tmdbId, imdbId, query.title, aliases, std::nullopt, QString()};
    QCoro::Task<QList<SourceCandidateGroup>> aliasSearch =
        again ? searchIndex(env, second, start.inputs) : readyGroups(indexed);
    const QList<SourceCandidateGroup> fromAddons = co_await std::move(addonSearch);
    const QList<SourceCandidateGroup> fromIndex = co_await std::move(aliasSearch);
    // The add-on groups follow the index groups, and this step replaces the earlier ones.
    sink(lastStep(split, fromIndex + fromAddons));
}

namespace {

// Connects a discovery to a stream: each step becomes a value and any exception becomes a stream
// error. An error can therefore follow steps that were already delivered. The query is held by
// value, so the pointer taken from the variant stays valid while the discovery is suspended.
QCoro::Task<void> runIntoSink(std::shared_ptr<const StreamDiscoveryEnvironment> env,
                              std::variant<EpisodeStreamQuery, MovieStreamQuery> query,
                              StreamSink<StreamDiscoveryResult> sink)
{
    // Holds its own copy of the sink, so it does not depend on the parameter.
    DiscoverySink deliver = [sink](StreamDiscoveryResult step) { sink.add(std::move(step)); };
    try {
        if (const auto* episode = std::get_if<EpisodeStreamQuery>(&query)) {
            QCoro::Task<void> running = discoverEpisodeStreams(env, *episode, deliver);
            co_await std::move(running);
        } else {
            QCoro::Task<void> running = discoverMovieStreams(env, std::get<MovieStreamQuery>(query), deliver);
            co_await std::move(running);
        }
    } catch (...) {
        sink.addError(std::current_exception());
    }
}

Stream<StreamDiscoveryResult> discoveryStream(Ref& ref, std::variant<EpisodeStreamQuery, MovieStreamQuery> query)
{
    // Fetched once and captured, so the whole discovery works with one environment, and the shared
    // pointer keeps that alive until the coroutine ends.
    std::shared_ptr<const StreamDiscoveryEnvironment> env = ref.read(streamDiscoveryEnvironment);
    return Stream<StreamDiscoveryResult>([env, query](StreamSink<StreamDiscoveryResult> sink) {
        // runIntoSink catches everything; the detached start only keeps the frame alive.
        if (env->reporter())
            runDetached(*env->reporter(), QStringLiteral("stream_discovery"), runIntoSink(env, query, sink));
        // Hands back no cancel action: once started, a discovery runs to its end even if nobody
        // listens any more.
        return Stream<StreamDiscoveryResult>::Cancel();
    });
}

using CompleteAnswer = std::optional<StreamDiscoveryResult>;

// Answers `pending` with the first complete step, or the last one at a failure. Built outside
// the coroutine, whose lifetime check would take the listener's parameter for its own.
std::function<void(const AsyncValue<StreamDiscoveryResult>&)>
completeStepListener(std::shared_ptr<PendingAnswer<CompleteAnswer>> pending, std::shared_ptr<CompleteAnswer> last)
{
    return [pending, last](const AsyncValue<StreamDiscoveryResult>& value) {
        // Steps may still arrive after the answer was given, for example after the time limit;
        // they must neither change nor repeat it.
        if (pending->isDone())
            return;
        if (value.hasError()) {
            // The answer type is itself an optional. Building the outer one in place keeps it set
            // even when the last step is empty, so "finished without any step" stays distinct from
            // "no answer".
            pending->finish(std::optional<CompleteAnswer>(std::in_place, *last), nullptr);
            return;
        }
        // A value without data is ignored, so the latest step stays remembered until a newer one
        // arrives.
        if (const std::optional<StreamDiscoveryResult> step = value.dataValue()) {
            *last = *step;
            if (step->complete)
                pending->finish(std::optional<CompleteAnswer>(std::in_place, *last), nullptr);
        }
    };
}

// Waits for a discovery through the state container and ends at whichever comes first: a complete
// step, an error or the time limit. The latter two give the latest step seen so far, which may be
// incomplete, or nothing if none came.
template <typename Query>
QCoro::Task<std::optional<StreamDiscoveryResult>> awaitComplete(StateContainer* container, Query query, Millis limit)
{
    using Answer = CompleteAnswer;
    // Both are shared because the listener and the timer hold them as well as this frame.
    auto pending = std::make_shared<PendingAnswer<Answer>>();
    auto last = std::make_shared<Answer>();
    std::function<void(const AsyncValue<StreamDiscoveryResult>&)> onValue = completeStepListener(pending, last);
    Subscription subscription;
    if constexpr (std::is_same_v<Query, EpisodeStreamQuery>)
        subscription = container->listen(episodeStreamDiscovery(query), onValue, true);
    else
        subscription = container->listen(movieStreamDiscovery(query), onValue, true);
    // At the limit the wait ends with whatever is known. If a step with index groups came but the
    // add-ons are still out, that incomplete step is the answer; the discovery itself is not
    // stopped.
    TimerHandle timer = container->scheduler().singleShot(
        limit, [pending, last] { pending->finish(std::optional<Answer>(std::in_place, *last), nullptr); });
    QCoro::Task<Answer> waiting = pending->wait();
    Answer answer = co_await std::move(waiting);
    // Timer and subscription live in this frame until the answer is there. Ending both now keeps
    // the callbacks from acting on an answer that was already given.
    timer.cancel();
    subscription.close();
    co_return answer;
}

} // namespace

namespace {

QCoro::Task<SourceRecordList> readSources(StateContainer* container)
{
    QCoro::Task<SourceRecordList> reading = container->future(sourceListState);
    SourceRecordList records = co_await std::move(reading);
    co_return records;
}

QCoro::Task<LocalSettings> readSettings(StateContainer* container)
{
    QCoro::Task<LocalSettings> reading = container->future(settingsState);
    LocalSettings settings = co_await std::move(reading);
    co_return settings;
}

// Fetches the episodes of one series from its provider. A record whose module is missing or not an
// Xtream one gives an empty list, not an error. The shared module pointer is held through all the
// awaits because the fetch works on a reference to it.
QCoro::Task<QList<CatalogEntry>> xtreamEpisodes(StateContainer* container, SourceModulesByKind modules,
                                                SourceRecord source, qint64 seriesId, QString name,
                                                std::optional<QString> externalId)
{
    const auto module = std::dynamic_pointer_cast<XtreamSourceModule>(moduleForSourceRecord(modules, source));
    if (!module)
        co_return QList<CatalogEntry>{};
    QCoro::Task<SourceFetchOptions> reading = container->future(sourceFetchOptionsHolder);
    const SourceFetchOptions options = (co_await std::move(reading)).withSourceIdentity(source.id, source.name);
    // Has to come before the fetch, which takes its configuration values from the record returned
    // here and not from the one passed in.
    source = co_await readSourceSecrets(container, std::move(source));
    QCoro::Task<QList<CatalogEntry>> fetching = fetchXtreamSeriesEpisodes(
        *module, source.configValues, options, source.id, seriesId, std::move(name), std::move(externalId));
    QList<CatalogEntry> episodes = co_await std::move(fetching);
    co_return episodes;
}

QCoro::Task<QStringList> titleAliasesOf(StateContainer* container, QString contentId, QString mediaType)
{
    QCoro::Task<QStringList> reading =
        container->future(titleAliasesState(TitleAliasQuery{contentId, QStringLiteral("tmdb"), mediaType}));
    QStringList aliases = co_await std::move(reading);
    co_return aliases;
}

// Gets the IMDb id and, if asked for, the season's episodes in both their usual and absolute
// numbering. The series details come first because the layout step takes them as input. The IMDb
// id is read from the layout's result, so that step runs even when no layout is wanted.
QCoro::Task<SeriesLookup> seriesLookupOf(StateContainer* container, QString contentId, int season, bool withLayout)
{
    QCoro::Task<SeriesDetails> reading =
        container->future(seriesDetailsState(TitleDetailsKey{contentId, QStringLiteral("tv")}));
    const SeriesDetails series = co_await std::move(reading);
    QCoro::Task<SeasonLayout> laying = seasonLayoutStep(container, series, contentId, season, withLayout);
    const SeasonLayout layout = co_await std::move(laying);
    SeriesLookup lookup;
    lookup.imdbId = layout.imdbId;
    for (const AbsoluteEpisodeNumber& n : layout.episodes)
        lookup.layout.append(SeasonLayoutEntry{n.episodeNumber, n.absoluteNumber, n.airDate});
    co_return lookup;
}

// Asks the TMDB client directly, in the app language, and keeps only the IMDb id. The shared
// pointer holds the client until the request is done.
QCoro::Task<std::optional<QString>> movieImdbIdOf(StateContainer* container, QString contentId)
{
    const std::shared_ptr<TmdbClient> client = container->read(tmdbClientHolder);
    QCoro::Task<MovieDetails> reading =
        client->fetchMovieDetails(contentId, container->read(appLanguageState), QStringLiteral("movie"));
    const MovieDetails movie = co_await std::move(reading);
    co_return movie.imdbId;
}

// Reads the source's secrets first, then moves user agent and time limit from the ask into the
// request context. Exceptions pass through to askAddon, which logs them and carries on without
// this add-on.
QCoro::Task<QList<PlaybackCandidate>> addonEpisodeStreams(StateContainer* container, SourceRecord source,
                                                          AddonEpisodeAsk ask)
{
    source = co_await readSourceSecrets(container, std::move(source));
    SourceRequestContext context;
    context.userAgent = ask.userAgent;
    context.timeout = ask.timeout;
    QCoro::Task<QList<PlaybackCandidate>> asking = fetchAddonEpisodeCandidates(
        source.configValues, AddonEpisodeTarget{ask.title, ask.season, ask.episode, ask.imdbId, ask.layout}, context);
    co_return co_await std::move(asking);
}

// Same order as for episodes: secrets, context, request. The film needs only title and IMDb id,
// and the id may be missing.
QCoro::Task<QList<PlaybackCandidate>> addonMovieStreams(StateContainer* container, SourceRecord source,
                                                        AddonMovieAsk ask)
{
    source = co_await readSourceSecrets(container, std::move(source));
    SourceRequestContext context;
    context.userAgent = ask.userAgent;
    context.timeout = ask.timeout;
    QCoro::Task<QList<PlaybackCandidate>> asking =
        fetchAddonMovieCandidates(source.configValues, ask.title, ask.imdbId, context);
    co_return co_await std::move(asking);
}

} // namespace

namespace {

// The environment over the app's holders, with the values they had when it was built.
class AppStreamDiscoveryEnvironment final : public StreamDiscoveryEnvironment {
public:
    // Index, modules, demo mode, language and surface are fixed here. The source list and the
    // settings are not: sources() and settings() read them from the container at each call, so two
    // discoveries with one environment can see different ones.
    explicit AppStreamDiscoveryEnvironment(Ref& ref)
        : m_container(&ref.container())
        , m_index(ref.watch(sourceSearchIndexStoreSource))
        , m_modules(ref.watch(sourceModulesByKind))
        , m_reporter(&appServicesOf(ref).reporter)
        , m_demoMode(ref.watch(ostrel::demoModeFlag))
        , m_appLanguage(languageCode(ref.watch(appLanguageState)))
        , m_surface(currentSurface())
    {
    }

    QCoro::Task<SourceRecordList> sources() const override { return readSources(m_container); }
    QCoro::Task<LocalSettings> settings() const override { return readSettings(m_container); }
    const SourceModulesByKind& modules() const override { return m_modules; }
    std::shared_ptr<SourceSearchIndexStore> index() const override { return m_index; }
    QCoro::Task<QList<PlaybackCandidate>> addonEpisodeCandidates(SourceRecord source,
                                                                 AddonEpisodeAsk ask) const override
    {
        return addonEpisodeStreams(m_container, std::move(source), std::move(ask));
    }
    QCoro::Task<QList<PlaybackCandidate>> addonMovieCandidates(SourceRecord source, AddonMovieAsk ask) const override
    {
        return addonMovieStreams(m_container, std::move(source), std::move(ask));
    }
    QCoro::Task<QList<CatalogEntry>> xtreamSeriesEpisodes(SourceRecord source, qint64 seriesId, QString name,
                                                          std::optional<QString> tmdbOrImdbId) const override
    {
        // The modules are copied into the coroutine, so it does not depend on this object while it
        // is suspended.
        return xtreamEpisodes(m_container, m_modules, std::move(source), seriesId, std::move(name),
                              std::move(tmdbOrImdbId));
    }
    // The app keeps no record of discovery's source failures: they are logged where they happen.
    void recordSourceFailure(const SourceRecord&, std::exception_ptr) const override { }

    QCoro::Task<QStringList> aliases(QString contentId, QString mediaType) const override
    {
        return titleAliasesOf(m_container, std::move(contentId), std::move(mediaType));
    }
    QCoro::Task<SeriesLookup> seriesLookup(QString contentId, int season, bool withLayout) const override
    {
        return seriesLookupOf(m_container, std::move(contentId), season, withLayout);
    }
    QCoro::Task<std::optional<QString>> movieImdbId(QString contentId) const override
    {
        return movieImdbIdOf(m_container, std::move(contentId));
    }

    bool demoMode() const override { return m_demoMode; }
    QString appLanguage() const override { return m_appLanguage; }
    std::optional<AppSurface> surface() const override { return m_surface; }
    QStringList connectivity() const override { return {}; }
    AppErrorReporter* reporter() const override { return m_reporter; }

private:
    // Not owned, and neither is the reporter. Both must outlive this object, which a running
    // discovery can keep alive longer than its other holders do.
    StateContainer* m_container;
    std::shared_ptr<SourceSearchIndexStore> m_index;
    SourceModulesByKind m_modules;
    AppErrorReporter* m_reporter;
    bool m_demoMode;
    QString m_appLanguage;
    std::optional<AppSurface> m_surface;
};

} // namespace

// Handed out as a shared pointer to const, because several coroutines of one discovery hold it at
// once and none of them may change it.
std::shared_ptr<const StreamDiscoveryEnvironment> buildStreamDiscoveryEnvironment(Ref& ref)
{
    return std::make_shared<AppStreamDiscoveryEnvironment>(ref);
}

Stream<StreamDiscoveryResult> episodeDiscoveryStream(Ref& ref, const EpisodeStreamQuery& query)
{
    return discoveryStream(ref, query);
}

Stream<StreamDiscoveryResult> movieDiscoveryStream(Ref& ref, const MovieStreamQuery& query)
{
    return discoveryStream(ref, query);
}

// The result needs two checks: it is empty when no step came at all, and a step that is there can
// still have complete unset if the limit or an error ended the wait.
QCoro::Task<std::optional<StreamDiscoveryResult>> awaitCompleteDiscovery(StateContainer* container,
                                                                         EpisodeStreamQuery query, Millis limit)
{
    QCoro::Task<std::optional<StreamDiscoveryResult>> waiting = awaitComplete(container, std::move(query), limit);
    co_return co_await std::move(waiting);
}

// The film version, with the same meaning of the result; the query type selects which discovery
// awaitComplete listens to.
QCoro::Task<std::optional<StreamDiscoveryResult>> awaitCompleteDiscovery(StateContainer* container,
                                                                         MovieStreamQuery query, Millis limit)
{
    QCoro::Task<std::optional<StreamDiscoveryResult>> waiting = awaitComplete(container, std::move(query), limit);
    co_return co_await std::move(waiting);
}

} // namespace ostrel
