// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "router/route_stack_model.h"
#include "router/router.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

// Checks location parsing, route lookup, the router's stack and the list model built on it. Small
// helpers build routes and a sample table, and reduce a router to its page paths so that whole
// stacks can be compared. Tests that need a table or a router create their own, so no stack or key
// counter carries over between them. Within a test the steps build on each other, and their order
// matters.
Route page(const char* pattern)
{
    Route route;
    route.pattern = QString::fromLatin1(pattern);
    return route;
}

// A page route becomes a redirect just by having a target, which is what the lookup tests for.
Route redirect(const char* pattern, const char* target)
{
    Route route = page(pattern);
    route.redirectTo = QString::fromLatin1(target);
    return route;
}

// The order is part of the fixture: with "/settings/sources/:id" ahead of "/settings/sources/add",
// the latter would match as a source with the id "add". The last two routes point at each other to
// form a loop.
std::shared_ptr<const RouteTable> sampleTable()
{
    std::vector<Route> routes = {
        page("/home"),
        page("/settings"),
        page("/settings/about"),
        redirect("/settings/old", "/settings/about"),
        page("/settings/sources/add"),
        page("/settings/sources/add-result/:id"),
        page("/settings/sources/import/stremio"),
        page("/settings/sources/:id"),
        page("/settings/sources/:id/edit"),
        page("/details/:id"),
        redirect("/loop", "/loop2"),
        redirect("/loop2", "/loop"),
    };
    // The null callback makes an empty function, so only the redirect routes in the list apply.
    return std::make_shared<RouteTable>(std::move(routes), nullptr, QStringLiteral("/home"));
}

// Lists the bottom page first and the top page last.
QStringList paths(const Router& router)
{
    QStringList out;
    for (const RoutePage& page : router.pages())
        out << page.match.location.path;
    return out;
}

} // namespace

TEST(RouteLocation, QueryPlusIsASpaceAndEncodingRoundTrips)
{
    const RouteLocation location = RouteLocation::parse(QStringLiteral("/search?q=star+wars&x=a%2Bb&empty"));
    EXPECT_EQ(location.path, QStringLiteral("/search"));
    EXPECT_EQ(location.queryValue(QStringLiteral("q")), QStringLiteral("star wars"));
    EXPECT_EQ(location.queryValue(QStringLiteral("x")), QStringLiteral("a+b"));
    // A present optional with an empty string: the name was given without a value. The next check
    // shows that a missing name gives no optional value at all.
    EXPECT_EQ(location.queryValue(QStringLiteral("empty")), QString());
    EXPECT_EQ(location.queryValue(QStringLiteral("none")), std::nullopt);

    // "é" takes two bytes in UTF-8, and each is encoded by itself.
    EXPECT_EQ(encodeQueryComponent(QStringLiteral("a b+c&é")), QStringLiteral("a+b%2Bc%26%C3%A9"));
    EXPECT_EQ(encodePathSegment(QStringLiteral("a/b?c#d e")), QStringLiteral("a%2Fb%3Fc%23d%20e"));
    // The text differs from the input, since "empty" is written back as "empty=", but both parse
    // to equal locations.
    EXPECT_EQ(RouteLocation::parse(location.toString()), location);
    EXPECT_EQ(RouteLocation::parse(QStringLiteral("/settings/")).path, QStringLiteral("/settings"));
}

TEST(RouteTable, MatchesParametersDecodedRedirectsAndStopsLoops)
{
    const auto table = sampleTable();
    // Unencoded, the "?" would start a query and the "/" would add a segment, so the pattern would
    // no longer fit.
    const auto details = table->match(QStringLiteral("/details/") + encodePathSegment(QStringLiteral("a/b?c#d")));
    ASSERT_TRUE(details);
    EXPECT_EQ(details->route->pattern, QStringLiteral("/details/:id"));
    EXPECT_EQ(details->param(QStringLiteral("id")), QStringLiteral("a/b?c#d"));

    // The redirect's target has no query, so "k=v" is carried over from the location asked for.
    const auto redirected = table->match(QStringLiteral("/settings/old?k=v"));
    ASSERT_TRUE(redirected);
    EXPECT_EQ(redirected->location.path, QStringLiteral("/settings/about"));
    EXPECT_EQ(redirected->location.queryValue(QStringLiteral("k")), QStringLiteral("v"));

    EXPECT_FALSE(table->match(QStringLiteral("/nowhere")));
    // Eight redirects lead back to "/loop", where the bound ends the search. That is a redirect
    // route, so no page matches.
    EXPECT_FALSE(table->match(QStringLiteral("/loop")));
    // Literal routes listed first win over a parameter in the same place.
    EXPECT_EQ(table->match(QStringLiteral("/settings/sources/add"))->route->pattern,
              QStringLiteral("/settings/sources/add"));
}

