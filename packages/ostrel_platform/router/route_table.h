// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "router/route_location.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace ostrel {

struct RouteMatch;

// One route: an absolute path pattern ("/details/:id"), and either a redirect or a page. A
// route's parents are the routes whose patterns are leading segments of its own: going to a
// location stacks the pages of its parents under it, so back walks up the tree.
struct Route {
    using Redirect = std::function<std::optional<QString>(const RouteLocation&)>;
    using Arguments = std::function<QVariantMap(const RouteMatch&, const QVariant& extra)>;

    QString pattern;
    // Fixed target of a redirect route; a route with a target shows no page.
    QString redirectTo;
    // What the app attaches to the page (its screen, kind...), handed to the page stack as is.
    QVariantMap data;
    // The screen's arguments from the match and the route's extra value.
    Arguments arguments;
};

struct RouteMatch {
    const Route* route = nullptr;
    RouteLocation location;
    // Decoded path parameters.
    QMap<QString, QString> params;

    QString param(const QString& name) const { return params.value(name); }
    // The location of this page without its query, with its parameters in place.
    QString path() const { return location.path; }
};

class RouteTable {
public:
    static constexpr int maxRedirects = 8;

    // `redirect` runs for every location before the routes' own redirects.
    explicit RouteTable(std::vector<Route> routes, Route::Redirect redirect = {}, QString initial = "/");

    const QString& initialLocation() const { return m_initial; }
    const std::vector<Route>& routes() const { return m_routes; }

    // The location after every redirect (bounded; a loop ends at the last location reached).
    RouteLocation resolve(const QString& location) const;
    // The page route matching the resolved location, or none.
    std::optional<RouteMatch> match(const QString& location) const;
    // The pages to stack for a location: its parents that are pages, then its own match.
    std::vector<RouteMatch> chain(const QString& location) const;

private:
    std::optional<RouteMatch> matchPath(const RouteLocation& location) const;

    std::vector<Route> m_routes;
    Route::Redirect m_redirect;
    QString m_initial;
};

} // namespace ostrel
