// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The indexing job of one source, run in a background worker with its own database
// connections: the source module's imports replace the source's rows in the search index and
// the live catalogue by staging and swap, then entries without a language get one from what
// the source's group titles say. No catalogue of a source is emptied by one empty answer: an
// empty live list keeps the channels, an Xtream film or series list that comes back empty keeps
// the films or the series. Only the request, progress messages and the result cross.

#include "clock/clock.h"
#include "core/app_error.h"
#include "sources/source_fetch_options.h"
#include "sources/source_record.h"
#include "storage/live_catalog_store.h"
#include "storage/source_search_index_store.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

struct IndexJobRequest {
    QString databaseDirectory;
    QString sourceId;
    QString sourceName;
    QString sourceKind; // "xtream" or "m3u"; any other kind gives an all-zero result
    SourceConfig config;
    QString userAgent;
    qint64 timeoutMs = 45000;
    // Set by the owner to end the job at its next batch, or within a moment while it waits on a
    // download: what it staged is dropped and the old rows stay whole. The job then fails with
    // WorkerCancelledException.
    FetchStopFlag cancelled;
};

struct IndexJobResult {
    qint64 entriesWritten = 0;
    // Films and series of an Xtream source whose list came back empty are the ones kept.
    qint64 movieCount = 0;
    qint64 seriesCount = 0; // distinct series, from their own rows or their episodes
    int skippedCount = 0;
    qint64 liveChannelsWritten = 0;
    // Set when the live part of an Xtream job failed while its films and series were indexed.
    std::optional<QString> liveErrorCode;

    friend bool operator==(const IndexJobResult&, const IndexJobResult&) = default;
};

struct IndexJobProgress {
    QString sourceId;
    qint64 entriesWritten = 0;
    qint64 liveChannelsWritten = 0;
};

// What the job raises for any failure that is not a source error; it carries the failure's text.
class IndexJobError : public AppError {
public:
    explicit IndexJobError(const QString& text)
        : AppError(QStringLiteral("INDEX_JOB_FAILED"), text)
    {
    }
};

using IndexProgressSink = std::function<void(IndexJobProgress)>;

// Progress no more than once per 300 ms: the first batch always reports, a batch that ends
// within 300 ms of the previous report does not.
class IndexProgressThrottle {
public:
    explicit IndexProgressThrottle(const Clock& clock = Clock::system())
        : m_clock(clock)
    {
    }
    bool shouldReport();

private:
    const Clock& m_clock;
    qint64 m_lastMs = 0;
};

// The job over stores the caller opened (their connections belong to the calling thread).
QCoro::Task<IndexJobResult> indexSourceCatalogInWorker(IndexJobRequest request, SourceSearchIndexStore* search,
                                                       LiveCatalogStore* live, IndexProgressSink onProgress,
                                                       const Clock* clock = &Clock::system());

// The worker's whole job: opens both stores in the request's directory, runs the job, closes
// them (closing never fails the job). Source errors pass unchanged; anything else becomes an
// IndexJobError.
QCoro::Task<IndexJobResult> runIndexJob(IndexJobRequest request, IndexProgressSink onProgress);

// runIndexJob on a new background worker named "index"; progress arrives on this thread.
QCoro::Task<IndexJobResult> runIndexJobInWorker(IndexJobRequest request, IndexProgressSink onProgress);

// The language pass after a swap; logs what it did and never fails.
QCoro::Task<void> runLanguageSecondPass(SourceSearchIndexStore* search, QString sourceId);

// The text with the source's password (as typed and percent-encoded) masked, for log lines.
QString withoutSourcePassword(QString text, const SourceConfig& config);

} // namespace ostrel
