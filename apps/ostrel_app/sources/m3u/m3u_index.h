// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sources/m3u/m3u_source.h"
#include "storage/live_catalog_store.h"
#include "storage/source_search_index_store.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace ostrel {

struct M3uIndexOutcome {
    int skipped = 0;
    // Set when the playlist's live side could not replace the source's channels (it now lists
    // films and episodes only): the old channels stay, the films and episodes are replaced.
    std::optional<QString> liveErrorCode;
};

// Told of each batch once it is written, for the job's counts and progress.
struct M3uIndexObserver {
    std::function<void(const QList<CatalogEntry>&)> entriesWritten;
    std::function<void(const QList<LiveChannelEntry>&)> channelsWritten;
};

// The M3U part of an indexing job: one reading of the playlist replaces the source's rows in
// both catalogues, the live swap running inside the search swap (live rows commit first, the
// search rows when the outer swap commits). Any failure fails the whole job and neither
// catalogue changes, except one: a playlist that gave films or episodes but no channel, for a
// source that has channels, keeps its channels, gets its new films and episodes, and answers
// the live side's code. Entries sharing an id each keep a row, the later ones with "#2", "#3"...
// (as DistinctEntryIds gives them), made by the stores from the rows staged so far, so that
// the memory of a run does not grow with the playlist. Runs on the calling thread (the
// indexing worker's).
QCoro::Task<M3uIndexOutcome> indexM3uCatalogue(SourceSearchIndexStore* search, LiveCatalogStore* live,
                                               SourceConfig config, SourceFetchOptions options, QString sourceId,
                                               M3uIndexObserver observer = {});

} // namespace ostrel
