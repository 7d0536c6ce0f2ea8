// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "launcher/progress_actions.h"

#include "account/account_inputs.h"

#include <algorithm>

namespace ostrel {

namespace {

// The coroutines take the progress by value: it stays alive while they write.

QCoro::Task<void> clearAll(std::shared_ptr<LauncherProgress> progress, QString provider, QString mediaType,
                           QString contentId)
{
    if (!progress || !progress->store)
        co_return;
    co_await progress->store->clearTitleProgress(std::move(provider), std::move(mediaType), std::move(contentId));
}

QCoro::Task<void> rewind(std::shared_ptr<LauncherProgress> progress, WatchProgressKey key)
{
    if (!progress || !progress->store)
        co_return;
    // Not a position report: a report of 0 s on a watched title is refused, as a glance at its
    // opening would otherwise unwatch it.
    co_await progress->store->restartFromStart(std::move(key));
}

QCoro::Task<void> unmark(std::shared_ptr<LauncherProgress> progress, WatchProgressKey key)
{
    if (!progress || !progress->store)
        co_return;
    co_await progress->store->removeWatchProgress(std::move(key));
}

QCoro::Task<int> markAll(std::shared_ptr<LauncherProgress> progress, MarkEpisodesWatchedRequest request)
{
    // Unlike the other writes this one needs the recorder too, as the last episode goes through
    // it; without either, 0 says nothing was marked.
    if (!progress || !progress->store || !progress->recorder)
        co_return 0;
    auto entries = request.entries;
    // The last index must be the furthest episode whatever order the caller used, since the loop
    // treats it apart. Season compares before episode, so S1E9 comes before S2E1; a missing number
    // counts as 0.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.seasonNumber.value_or(0), a.first.episodeNumber.value_or(0)) <
               std::pair(b.first.seasonNumber.value_or(0), b.first.episodeNumber.value_or(0));
    });
    int marked = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const WatchProgressKey& key = entries[i].first;
        const std::optional<WatchProgressRecord> row = co_await progress->store->findProgress(key);
        // Watched rows are neither rewritten nor counted: with 8 entries and 3 finished rows the
        // answer is 5.
        if (row && row->completed)
            continue;
        ++marked;
        // A duration already stored wins over the listed runtime; with neither it stays unset.
        const std::optional<Micros> duration = row && row->duration ? row->duration : entries[i].second;
        if (i == entries.size() - 1) {
            WatchProgressUpdate update;
            update.key = key;
            update.snapshot = request.snapshot;
            update.language = request.language;
            update.duration = duration;
            // No finished flag is set here: the recorder gets a position equal to the duration,
            // such as 45 of 45 minutes.
            update.position = duration.value_or(Micros(0));
            keepLastStream(update, row);
            co_await progress->recorder->recordWatchProgress(update);
        } else {
            // Earlier episodes are written to the store as finished, past the recorder.
            ProgressWrite write;
            write.completed = true;
            write.key = key;
            write.snapshot = request.snapshot;
            write.duration = duration;
            // Without a duration the stored position is kept, or 0 for an episode with no row.
            write.position = duration.value_or(row ? row->position : Micros(0));
            keepLastStream(write, row);
            co_await progress->store->savePlaybackProgress(write);
        }
    }
    co_return marked;
}

} // namespace

QCoro::Task<void> ClearTitleProgressAction::clearTitleProgress(WatchProgressKey key) const
{
    // This method is not a coroutine, so a blank id throws at the call itself, before a task
    // exists.
    const QString contentId = requireNonEmptyText(key.contentId, QStringLiteral("content id"));
    return clearAll(m_progress, key.provider, key.mediaType, contentId);
}

QCoro::Task<void> RewindTitleProgressAction::rewindTitleProgress(WatchProgressKey key) const
{
    return rewind(m_progress, std::move(key));
}

QCoro::Task<void> RemoveProgressAction::unmarkWatchedProgress(RemoveProgressRequest request) const
{
    return unmark(m_progress, std::move(request.key));
}

QCoro::Task<int> MarkEpisodesWatchedAction::markEpisodesWatched(MarkEpisodesWatchedRequest request) const
{
    // The task holds its own share of the progress, so this action may be gone before it ends.
    return markAll(m_progress, std::move(request));
}

} // namespace ostrel
