// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Xtream panel objects turned into the catalogue's records: live channels for the live
// catalogue, films, series and episodes for the search index, and the two imports that the
// indexing job runs.

#include "model/catalog_entry.h"
#include "model/live_channel_entry.h"
#include "sources/flat_json_object.h"
#include "sources/source_fetch_options.h"
#include "sources/source_record.h"
#include "titles/language_detection.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

class HttpClient;
class XtreamClient;
class XtreamClientContext;

inline constexpr int kXtreamImportBatchSize = 500;

// Field readers shared by every panel object.
// Absent or null: none; a text trimmed (none when that leaves nothing); any other value as text.
std::optional<QString> readTrimmedText(const FlatJsonObject& object, std::string_view key);
// An integer as is, another number truncated, a text holding an integer; none otherwise.
std::optional<qint64> readIntField(const FlatJsonObject& object, std::string_view key);

using XtreamCategoryNames = QHash<QString, QString>;

// Category id -> name; a repeated id keeps its last name.
XtreamCategoryNames xtreamCategoryNames(const FlatJsonObjectList& categories);
std::optional<QString> categoryNameOf(const FlatJsonObject& object, const XtreamCategoryNames& names);

// Trimmed, the first "." removed, lower-cased; the fallback when empty. A stream address ends
// in it, so anything but 1 to 8 ASCII letters or digits also gives the fallback.
QString normaliseExtension(const std::optional<QString>& extension, const QString& fallback);
StreamProtocol streamProtocolForExtension(const QString& extension);
// "4K", "1080p", "720p", "480p" from the object's name; none otherwise.
std::optional<QString> qualityLabelFromName(const FlatJsonObject& object);
// The label of info.video.height; none when absent or not positive.
std::optional<QString> qualityLabelFromInfo(const QJsonObject& object);

struct XtreamExternalIds {
    std::optional<QString> imdbId;
    std::optional<QString> tmdbId;
};
XtreamExternalIds xtreamExternalIds(const FlatJsonObject& object);
std::optional<int> releaseYearOf(const FlatJsonObject& object, const QString& title);

// Stream addresses: "<base>/<kind>/<user>/<password>/<id>.<ext>", the credentials
// percent-encoded so that a "/", "?" or "#" in them cannot change the address.
QUrl xtreamStreamUri(const QString& baseUrl, QStringView kind, const QString& username, const QString& password,
                     qint64 id, const QString& extension);
QUrl xtreamLiveStreamUri(const QString& baseUrl, const QString& username, const QString& password, qint64 streamId);
QUrl xtreamMovieUri(const XtreamClient& client, qint64 streamId, const std::optional<QString>& extension);

std::optional<int> xtreamCatchupDays(const FlatJsonObject& object);

// Identity and credentials of the panel the channels come from.
struct XtreamLiveContext {
    QString baseUrl;
    QString username;
    QString password;
    std::optional<QString> sourceId;
    std::optional<QString> sourceName;
};

std::optional<LiveChannelEntry> parseXtreamLiveStream(const FlatJsonObject& object,
                                                      const XtreamCategoryNames& categoryNames,
                                                      const XtreamLiveContext& context);
// Every channel that maps, sorted by group then name (lower-cased, code-unit order).
QList<LiveChannelEntry> buildXtreamLiveCatalog(const FlatJsonObjectList& streams, const FlatJsonObjectList& categories,
                                               const XtreamLiveContext& context);

std::optional<CatalogEntry> parseXtreamMovie(const XtreamClient& client, const FlatJsonObject& object,
                                             const QString& sourceId, const QDateTime& lastIndexedAt,
                                             const XtreamCategoryNames& categoryNames,
                                             const GroupLanguageTable& languageSummary);
std::optional<CatalogEntry> parseXtreamSeries(const FlatJsonObject& object, const QString& sourceId,
                                              const QDateTime& lastIndexedAt, const XtreamCategoryNames& categoryNames,
                                              const GroupLanguageTable& languageSummary);

// The episodes of one series from its get_series_info document; empty for a series without a
// usable id, name or episodes object. Failures of the request propagate.
QCoro::Task<QList<CatalogEntry>> fetchXtreamEpisodes(XtreamClient* client, FlatJsonObject seriesObject,
                                                     QDateTime lastIndexedAt, QString sourceId);
// The mapping of one get_series_info document (what fetchXtreamEpisodes does after the request).
QList<CatalogEntry> xtreamEpisodesOf(const XtreamClient& client, const FlatJsonObject& seriesObject,
                                     const QJsonObject& document, const QDateTime& lastIndexedAt,
                                     const QString& sourceId);

template <typename Entry> using XtreamBatchSink = std::function<QCoro::Task<void>(QList<Entry>)>;
using XtreamProgressSink = std::function<void(double)>;

// Where the imports' clients come from: the thread's client context and, optionally, a shared
// HTTP client (without one each client makes its own).
struct XtreamImportTools {
    XtreamClientContext& context;
    std::shared_ptr<HttpClient> http;
};

// All live channels of the panel, in batches of 500 handed on one at a time (each awaited) and
// a last smaller one. A failure passes on; batches handed on stay handed on.
QCoro::Task<void> importXtreamLiveChannels(XtreamImportTools tools, SourceConfig config, SourceFetchOptions options,
                                           XtreamBatchSink<LiveChannelEntry> onBatch, XtreamProgressSink onProgress);
// All films, then all series, in batches of 500. Answers how many panel objects gave no entry.
QCoro::Task<int> importXtreamOnDemand(XtreamImportTools tools, SourceConfig config, SourceFetchOptions options,
                                      XtreamBatchSink<CatalogEntry> onBatch, XtreamProgressSink onProgress,
                                      QString sourceId);

} // namespace ostrel
