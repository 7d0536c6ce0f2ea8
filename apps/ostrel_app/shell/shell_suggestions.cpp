// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/shell_holders.h"

#include "core/ostrel_l10n.h"
#include "live/live_screen_text.h"
#include "live/live_state_holders.h"
#include "model/live_text_rules.h"
#include "search/search_results_model.h"
#include "settings/app_language_state.h"
#include "titles_state/metadata_holders.h"

#include <algorithm>

namespace ostrel {

namespace {

// Builds the suggestion list shown for typed text: up to four titles, then channels, or channels
// alone when live is set. The provider made at the end hands each query to suggestionsFor, which
// awaits the title search first and the channel search after it, then turns the hits into
// suggestions. A std::exception from the channel search is swallowed and leaves the titles
// standing; one from the title search goes on to the caller.
constexpr qsizetype kTitleSuggestions = 4;
constexpr qsizetype kChannelsAfterTitles = 2;
constexpr qsizetype kChannelsOnLive = 6;

// "<group> · <source>", the source only when it has a name.
QString channelSubtitle(const OstrelL10n& l10n, const LiveChannelEntry& channel)
{
    QString subtitle = liveGroupLabel(l10n, channel.groupName);
    const QString source = channel.sourceName.value_or(QString()).trimmed();
    if (!source.isEmpty())
        subtitle += QStringLiteral(" · ") + source;
    return subtitle;
}

SearchSuggestion channelSuggestion(const OstrelL10n& l10n, const LiveChannelEntry& channel)
{
    // Filled by position, so the order of the fields in SearchSuggestion matters here: id, title,
    // subtitle, route, channel.
    SearchSuggestion suggestion{channel.id, normalizeLiveChannelName(channel.name), channelSubtitle(l10n, channel),
                                QStringLiteral("/live"), channel};
    suggestion.imageUrl = channel.logoUrl ? channel.logoUrl->toString() : QString();
    suggestion.icon = QStringLiteral("icon.live");
    return suggestion;
}

SearchSuggestion titleSuggestion(const OstrelL10n& l10n, const CatalogItem& item)
{
    SearchSuggestion suggestion;
    suggestion.id = item.id;
    suggestion.title = item.title;
    suggestion.subtitle = searchResultSubtitle(l10n, item);
    suggestion.catalogItem = searchResultCard(l10n, SearchResultItem{item});
    suggestion.imageUrl = item.posterUrl.value_or(QString());
    suggestion.icon = item.mediaType == u"tv" ? QStringLiteral("icon.live") : QStringLiteral("icon.film");
    return suggestion;
}

QCoro::Task<QList<LiveChannelEntry>> channelMatches(StateContainer* container, QString text)
{
    // The same search as the Live page's and the search page's, keyed the same way.
    try {
        // Lower-casing makes "News" and "news" share one key, and so one search.
        QCoro::Task<QList<LiveChannelEntry>> searching = container->future(liveSearchResults(text.toLower()));
        co_return co_await std::move(searching);
    } catch (const std::exception&) {
        // No channels rather than no suggestions.
    }
    co_return {};
}

QCoro::Task<QList<SearchSuggestion>> suggestionsFor(StateContainer* container, QString text, bool live)
{
    const QString trimmed = text.trimmed();
    // Counted after trimming: " a " has size 1 and gives an empty list without any search.
    if (trimmed.size() < 2)
        co_return {};
    const OstrelLocale language = container->read(appLanguageState);
    QList<CatalogItem> titles;
    if (!live) {
        const std::shared_ptr<TmdbClient> client = container->read(tmdbClientHolder);
        QCoro::Task<QList<CatalogItem>> searching = client->searchTitles(language, trimmed);
        titles = co_await std::move(searching);
    }
    QCoro::Task<QList<LiveChannelEntry>> matching = channelMatches(container, trimmed);
    const QList<LiveChannelEntry> channels = co_await std::move(matching);
    // The language is read again because it may have changed during the awaits; the labels then
    // follow the new one, while the titles were searched in the old one.
    const OstrelL10n& l10n = l10nForLanguage(container->read(appLanguageState));
    QList<SearchSuggestion> out;
    for (qsizetype i = 0; i < std::min(titles.size(), kTitleSuggestions); ++i)
        out.append(titleSuggestion(l10n, titles[i]));
    // With ten hits of each kind this gives 4 + 2 suggestions, or 0 + 6 on live. Channels do not
    // fill up for missing titles: one title still allows two channels.
    const qsizetype shown = std::min(channels.size(), live ? kChannelsOnLive : kChannelsAfterTitles);
    for (qsizetype i = 0; i < shown; ++i)
        out.append(channelSuggestion(l10n, channels[i]));
    co_return out;
}

} // namespace

std::shared_ptr<const ShellSuggestionProvider> buildShellSuggestionProvider(Ref& ref)
{
    // The lambda outlives this call, so it keeps the container's address and not the Ref. The
    // provider must not be called once the container is gone.
    StateContainer* container = &ref.container();
    // The lambda is no coroutine itself: it passes its capture on as an argument, so a running
    // task does not depend on the lambda still existing.
    return std::make_shared<const ShellSuggestionProvider>(ShellSuggestionProvider{
        [container](QString text, bool live) { return suggestionsFor(container, std::move(text), live); }});
}

} // namespace ostrel
