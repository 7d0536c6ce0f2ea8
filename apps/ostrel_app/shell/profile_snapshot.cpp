// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/profile_snapshot.h"

#include "core/app_error_reporter.h"
#include "sync/sync_time.h"

#include <QJsonArray>
#include <QSet>

#include <cmath>
#include <functional>

namespace ostrel {

namespace {

// Keeps absent apart from empty: a missing key, a null or a number gives nullopt, while "" comes
// back as a present, empty text.
std::optional<QString> optionalText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// The fallback replaces only a missing or non-text value. An empty text from the server is kept,
// so a "provider" of "" stays empty and does not become "tmdb".
QString textOr(const QJsonObject& object, const char* key, const QString& fallback)
{
    return optionalText(object, key).value_or(fallback);
}

// Treats an empty text like an absent one, so that parseRemoteProgress can fall back to the
// record's key for a blank title or provider.
std::optional<QString> nonEmptyText(const QJsonObject& object, const char* key)
{
    std::optional<QString> text = optionalText(object, key);
    return text && !text->isEmpty() ? text : std::nullopt;
}

std::optional<int> optionalInt(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return int(value.toDouble());
}

std::optional<double> optionalNumber(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() && std::isfinite(value.toDouble()) ? std::optional<double>(value.toDouble()) : std::nullopt;
}

// The range is checked before the conversion: at the limit, 1e9 seconds make 1e15 microseconds,
// which fits a qint64, so llround cannot overflow. A value outside the range counts as absent and
// is not clamped. For example, 12.5 gives 12500000.
std::optional<Micros> optionalSeconds(const QJsonObject& object, const char* key)
{
    const std::optional<double> seconds = optionalNumber(object, key);
    if (!seconds || *seconds < 0 || *seconds > 1e9)
        return std::nullopt;
    return Micros(qint64(std::llround(*seconds * 1e6)));
}

std::optional<Micros> optionalTime(const QJsonObject& object, const char* key)
{
    const std::optional<QString> text = optionalText(object, key);
    return text ? parseSyncTime(*text) : std::nullopt;
}

// A year as text, whether the server wrote it as a number or a text.
std::optional<QString> yearText(const QJsonObject& object)
{
    const QJsonValue value = object.value(QStringLiteral("year"));
    if (value.isString())
        return value.toString();
    // Going through qint64 drops any fraction, so 1999.0 and 1999.5 both give "1999".
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return QString::number(qint64(value.toDouble()));
    return std::nullopt;
}

// A cursor that is missing, null or not a text reads as an empty string, which the callers take as
// the end of the list.
QString nextCursor(const QJsonObject& list) { return list.value(QStringLiteral("next_cursor")).toString(); }

// Reads one item of a page, at once.
template <typename T> using ItemReader = T (*)(const QJsonObject&);

// Entries that are not objects are skipped, and a missing "items" gives an empty list. The result
// can be shorter than the page, so completeness is judged by the cursor and not by the count.
template <typename T> QList<T> readItems(const QJsonObject& list, ItemReader<T> reader)
{
    QList<T> items;
    for (const QJsonValue& item : list.value(QStringLiteral("items")).toArray()) {
        if (item.isObject())
            items.append(reader(item.toObject()));
    }
    return items;
}

// The client and the path are taken by value because they must live in the coroutine's frame
// across each co_await; a reference could outlive what the caller passed.
template <typename T>
QCoro::Task<RemoteList<T>> fetchAllPages(std::shared_ptr<ApiClient> client, QString path, ItemReader<T> reader)
{
    RemoteList<T> list;
    // RemoteList starts out as complete, so this is turned off first. Only an empty cursor turns
    // it on again, which leaves the list incomplete after the page cap or a repeated cursor.
    list.complete = false;
    // Remembers every cursor followed, not just the last, so longer loops end too: with answers
    // naming A, B, then A again, the third answer stops the loop.
    QSet<QString> used;
    std::optional<QString> cursor;
    for (int page = 0; page < kProfileListMaxPages; ++page) {
        std::optional<ApiQuery> query = ApiQuery{{QStringLiteral("limit"), QString::number(kProfileListPageSize)}};
        if (cursor)
            query->append({QStringLiteral("cursor"), *cursor});
        QCoro::Task<QJsonObject> fetching = client->getJson(path, true, query);
        // An exception from the request leaves the coroutine here and the pages gathered so far
        // are dropped; the caller gets no partial list.
        const QJsonObject answer = co_await std::move(fetching);
        // Appended before the cursor is looked at, since the last page has items but no cursor.
        // The page that repeats a cursor is therefore kept as well.
        list.items.append(readItems(answer, reader));
        const QString next = nextCursor(answer);
        if (next.isEmpty()) {
            list.complete = true;
            break;
        }
        if (used.contains(next))
            break;
        used.insert(next);
        cursor = next;
    }
    co_return list;
}

} // namespace

// Nothing in the item is read as a title, so the snapshot shows the content id in its place. The
// snapshot's media type is narrowed to "tv" or "movie" while the record keeps the server's text:
// "episode" stays in the record but gives "movie" in the snapshot.
FavoriteRecord parseRemoteFavorite(const QJsonObject& item)
{
    FavoriteRecord record;
    record.remoteId = optionalText(item, "id");
    record.provider = textOr(item, "provider", QStringLiteral("tmdb"));
    record.mediaType = textOr(item, "media_type", QStringLiteral("movie"));
    record.contentId = textOr(item, "content_id", QString());
    record.createdAt = optionalTime(item, "created_at");
    record.updatedAt = optionalTime(item, "updated_at").value_or(kSyncEpoch);
    record.syncState = SyncState::synced;
    record.snapshot.title = record.contentId;
    record.snapshot.provider = record.provider;
    record.snapshot.mediaType = record.mediaType == u"tv" ? QStringLiteral("tv") : QStringLiteral("movie");
    return record;
}

// No field is required: each one that is missing or of the wrong type gets a fallback or stays
// empty, so one odd item does not fail the whole page.
WatchProgressRecord parseRemoteProgress(const QJsonObject& item)
{
    WatchProgressRecord record;
    record.remoteId = optionalText(item, "id");
    record.key.provider = textOr(item, "provider", QStringLiteral("tmdb"));
    record.key.mediaType = textOr(item, "media_type", QStringLiteral("movie"));
    record.key.contentId = textOr(item, "content_id", QString());
    record.key.seasonNumber = optionalInt(item, "season_number");
    record.key.episodeNumber = optionalInt(item, "episode_number");
    // Without a usable position the record starts at zero, but an unusable duration stays absent,
    // so an unknown length is not taken for a length of zero.
    record.position = optionalSeconds(item, "position_seconds").value_or(Micros(0));
    record.duration = optionalSeconds(item, "duration_seconds");
    // Only the JSON value true counts; 1 and "true" compare unequal and give false.
    record.completed = item.value(QStringLiteral("completed")) == QJsonValue(true);
    record.completedAt = optionalTime(item, "completed_at");
    record.updatedAt = optionalTime(item, "updated_at").value_or(kSyncEpoch);
    record.generation = qint64(optionalNumber(item, "generation").value_or(0));
    record.lastSourceId = optionalText(item, "last_source_id");
    record.lastSourceName = optionalText(item, "last_source_name");
    record.lastCandidateId = optionalText(item, "last_candidate_id");
    record.syncState = SyncState::synced;

    // A missing "content" becomes an empty object, so the fallbacks below cover it without a
    // branch of their own.
    const QJsonObject content = item.value(QStringLiteral("content")).toObject();
    record.snapshot.title = nonEmptyText(content, "title").value_or(record.key.contentId);
    record.snapshot.provider = nonEmptyText(content, "provider").value_or(record.key.provider);
    // Still needed after the fallback above, because textOr lets an empty provider into the key.
    // The key itself stays empty; only the snapshot gets "tmdb".
    if (record.snapshot.provider.isEmpty())
        record.snapshot.provider = QStringLiteral("tmdb");
    // The content's own media type wins. Otherwise an "episode" key is shown as "tv", and other
    // key types are passed on as they are.
    if (const std::optional<QString> mediaType = nonEmptyText(content, "media_type"))
        record.snapshot.mediaType = *mediaType;
    else
        record.snapshot.mediaType = record.key.mediaType == u"episode" ? QStringLiteral("tv") : record.key.mediaType;
    record.snapshot.overview = optionalText(content, "overview");
    record.snapshot.posterUrl = optionalText(content, "poster");
    record.snapshot.backdropUrl = optionalText(content, "backdrop");
    record.snapshot.rating = optionalNumber(content, "rating");
    record.snapshot.year = yearText(content);
    return record;
}

ProfileSnapshot parseProfileSnapshot(const QJsonObject& answer, Micros receivedAt)
{
    ProfileSnapshot snapshot;
    snapshot.receivedAt = receivedAt;
    snapshot.profile = parseProfileJson(answer.value(QStringLiteral("profile")).toObject());
    // Preferences stay unset unless the answer holds a settings object, which keeps "none sent"
    // apart from a patch with nothing in it.
    const QJsonValue settings = answer.value(QStringLiteral("settings"));
    if (settings.isObject())
        snapshot.preferences = parsePreferencesJson(settings.toObject());
    const QJsonObject favorites = answer.value(QStringLiteral("favorites")).toObject();
    const QJsonObject progress = answer.value(QStringLiteral("progress")).toObject();
    snapshot.favorites = readItems(favorites, &parseRemoteFavorite);
    snapshot.progress = readItems(progress, &parseRemoteProgress);
    snapshot.favoritesComplete = nextCursor(favorites).isEmpty();
    snapshot.progressComplete = nextCursor(progress).isEmpty();
    const LiveGroupPreferences groups =
        parseLiveGroupPreferences(answer.value(QStringLiteral("live_group_preferences")).toArray());
    snapshot.liveGroupVisibility = groups.visibilityBySource;
    snapshot.liveGroupOrder = groups.orderBySource;
    return snapshot;
}

// Not a coroutine itself: it returns the task of fetchAllPages, so a failed page is thrown where
// the caller awaits that task.
QCoro::Task<RemoteList<FavoriteRecord>> fetchRemoteFavorites(std::shared_ptr<ApiClient> client)
{
    return fetchAllPages<FavoriteRecord>(std::move(client), QStringLiteral("/v1/profile/favorites"),
                                         &parseRemoteFavorite);
}

QCoro::Task<RemoteList<WatchProgressRecord>> fetchRemoteProgress(std::shared_ptr<ApiClient> client)
{
    return fetchAllPages<WatchProgressRecord>(std::move(client), QStringLiteral("/v1/profile/progress"),
                                              &parseRemoteProgress);
}

// The answer must be the one the snapshot was parsed from, because its cursors decide which lists
// are fetched again. The two lists are fetched one after the other, and a failure of the first
// does not stop the second.
QCoro::Task<ProfileSnapshot> completeProfileSnapshot(std::shared_ptr<ApiClient> client, ProfileSnapshot snapshot,
                                                     QJsonObject answer)
{
    // The fetch starts over from the first page and its result replaces the parsed items;
    // appending it would double the first page.
    if (!nextCursor(answer.value(QStringLiteral("favorites")).toObject()).isEmpty()) {
        try {
            QCoro::Task<RemoteList<FavoriteRecord>> fetching = fetchRemoteFavorites(client);
            RemoteList<FavoriteRecord> list = co_await std::move(fetching);
            snapshot.favorites = std::move(list.items);
            // Can be false without any exception, after the page cap or a repeated cursor;
            // listError is then not set here.
            snapshot.favoritesComplete = list.complete;
        } catch (...) {
            // The first page from the answer stays in the snapshot, and this flag is what marks it
            // as partial.
            snapshot.favoritesComplete = false;
            snapshot.listError = errorText(std::current_exception());
        }
    }
    if (!nextCursor(answer.value(QStringLiteral("progress")).toObject()).isEmpty()) {
        try {
            QCoro::Task<RemoteList<WatchProgressRecord>> fetching = fetchRemoteProgress(client);
            RemoteList<WatchProgressRecord> list = co_await std::move(fetching);
            snapshot.progress = std::move(list.items);
            snapshot.progressComplete = list.complete;
        } catch (...) {
            snapshot.progressComplete = false;
            // Overwrites an error left by the favorites, so when both fetches fail only this one
            // is reported.
            snapshot.listError = errorText(std::current_exception());
        }
    }
    co_return snapshot;
}

} // namespace ostrel
