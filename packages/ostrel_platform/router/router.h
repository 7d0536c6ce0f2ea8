// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "router/route_table.h"

#include <QObject>
#include <QVariant>

#include <memory>
#include <vector>

namespace ostrel {

// One page of the stack: its match, the extra value it was opened with, and a key that stays
// the same while the page stays.
struct RoutePage {
    QString key;
    RouteMatch match;
    QVariant extra;

    QVariantMap arguments() const;
};

// The page stack over a route table. go() replaces the stack with the location's pages (its
// parents under it); push() adds one page; pop() removes the top one. Used on the UI thread.
class Router : public QObject {
    Q_OBJECT

public:
    explicit Router(std::shared_ptr<const RouteTable> table, QObject* parent = nullptr);

    const RouteTable& table() const { return *m_table; }
    const std::vector<RoutePage>& pages() const { return m_pages; }
    const RoutePage& top() const { return m_pages.back(); }

    // The top page's location, query included, and its path alone.
    QString location() const;
    QString path() const;
    bool canPop() const { return m_pages.size() > 1; }

    // A location no route matches changes nothing and answers false.
    bool go(const QString& location, const QVariant& extra = {});
    bool push(const QString& location, const QVariant& extra = {});
    // The top page gives way to the location's page; the pages under it stay.
    bool replaceTop(const QString& location, const QVariant& extra = {});
    bool pop();

signals:
    // After every change of the stack.
    void pagesChanged();

private:
    QString nextKey();

    std::shared_ptr<const RouteTable> m_table;
    std::vector<RoutePage> m_pages;
    quint64 m_serial = 0;
};

} // namespace ostrel