TEST(Router, GoStacksParentsPushAddsPopRemovesAndKeysStay)
{
    Router router(sampleTable());
    EXPECT_EQ(paths(router), QStringList{QStringLiteral("/home")});
    EXPECT_FALSE(router.canPop());

    // Three pages and not four, because no page route matches "/settings/sources".
    ASSERT_TRUE(router.go(QStringLiteral("/settings/sources/x1/edit")));
    EXPECT_EQ(paths(router), (QStringList{QStringLiteral("/settings"), QStringLiteral("/settings/sources/x1"),
                                          QStringLiteral("/settings/sources/x1/edit")}));
    const QString settingsKey = router.pages().front().key;

    // "/settings" is again at the bottom with the same location, route and empty extra, so go()
    // reuses its key although the page above it differs.
    ASSERT_TRUE(router.go(QStringLiteral("/settings/about")));
    EXPECT_EQ(router.pages().front().key, settingsKey);
    EXPECT_TRUE(router.pop());
    EXPECT_EQ(router.location(), QStringLiteral("/settings"));
    // One page is left, and pop() refuses to empty the stack.
    EXPECT_FALSE(router.pop());

    ASSERT_TRUE(router.push(QStringLiteral("/details/7?provider=tmdb"), QVariant(42)));
    EXPECT_EQ(router.top().extra, QVariant(42));
    EXPECT_EQ(router.location(), QStringLiteral("/details/7?provider=tmdb"));
    // The failed push must leave "/settings" and the details page as they were.
    EXPECT_FALSE(router.push(QStringLiteral("/nowhere")));
    EXPECT_EQ(router.pages().size(), 2u);

    // A parent is a leading part of the page's own pattern: "add-result" or "import" under the
    // sources is no source id, so no page of a missing source stands beneath.
    ASSERT_TRUE(router.go(QStringLiteral("/settings/sources/add-result/x2")));
    EXPECT_EQ(paths(router),
              (QStringList{QStringLiteral("/settings"), QStringLiteral("/settings/sources/add-result/x2")}));
    // The prefix "/settings/sources/import" does match "/settings/sources/:id", but there ":id"
    // stands where the leaf's pattern has the literal "import", so the chain leaves it out.
    ASSERT_TRUE(router.go(QStringLiteral("/settings/sources/import/stremio")));
    EXPECT_EQ(paths(router),
              (QStringList{QStringLiteral("/settings"), QStringLiteral("/settings/sources/import/stremio")}));
}

TEST(RouteStackModel, PoppedPagesLeaveUntilTheirTransitionEnds)
{
    Router router(sampleTable());
    RouteStackModel model;
    // Copies the "/home" page already there; the two pushes below reach the model through the
    // signal.
    model.setRouter(&router);
    router.push(QStringLiteral("/settings"));
    router.push(QStringLiteral("/settings/about"));
    ASSERT_EQ(model.rowCount(), 3);
    // Read before the pop, because finishLeaving needs the key after the router has dropped the
    // page.
    const QString aboutKey = model.data(model.index(2), RouteStackModel::KeyRole).toString();
    EXPECT_EQ(
        model.pageAbove(model.data(model.index(1), RouteStackModel::KeyRole).toString()).value(QStringLiteral("path")),
        QStringLiteral("/settings/about"));

    // The router now has two pages, but the third row stays and is only flagged as leaving.
    router.pop();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_TRUE(model.data(model.index(2), RouteStackModel::LeavingRole).toBool());
    model.finishLeaving(aboutKey);
    EXPECT_EQ(model.rowCount(), 2);

    // A push while a page still leaves replaces the leaving row.
    router.pop();
    // The rows are "/home" and a leaving "/settings". Only the first is kept, so the second is
    // removed and the new page takes its index, which leaves the count at 2.
    router.push(QStringLiteral("/details/1"));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1), RouteStackModel::PathRole).toString(), QStringLiteral("/details/1"));
    EXPECT_FALSE(model.data(model.index(1), RouteStackModel::LeavingRole).toBool());
}
