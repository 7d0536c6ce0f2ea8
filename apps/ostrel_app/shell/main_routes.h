// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/core_enums.h"
#include "router/route_table.h"

#include <QMetaType>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace ostrel {

// How a page enters, covers and leaves, and which wrappers it gets.
enum class PageKind { topLevel, details, standard, noTransition, profileSelection, onboardingStep };

QString pageKindName(PageKind kind);

// What a details route is opened with (its extra value): a shared tag for
// the artwork, the poster, the image shown while the page loads.
struct DetailsRouteExtra {
    QString tag;
    QString poster;
    QString image;

    friend bool operator==(const DetailsRouteExtra&, const DetailsRouteExtra&) = default;
};

// The route table of the signed-in app; its initial location is "/home". Every page's data
// holds "page" (its screen), "kind" (pageKindName), "shell" (framed by the app shell) and, for
// onboarding, "onboarding".
std::shared_ptr<const RouteTable> buildMainRouteTable();
// Signed-out and set-up routes, initial location "/".
std::shared_ptr<const RouteTable> buildOnboardingRouteTable();
// Start-up profile choice for the profile whose PIN is required (none when no PIN is).
std::shared_ptr<const RouteTable> buildProfileSelectionRouteTable(std::optional<QString> pinRequiredProfileId);

// "/settings/sources" and "/settings" lead to "/sources", "/settings/account" to "/profiles".
std::optional<QString> onboardingRedirect(const RouteLocation& location);

// "/home", or a path beginning "/details/" or "/series/".
bool isHomeOrDetailsPath(const QString& path);

} // namespace ostrel

Q_DECLARE_METATYPE(ostrel::DetailsRouteExtra)

namespace ostrel {

// The details location of a title: "/series/<id>" for "tv", else "/details/<id>", with the id
// as one encoded path segment (so "/", "?" and "#" stay inside it) and the source as a query
// component.
QString contentDetailsLocation(const QString& id, const QString& mediaType, const QString& source);

// The shortest side is at least 600 logical pixels.
bool isLargeScreen(QSizeF size);

// What a title opened from a card carries to its details page: with a tag and a poster, both
// and the backdrop (else the poster) as image; without them only that image; none without any
// artwork.
std::optional<DetailsRouteExtra> contentHeroData(const QString& heroTag, const QString& poster,
                                                 const QString& backdrop);

} // namespace ostrel
