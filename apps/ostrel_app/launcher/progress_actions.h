// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "launcher/playback_progress.h"
#include "sync/user_data_records.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace ostrel {

// A finished mark written over `row` keeps the stream the title was last watched from.
template <typename Write> void keepLastStream(Write& write, const std::optional<WatchProgressRecord>& row)
{
    if (!row)
        return;
    write.sourceId = row->lastSourceId;
    write.sourceName = row->lastSourceName;
    write.candidateId = row->lastCandidateId;
}

// The progress writes of the details pages' actions. Each holds the progress of the moment,
// which has no store signed out or before a profile is chosen: then each does nothing.

// Every row of a title goes (all its episodes for a series) and one pending-deletion row with
// neither season nor episode stays for sync. The key's season and episode are not read.
class ClearTitleProgressAction {
public:
    explicit ClearTitleProgressAction(std::shared_ptr<LauncherProgress> progress)
        : m_progress(std::move(progress))
    {
    }
    // Throws a validation error for a content id that is blank.
    QCoro::Task<void> clearTitleProgress(WatchProgressKey key) const;

private:
    std::shared_ptr<LauncherProgress> m_progress;
};

// The row of the key back to its start, finished or not: its generation moves on and sync is
// told. Nothing without a row.
class RewindTitleProgressAction {
public:
    explicit RewindTitleProgressAction(std::shared_ptr<LauncherProgress> progress)
        : m_progress(std::move(progress))
    {
    }
    QCoro::Task<void> rewindTitleProgress(WatchProgressKey key) const;

private:
    std::shared_ptr<LauncherProgress> m_progress;
};
// An episode's "Start from the beginning" is the same rewind.
using RestartProgressAction = RewindTitleProgressAction;

// `all` stays false: one row goes, never the whole title.
struct RemoveProgressRequest {
    WatchProgressKey key;
    bool all = false;
};

// The row of the key marked for deletion and a sync delete queued; nothing queued when no row
// changed.
class RemoveProgressAction {
public:
    explicit RemoveProgressAction(std::shared_ptr<LauncherProgress> progress)
        : m_progress(std::move(progress))
    {
    }
    QCoro::Task<void> unmarkWatchedProgress(RemoveProgressRequest request) const;

private:
    std::shared_ptr<LauncherProgress> m_progress;
};
// What unmarks a watched episode.
using UnwatchProgressAction = RemoveProgressAction;

// Episodes to mark watched, each with its runtime when known, and what the recorder writes
// for the last one.
struct MarkEpisodesWatchedRequest {
    QList<std::pair<WatchProgressKey, std::optional<Micros>>> entries;
    ContentSnapshot snapshot;
    QString language;
};

// Marks episodes watched and answers how many were not already. Only the last of the range
// goes through the recorder, so the series' next episode is made ready once, after it.
class MarkEpisodesWatchedAction {
public:
    explicit MarkEpisodesWatchedAction(std::shared_ptr<LauncherProgress> progress)
        : m_progress(std::move(progress))
    {
    }
    QCoro::Task<int> markEpisodesWatched(MarkEpisodesWatchedRequest request) const;

private:
    std::shared_ptr<LauncherProgress> m_progress;
};
// The season and "this and earlier" marks of the episode options.
using MarkWatchedBatchAction = MarkEpisodesWatchedAction;

} // namespace ostrel
