// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "home/home_feed.h"
#include "model/catalog_entry.h"
#include "model/playback_request.h"
#include "sources/source_record.h"
#include "state/state_container.h"
#include "titles/tmdb_home_feed.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace ostrel {

// Where the home's actions lead: a title's details page, and the player once a request is
// current. After each wait an action leads anywhere only while `shown` answers true (the
// screen that asked is still there); unset, it always does.
struct HomeNavigation {
    std::function<void(CatalogItem item)> openDetails;
    std::function<void()> openPlayer;
    std::function<void(QString location)> goTo;
    std::function<bool()> shown;
    // A playback that could not start: the failure dialog. Unset, nothing is shown.
    std::function<void(std::exception_ptr error)> showFailure;

    bool isShown() const { return !shown || shown(); }
};

// A title of the user's sources: a film with a stream plays at once, its usage event naming the
// screen it was chosen on (`origin`: "home_local", "search_local"); anything else (a series, an
// entry without a stream or gone from the index) opens its details page.
QCoro::Task<void> openLocalHomeEntry(StateContainer* container, CatalogItem item, QString origin,
                                     HomeNavigation navigation);

// The request that plays the entry of a source directly: its stream with the source's user
// agent, kept as progress of the local title when a profile is chosen.
PlaybackRequest localMovieRequest(const CatalogEntry& entry, const QString& contentId, const QString& sourceName,
                                  const QString& userAgent, const std::optional<QString>& posterUrl,
                                  bool keepsProgress);

// Why a continue card could not resume by itself: "resolve_failed" (the search for its streams
// failed or ran out of time), "source_missing" (its last source is gone or off) or
// "no_candidate".
QString resumeFailureReason(const ContinueWatchingEntry& entry, bool timedOut, const SourceRecordList& sources);

// A continue card's title page: the series at its episode, or the film.
void openContinueEntryDetails(const ContinueWatchingEntry& entry, const HomeNavigation& navigation);

// A continue card: its streams looked for (8 s at most), the best one played from where it was
// left; without one, its details page, and a usage event says why. playbackBusyId holds the
// title meanwhile.
QCoro::Task<void> resumeContinueEntry(StateContainer* container, ContinueWatchingEntry entry,
                                      HomeNavigation navigation);

// The featured film's Play: its streams looked for (8 s at most) and the best one played from
// where it was left; without one, its details page. playbackBusyId holds the title meanwhile.
QCoro::Task<void> playBillboardItem(StateContainer* container, CatalogItem item, HomeNavigation navigation);

} // namespace ostrel
