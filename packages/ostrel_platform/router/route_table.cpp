// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "router/route_table.h"

namespace ostrel {

namespace {

// Finds the pages for a location by comparing its path segments with route patterns in list order,
// where the first match wins. Public lookups first follow redirects up to a fixed bound, then
// search the page routes, and chain also searches the leading parts of the path for parents.
// Matches point into the table's own route list, so they are valid only while the table lives.
// Empty segments are dropped, so "/a//b" matches like "/a/b" and "/" has no segments.
QStringList segments(const QString& path) { return path.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

// Matches the raw (encoded) segments; parameters come back decoded.
bool matchSegments(const QStringList& pattern, const QStringList& path, QMap<QString, QString>& params)
{
    // A pattern has to cover the whole path; a shorter one is not a prefix match.
    if (pattern.size() != path.size())
        return false;
    // Collected apart, so that a mismatch in a later segment leaves the caller's map untouched.
    QMap<QString, QString> found;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i].startsWith(QLatin1Char(':'))) {
            // Decoding follows the split, so "a%2Fb" is one segment with the value "a/b". A "+"
            // stays a plus here, unlike in a query.
            found.insert(pattern[i].mid(1), QString::fromUtf8(QByteArray::fromPercentEncoding(path[i].toUtf8())));
        } else if (pattern[i] != path[i]) {
            return false;
        }
    }
    params = found;
    return true;
}

} // namespace

RouteTable::RouteTable(std::vector<Route> routes, Route::Redirect redirect, QString initial)
    : m_routes(std::move(routes))
    , m_redirect(std::move(redirect))
    , m_initial(std::move(initial))
{
}

RouteLocation RouteTable::resolve(const QString& location) const
{
    RouteLocation current = RouteLocation::parse(location);
    for (int i = 0; i < maxRedirects; ++i) {
        std::optional<QString> next;
        if (m_redirect)
            next = m_redirect(current);
        // The routes' own redirects are asked only if the callback gave no target, and again the
        // first match wins. The target is used as written; matched parameters are not filled in.
        if (!next) {
            const QStringList path = segments(current.path);
            for (const Route& route : m_routes) {
                QMap<QString, QString> params;
                if (!route.redirectTo.isEmpty() && matchSegments(segments(route.pattern), path, params)) {
                    next = route.redirectTo;
                    break;
                }
            }
        }
        if (!next)
            return current;
        RouteLocation target = RouteLocation::parse(*next);
        // A redirect keeps the query unless it brings its own.
        if (target.query.isEmpty())
            target.query = current.query;
        // A redirect to where we already are ends the search. The comparison follows the query
        // carry-over, so a callback that answers "/login" for every location settles in the second
        // round.
        if (target == current)
            return current;
        current = target;
    }
    return current;
}

std::optional<RouteMatch> RouteTable::matchPath(const RouteLocation& location) const
{
    const QStringList path = segments(location.path);
    for (const Route& route : m_routes) {
        // Redirect routes show no page, so a loop that ends on one gives no match.
        if (!route.redirectTo.isEmpty())
            continue;
        RouteMatch match;
        if (matchSegments(segments(route.pattern), path, match.params)) {
            match.route = &route;
            match.location = location;
            return match;
        }
    }
    return std::nullopt;
}

std::optional<RouteMatch> RouteTable::match(const QString& location) const { return matchPath(resolve(location)); }

std::vector<RouteMatch> RouteTable::chain(const QString& location) const
{
    std::vector<RouteMatch> result;
    const std::optional<RouteMatch> leaf = match(location);
    if (!leaf)
        return result;
    // Taken from the resolved location, so the parents belong to the redirect's target and not to
    // the location asked for.
    const QStringList path = segments(leaf->location.path);
    const QStringList leafPattern = segments(leaf->route->pattern);
    // A parent's pattern is a leading part of the leaf's: a parameter there never stands for
    // one of the leaf's literal segments ("/a/:id" is no parent of "/a/new/:id").
    const auto leadsTo = [&](const Route& route) {
        const QStringList pattern = segments(route.pattern);
        if (pattern.size() > leafPattern.size())
            return false;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const bool parameter = pattern[i].startsWith(QLatin1Char(':'));
            if (parameter != leafPattern[i].startsWith(QLatin1Char(':')) ||
                (!parameter && pattern[i] != leafPattern[i]))
                return false;
        }
        return true;
    };
    // For "/settings/sources/x1/edit" this tries "/settings", "/settings/sources" and
    // "/settings/sources/x1". Starting at 1 means that a "/" route is never a parent. Parents
    // carry no query and follow no redirects.
    for (qsizetype n = 1; n < path.size(); ++n) {
        RouteLocation parent;
        parent.path = QLatin1Char('/') + path.mid(0, n).join(QLatin1Char('/'));
        // Only the first route matching the prefix is considered: if leadsTo rejects it, the
        // prefix adds no page, even if a later route would fit.
        if (std::optional<RouteMatch> found = matchPath(parent); found && leadsTo(*found->route))
            result.push_back(*found);
    }
    result.push_back(*leaf);
    return result;
}

} // namespace ostrel
