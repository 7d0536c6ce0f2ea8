// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/catalog_entry.h"
#include "model/playback_request.h"
#include "state/state_container.h"
#include "titles/tmdb_home_feed.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace ostrel {

// Where the home's actions lead: a title's details page, and the player once a request is
// current.
struct HomeNavigation {
    std::function<void(CatalogItem item)> openDetails;
    std::function<void()> openPlayer;
};

// A title of the user's sources: a film with a stream plays at once; anything else (a series,
// an entry without a stream or gone from the index) opens its details page.
QCoro::Task<void> openLocalHomeEntry(StateContainer* container, CatalogItem item, HomeNavigation navigation);

// The request that plays the entry of a source directly: its stream with the source's user
// agent, kept as progress of the local title when a profile is chosen.
PlaybackRequest localMovieRequest(const CatalogEntry& entry, const QString& contentId, const QString& sourceName,
                                  const QString& userAgent, const std::optional<QString>& posterUrl,
                                  bool keepsProgress);

} // namespace ostrel
