// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/core_enums.h"
#include "model/catalog_entry.h"
#include "model/live_channel_entry.h"
#include "router/router.h"
#include "state/state_container.h"

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

// One row of the shell's type-ahead: what it shows and where choosing it leads.
struct SearchSuggestion {
    QString id;
    QString title;
    QString subtitle;
    QString location;
    // A live channel: choosing it plays the channel instead of going to a location.
    std::optional<LiveChannelEntry> channel;
    // A title: choosing it opens its page. Its fields as the pages read a card (id, title,
    // source, mediaType, poster, backdrop, year).
    QVariantMap catalogItem = {};
    // The title's poster or the channel's logo; empty for none.
    QString imageUrl = {};
    // The glyph shown without a picture: "icon.film" for films, "icon.live" for channels and series.
    QString icon = {};

    bool isCatalog() const { return !catalogItem.isEmpty(); }
    friend bool operator==(const SearchSuggestion&, const SearchSuggestion&) = default;
};

// The type-ahead behind the shell's search field: titles for a text, or channels on "/live".
struct ShellSuggestionProvider {
    std::function<QCoro::Task<QList<SearchSuggestion>>(QString text, bool live)> suggest;
};

// On "/live" the first six live channels matching the text; elsewhere the first four titles of
// the metadata search followed by the first two channels. A failed title search fails the
// list; a failed channel search only leaves the channels out.
std::shared_ptr<const ShellSuggestionProvider> buildShellSuggestionProvider(Ref& ref);
inline const ComputedHolder<std::shared_ptr<const ShellSuggestionProvider>> shellSuggestionProviderSource{
    "shellSuggestionProvider", [](Ref& ref) { return buildShellSuggestionProvider(ref); }};

// Opens a title of the local search index ("local" source) the way the home screen does: a film
// with a stream plays, anything else opens its details page. The origin names the screen it was
// chosen on for the playback's usage event ("home_local", "search_local").
struct LocalContentOpener {
    std::function<void(const QVariantMap& item, const QString& origin)> open;
};

extern const ComputedHolder<std::shared_ptr<const LocalContentOpener>> localContentOpenerSource;

// The router of the signed-in app, made once and kept for the container's life.
extern const ComputedHolder<std::shared_ptr<Router>> mainRouteTable;

// The location to return to when leaving "/live".
inline const ValueHolder<QString> liveReturnLocation{"liveReturnLocation", QStringLiteral("/home")};
// The live page's channel filter.
inline const ValueHolder<QString> liveSearchText{"liveSearchText", QString()};
// True while the live page fills the window.
inline const ValueHolder<bool> liveFullScreenFlag{"liveFullScreenFlag", false};
// Counts requests of the live page to leave full screen; the live page follows it.
inline const ValueHolder<int> liveFullScreenExitSignal{"liveFullScreenExitSignal", 0};

} // namespace ostrel

namespace ostrel {

// True while the quit confirmation is shown, so a second back cannot open another.
inline const ValueHolder<bool> quitConfirmationShown{"quitConfirmationShown", false};

} // namespace ostrel
