// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "search/catalog_search.h"
#include "state/state_container.h"
#include "titles/tmdb_home_feed.h"

#include <QString>
#include <QStringList>

#include <functional>

#include <memory>

namespace ostrel {

// The run's catalogue search, over the metadata client and the search index of the moment.
std::shared_ptr<const CatalogSearchUseCase> buildCatalogSearchUseCase(Ref& ref);
inline const ComputedHolder<std::shared_ptr<const CatalogSearchUseCase>> catalogSearchUseCaseSource{
    "catalogSearchUseCase", buildCatalogSearchUseCase};

// Results are kept this long after the last screen showing them left, so that coming back to
// the same text finds them at once.
inline constexpr Millis kSearchResultsKeepAlive{60'000};

// The films and series for one typed text (as typed; blanks give nothing at once), in the app
// language, over the active panel and playlist sources (none while the source list loads or
// failed), preferring the settings' audio language, else the app's.
QCoro::Task<SearchResultLists> buildSearchResults(Ref ref, QString text);
inline const FamilyHolder<QString, FutureHolder<SearchResultLists>> searchResultsSource{
    "searchResults", [](Ref& ref, QString text) { return buildSearchResults(ref, std::move(text)); },
    Lifetime::autoDispose};

// The home's rows (the feed, then the rows of the user's sources), whose trending titles the TV
// page shows before anything is typed. The home sits above search, so the shell hands its rows
// in; without them there are none.
inline const ComputedHolder<AsyncValue<QList<CatalogRow>>> searchHomeRowsSource{
    "searchHomeRows", [](Ref&) { return AsyncValue<QList<CatalogRow>>::data({}); }};
// The trending row's titles, else the first row's; none without rows.
QList<CatalogItem> trendingItemsOf(const QList<CatalogRow>& rows);
inline constexpr qsizetype kTrendingCardLimit = 18;

// The screen a search result opens from: whether it is still shown, and how it opens a title
// (its details page, or the player for a film of the user's sources).
struct SearchResultScreen {
    std::function<bool()> mounted;
    std::function<void(CatalogItem item)> open;
};

// Opens the first film, else the first series, that the catalogue search finds for the text,
// while the screen is still shown. A search that fails or finds nothing opens nothing. The
// add-on rails open their titles so, by IMDb id.
QCoro::Task<void> openFirstSearchResult(StateContainer* container, QString query, SearchResultScreen screen);

// The one details prefetch of the app: a result focused 280 ms warms its picture and details,
// so that opening it finds them ready; each focus change cancels the one pending.
inline constexpr Millis kPrefetchDelay{280};
struct SearchPrefetchSlot {
    TimerHandle pending;
};
inline const ComputedHolder<std::shared_ptr<SearchPrefetchSlot>> searchPrefetchSlot{
    "searchPrefetchSlot", [](Ref&) { return std::make_shared<SearchPrefetchSlot>(); }};

// The ids of the sources the catalogue search looks in: active, of a panel or playlist kind,
// in list order.
QStringList catalogSearchSourceIds(Ref& ref);

} // namespace ostrel
