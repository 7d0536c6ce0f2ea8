// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "router/router.h"

namespace ostrel {

// Keeps the page stack by looking locations up in the route table and announcing each change once
// the stack is in its new state. Going somewhere rebuilds the stack and reuses the keys of pages
// that stay in place, while pushing and replacing look up a single page and give it a new key. A
// failed lookup returns before anything is changed or emitted. Keys come from a counter that only
// grows, so a router never hands out a dropped page's key again.
QVariantMap RoutePage::arguments() const
{
    if (match.route && match.route->arguments)
        return match.route->arguments(match, extra);
    return {};
}

Router::Router(std::shared_ptr<const RouteTable> table, QObject* parent)
    : QObject(parent)
    , m_table(std::move(table))
{
    // If the initial location matches nothing, the stack stays empty, which is why location() and
    // path() check before calling top().
    go(m_table->initialLocation());
}

QString Router::location() const { return m_pages.empty() ? QString() : top().match.location.toString(); }

QString Router::path() const { return m_pages.empty() ? QString() : top().match.location.path; }

QString Router::nextKey() { return QStringLiteral("page:") + QString::number(++m_serial); }

bool Router::go(const QString& location, const QVariant& extra)
{
    std::vector<RouteMatch> chain = m_table->chain(location);
    if (chain.empty())
        return false;
    std::vector<RoutePage> next;
    next.reserve(chain.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        RoutePage page;
        page.match = std::move(chain[i]);
        const bool leaf = i + 1 == chain.size();
        // Parents get no extra, so a page opened with one receives a new key when it becomes a
        // parent.
        if (leaf)
            page.extra = extra;
        // A page that stays where it was (same place, same location, same extra) keeps its key,
        // so the page stack keeps its screen.
        if (i < m_pages.size() && m_pages[i].match.location == page.match.location &&
            m_pages[i].match.route == page.match.route && m_pages[i].extra == page.extra)
            page.key = m_pages[i].key;
        else
            page.key = nextKey();
        next.push_back(std::move(page));
    }
    // The old stack is needed until here for the key comparison, hence the separate vector.
    m_pages = std::move(next);
    emit pagesChanged();
    return true;
}

bool Router::push(const QString& location, const QVariant& extra)
{
    std::optional<RouteMatch> match = m_table->match(location);
    if (!match)
        return false;
    m_pages.push_back(RoutePage{nextKey(), std::move(*match), extra});
    emit pagesChanged();
    return true;
}

bool Router::replaceTop(const QString& location, const QVariant& extra)
{
    std::optional<RouteMatch> match = m_table->match(location);
    if (!match)
        return false;
    // Reached only after a successful lookup, so a failure keeps the old top. On an empty stack
    // this acts like push.
    if (!m_pages.empty())
        m_pages.pop_back();
    m_pages.push_back(RoutePage{nextKey(), std::move(*match), extra});
    emit pagesChanged();
    return true;
}

bool Router::pop()
{
    if (!canPop())
        return false;
    m_pages.pop_back();
    emit pagesChanged();
    return true;
}

} // namespace ostrel
