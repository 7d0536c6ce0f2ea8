// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "search/catalog_search.h"

#include "search/search_log.h"
#include "storage/source_search_index_store.h"
#include "titles/title_analysis.h"
#include "titles/tmdb_client.h"

#include <QHash>

#include <algorithm>

namespace ostrel {

namespace {

// Words of release names that never stand for a title on their own.
const QSet<QString>& releaseTagWords()
{
    // Built on the first call and then shared. The lookup compares exactly, so a word must be
    // spelled here as it appears in the normalised query.
    static const QSet<QString> words{
        "480p",    "576p",   "720p",    "1080p",  "1440p",  "2160p",      "4k",         "8k",          "sd",
        "fhd",     "uhd",    "hq",      "10bit",  "hdr",    "hdr10",      "hdr10plus",  "dolbyvision", "60fps",
        "imax",    "x264",   "x265",    "x266",   "h264",   "h265",       "h266",       "hevc",        "av1",
        "vp9",     "atmos",  "bluray",  "brrip",  "bdrip",  "webrip",     "webdl",      "hdrip",       "dvdrip",
        "dvdscr",  "hdtv",   "hdcam",   "hdts",   "camrip", "remux",      "remastered", "extended",    "unrated",
        "uncut",   "sample", "trailer", "teaser", "recap",  "vf",         "vff",        "vfq",         "vfi",
        "vo",      "vost",   "vosta",   "vosten", "vostfr", "truefrench", "multi",      "lektor",      "napisy",
        "dubbing", "dubbed", "subbed"};
    return words;
}

// Anything that is not a series counts as "movie". The same two strings start the group keys and
// fill mediaType, so both sides must keep using them for groups and items to meet.
QString kindOfEntry(const CatalogEntry& entry)
{
    return entry.mediaKind == MediaKind::series ? QStringLiteral("tv") : QStringLiteral("movie");
}

// Without the test for "0", entries with that placeholder would all share one TMDB key and be
// grouped as a single title.
bool hasTmdbId(const std::optional<QString>& id) { return id && !id->isEmpty() && *id != u"0"; }

QString yearText(std::optional<int> year) { return year ? QString::number(*year) : QString(); }

// A year that is not a plain number counts as unknown, so it neither raises nor lowers the score.
std::optional<int> yearOfItem(const CatalogItem& item)
{
    if (!item.year)
        return std::nullopt;
    bool ok = false;
    const int year = item.year->toInt(&ok);
    return ok ? std::optional<int>(year) : std::nullopt;
}

// Takes out of the groups the one of the item: by TMDB id, else by title and year, else by
// title with no year.
std::optional<LocalSearchGroup> takeGroupOf(QHash<QString, LocalSearchGroup>& groups, const CatalogItem& item)
{
    // Rebuilds the key that titleMatchKey gives an entry: "movie:603" becomes "movie:tmdb:603".
    // Taking the group out, not just reading it, keeps a second item from claiming it and tells
    // mergeSearchResults that it is used.
    const QString tmdbKey = item.mediaType + QStringLiteral(":tmdb:") + item.id.section(QLatin1Char(':'), 1);
    if (auto found = groups.find(tmdbKey); found != groups.end())
        return groups.take(tmdbKey);
    // The trailing colon belongs to the key: "movie:title:dune:" is the group without a year,
    // "movie:title:dune:2021" the one with it. A group that names a different year is not joined.
    const QString titleKey = item.mediaType + QStringLiteral(":title:") + normalizeTitle(item.title) + QLatin1Char(':');
    const QString withYear = titleKey + item.year.value_or(QString());
    if (groups.contains(withYear))
        return groups.take(withYear);
    if (groups.contains(titleKey))
        return groups.take(titleKey);
    return std::nullopt;
}

// With no group the defaults stay: a count of zero, no languages and no entry to play.
SearchResultItem resultOf(CatalogItem item, const std::optional<LocalSearchGroup>& group,
                          const QString& preferredLanguage)
{
    SearchResultItem result;
    result.item = std::move(item);
    if (group) {
        result.localCount = int(group->entries.size());
        result.languages = group->languages;
        result.multiLanguage = group->multiLanguage;
        result.bestEntry = pickPreferredVariant(group->entries, preferredLanguage);
    }
    return result;
}

struct Scored {
    SearchResultItem result;
    double score = 0;
};

// The series search starts only once the films have arrived, and the limit is passed for each kind
// separately. Films come first in the joined list, which later sets the order of the groups. The
// arguments are taken by value because the coroutine outlives the call that started it.
QCoro::Task<QList<CatalogEntry>> searchIndexBothKinds(std::shared_ptr<SourceSearchIndexStore> index, QStringList texts,
                                                      QStringList sourceIds)
{
    QCoro::Task<CatalogSearchResult<CatalogEntry>> films =
        index->searchIndexByTitle(kLocalSearchLimit, MediaKind::movie, texts, sourceIds);
    CatalogSearchResult<CatalogEntry> found = co_await std::move(films);
    QCoro::Task<CatalogSearchResult<CatalogEntry>> series =
        index->searchIndexByTitle(kLocalSearchLimit, MediaKind::series, texts, sourceIds);
    const CatalogSearchResult<CatalogEntry> more = co_await std::move(series);
    found.rows.append(more.rows);
    co_return found.rows;
}

QCoro::Task<QList<CatalogItem>> tmdbSide(std::shared_ptr<TmdbClient> tmdb, OstrelLocale locale, QString text)
{
    if (!tmdb)
        co_return {};
    // An error inside the task is thrown again at co_await, so the await has to be inside the try
    // block.
    try {
        QCoro::Task<QList<CatalogItem>> searching = tmdb->searchTitles(locale, text);
        co_return co_await std::move(searching);
    } catch (const std::exception& error) {
        logLine(lcSearch(),
                QStringLiteral("title search failed, local results only: ") + QString::fromUtf8(error.what()));
    }
    co_return {};
}

} // namespace

NormalizedSearchQuery normalizeSearchQuery(const QString& trimmed)
{
    return {normalizeTitle(trimmed), extractReleaseYear(trimmed)};
}

// An entry with a TMDB id and one without get different keys even for the same title, so they stay
// two groups.
QString titleMatchKey(const CatalogEntry& entry)
{
    if (hasTmdbId(entry.tmdbId))
        return kindOfEntry(entry) + QStringLiteral(":tmdb:") + *entry.tmdbId;
    return kindOfEntry(entry) + QStringLiteral(":title:") + entry.normalizedTitle + QLatin1Char(':') +
           yearText(entry.releaseYear);
}

// List order decides within each pass: an early multi-language entry wins over a later one in the
// preferred language. With no preferred language, only multi-language entries pass the first loop.
// An empty list gives a default entry.
CatalogEntry pickPreferredVariant(const QList<CatalogEntry>& entries, const QString& preferredLanguage)
{
    for (const CatalogEntry& entry : entries)
        if (entry.languageMulti || (!preferredLanguage.isEmpty() && entry.languageCodes.contains(preferredLanguage)))
            return entry;
    for (const CatalogEntry& entry : entries)
        if (entry.languageSignal == PlaybackLanguageSignal::explicit_)
            return entry;
    return entries.isEmpty() ? CatalogEntry{} : entries.first();
}

CatalogItem catalogItemFromLocalEntry(const CatalogEntry& entry)
{
    CatalogItem item;
    item.mediaType = kindOfEntry(entry);
    if (hasTmdbId(entry.tmdbId)) {
        item.id = item.mediaType + QLatin1Char(':') + *entry.tmdbId;
        item.source = QStringLiteral("tmdb");
    } else {
        item.id = QStringLiteral("local:") + entry.id;
        item.source = QStringLiteral("local");
    }
    item.title = entry.mediaKind == MediaKind::series && entry.seriesTitle ? *entry.seriesTitle : entry.title;
    item.posterUrl = entry.posterUrl;
    if (entry.releaseYear)
        item.year = QString::number(*entry.releaseYear);
    return item;
}

bool isImdbId(const CatalogItem& item) { return item.id.size() > 2 && item.id.startsWith(u"tt"); }

// "the dark knight" gives "the dark", "dark knight", "dark" and "knight"; "the" is too short to
// stand alone. "dune extended" gives only "dune", since the other word is a release tag and the
// repeat is dropped.
QStringList searchQueryVariants(const NormalizedSearchQuery& query)
{
    const QStringList tokens = query.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (tokens.size() < 2)
        return {};
    QStringList variants;
    // A form of one word alone is held to the rule of single words.
    const auto wordWorthAlone = [](const QString& word) {
        return word.size() >= 4 && !releaseTagWords().contains(word);
    };
    const auto add = [&](const QString& text) {
        if (text.isEmpty() || text == query.text || variants.contains(text))
            return;
        if (!text.contains(QLatin1Char(' ')) && !wordWorthAlone(text))
            return;
        variants.append(text);
    };
    add(tokens.mid(0, tokens.size() - 1).join(QLatin1Char(' ')));
    add(tokens.mid(1).join(QLatin1Char(' ')));
    for (const QString& token : tokens)
        add(token);
    return variants;
}

QList<LocalSearchGroup> groupLocalHits(const QList<CatalogEntry>& hits)
{
    QList<LocalSearchGroup> groups;
    // Maps a key to its index in the list, not to a pointer, because appending may move the groups
    // in memory.
    QHash<QString, qsizetype> at;
    for (const CatalogEntry& hit : hits) {
        const QString key = titleMatchKey(hit);
        auto found = at.constFind(key);
        if (found == at.constEnd()) {
            // The index is stored before the append, while the size is still the position the new
            // group will take.
            found = at.insert(key, groups.size());
            groups.append(LocalSearchGroup{key, {}, {}, false});
        }
        LocalSearchGroup& group = groups[*found];
        group.entries.append(hit);
        // Leaving out empty codes also means that an empty preferred language matches no group in
        // searchResultScore.
        for (const QString& code : hit.languageCodes)
            if (!code.isEmpty())
                group.languages.insert(code);
        group.multiLanguage = group.multiLanguage || hit.languageMulti;
    }
    return groups;
}

// The bonuses can outweigh the title match: a title that starts with the query and has a local
// copy gets 85 + 18 = 103, ahead of an exact match without one at 100.
double searchResultScore(const SearchResultItem& result, const QString& normalizedTitle,
                         const NormalizedSearchQuery& query, const QString& preferredLanguage, int position,
                         std::optional<int> year)
{
    const QString& t = normalizedTitle;
    const QString& q = query.text;
    double score = 50;
    if (t == q) {
        score = 100;
    } else if (t.startsWith(q + QLatin1Char(' '))) {
        // The added space asks for a whole word: "dune" matches "dune part two" here, but "dunes"
        // only reaches the next branch.
        score = 85;
    } else if (t.contains(q)) {
        score = 75;
    } else {
        // The query words may stand in any order but must be whole: "knight dark" gives "the dark
        // knight" 65. One word missing leaves 50.
        const QStringList titleWords = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QStringList queryWords = q.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (std::all_of(queryWords.begin(), queryWords.end(),
                        [&](const QString& word) { return titleWords.contains(word); }))
            score = 65;
    }
    if (result.localCount > 0)
        score += 18;
    // Counts only when both years are known; a right year then ends 20 points above a wrong one.
    if (query.year && year)
        score += *query.year == *year ? 12 : -8;
    if (result.multiLanguage || result.languages.contains(preferredLanguage))
        score += 6;
    // Keeps the incoming order among otherwise equal results: the twentieth item, at position 19,
    // loses only 0.19.
    return score - 0.01 * position;
}

SearchResultLists mergeSearchResults(const QList<LocalSearchGroup>& groups, const NormalizedSearchQuery& query,
                                     const QString& preferredLanguage, const QList<CatalogItem>& tmdbItems)
{
    // This copy is emptied as items claim their groups, while the list passed in keeps the order
    // for the second loop.
    QHash<QString, LocalSearchGroup> byKey;
    for (const LocalSearchGroup& group : groups)
        byKey.insert(group.key, group);
    QList<Scored> scored;
    for (qsizetype i = 0; i < tmdbItems.size(); ++i) {
        const CatalogItem& item = tmdbItems[i];
        SearchResultItem result = resultOf(item, takeGroupOf(byKey, item), preferredLanguage);
        // Scored before the result is moved into the list, as it must not be read afterwards.
        const double score =
            searchResultScore(result, normalizeTitle(item.title), query, preferredLanguage, int(i), yearOfItem(item));
        scored.append({std::move(result), score});
    }
    // The remaining local groups all share the position just after the last metadata title.
    const int position = int(tmdbItems.size());
    for (const LocalSearchGroup& group : groups) {
        if (!byKey.contains(group.key))
            continue;
        const CatalogEntry best = pickPreferredVariant(group.entries, preferredLanguage);
        SearchResultItem result = resultOf(catalogItemFromLocalEntry(best), group, preferredLanguage);
        // The first entry that has a year supplies it, which need not be the entry chosen to play.
        std::optional<int> year;
        for (const CatalogEntry& entry : group.entries)
            if (entry.releaseYear) {
                year = entry.releaseYear;
                break;
            }
        const double score = searchResultScore(result, best.normalizedTitle, query, preferredLanguage, position, year);
        scored.append({std::move(result), score});
    }
    // Local groups share one position and can tie exactly; the stable sort then keeps them in hit
    // order.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
    SearchResultLists lists;
    for (Scored& entry : scored) {
        // Filling the lists after sorting makes the limit drop the lowest scores. Any media type
        // other than "tv" goes to the films.
        QList<SearchResultItem>& list = entry.result.item.mediaType == u"tv" ? lists.series : lists.movies;
        if (list.size() < kMaxSearchResultsPerKind)
            list.append(std::move(entry.result));
    }
    return lists;
}

// Either pointer may be null: that side of the search then gives nothing.
CatalogSearchUseCase::CatalogSearchUseCase(std::shared_ptr<TmdbClient> tmdb,
                                           std::shared_ptr<SourceSearchIndexStore> index)
    : m_tmdb(std::move(tmdb))
    , m_index(std::move(index))
{
}

namespace {

QCoro::Task<QList<LocalSearchGroup>> localGroups(std::shared_ptr<SourceSearchIndexStore> index, QStringList sourceIds,
                                                 NormalizedSearchQuery query)
{
    if (sourceIds.isEmpty() || query.text.isEmpty() || !index)
        co_return {};
    try {
        QCoro::Task<QList<CatalogEntry>> exact = searchIndexBothKinds(index, {query.text}, sourceIds);
        QList<CatalogEntry> hits = co_await std::move(exact);
        // The shorter forms are tried only when the full text found nothing in either kind, so
        // loose hits do not mix with exact ones.
        if (hits.isEmpty()) {
            const QStringList variants = searchQueryVariants(query);
            if (!variants.isEmpty()) {
                QCoro::Task<QList<CatalogEntry>> looser = searchIndexBothKinds(index, variants, sourceIds);
                hits = co_await std::move(looser);
            }
        }
        co_return groupLocalHits(hits);
    } catch (const std::exception& error) {
        logLine(lcSearch(), QStringLiteral("local title search failed: ") + QString::fromUtf8(error.what()));
    }
    co_return {};
}

QCoro::Task<SearchResultLists> searchBoth(std::shared_ptr<TmdbClient> tmdb,
                                          std::shared_ptr<SourceSearchIndexStore> index, CatalogSearchQuery query)
{
    const QString trimmed = query.query.trimmed();
    if (trimmed.isEmpty())
        co_return SearchResultLists{};
    const NormalizedSearchQuery normalized = normalizeSearchQuery(trimmed);
    // Both start now and run together.
    QCoro::Task<QList<CatalogItem>> titles = tmdbSide(tmdb, query.locale, trimmed);
    // A QCoro task starts running when it is called, so awaiting the titles first does not hold
    // back the local search. Each side turns its own standard exceptions into an empty list, so
    // one failing does not lose the other's results.
    QCoro::Task<QList<LocalSearchGroup>> local = localGroups(index, query.sourceIds, normalized);
    const QList<CatalogItem> items = co_await std::move(titles);
    const QList<LocalSearchGroup> groups = co_await std::move(local);
    co_return mergeSearchResults(groups, normalized, query.preferredLanguage, items);
}

} // namespace

// Not a coroutine itself: the free function receives copies of the shared pointers, so a running
// search does not depend on this object staying alive.
QCoro::Task<SearchResultLists> CatalogSearchUseCase::searchCatalog(CatalogSearchQuery query) const
{
    return searchBoth(m_tmdb, m_index, std::move(query));
}

// Takes the query already normalised and, unlike searchCatalog, does not trim or normalise it.
// Empty text or no sources gives no groups.
QCoro::Task<QList<LocalSearchGroup>> CatalogSearchUseCase::localSearchGroups(QStringList sourceIds,
                                                                             NormalizedSearchQuery query) const
{
    return localGroups(m_index, std::move(sourceIds), std::move(query));
}

} // namespace ostrel
