// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "router/route_stack_model.h"

namespace ostrel {

// Mirrors a router's pages as list rows and holds popped pages back as trailing rows until the
// view releases them. Attaching a router copies its pages and subscribes to its change signal;
// from then on each signal compares rows and pages by key and reports the difference as row
// changes. The read methods answer from the copied rows, so they can still describe a page that
// the router has dropped. Leaving rows are always at the end, after the rows that match the
// router's pages.
RouteStackModel::RouteStackModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void RouteStackModel::setRouter(Router* router)
{
    if (m_router == router)
        return;
    // Without this, signals of the former router would still run sync, which reads the pages of
    // the current one. The pointer is null if that router was destroyed, and then there is nothing
    // to disconnect.
    if (m_router)
        disconnect(m_router, nullptr, this, nullptr);
    beginResetModel();
    m_rows.clear();
    m_router = router;
    if (router) {
        for (const RoutePage& page : router->pages())
            m_rows.push_back(Row{page, false});
        connect(router, &Router::pagesChanged, this, &RouteStackModel::sync);
    }
    endResetModel();
    emit countChanged();
}

void RouteStackModel::sync()
{
    const std::vector<RoutePage>& pages = m_router->pages();
    // Rows that stay: the leading rows whose keys the router still has in the same order.
    std::size_t kept = 0;
    // With row keys 1, 2, 3 and page keys 1, 4 this stops at 1. It also stops at the first leaving
    // row, so such a row never counts as kept.
    while (kept < m_rows.size() && kept < pages.size() && !m_rows[kept].leaving &&
           m_rows[kept].page.key == pages[kept].key)
        ++kept;
    // True when every page found its row and rows are left over. A go() from a page to its parent
    // looks the same as a pop here, provided the parent kept its key.
    const bool poppedOnly = kept == pages.size() && kept < m_rows.size();
    if (poppedOnly) {
        // Popped pages leave with their transition; rows already leaving stay as they are.
        for (std::size_t i = kept; i < m_rows.size(); ++i) {
            if (!m_rows[i].leaving) {
                m_rows[i].leaving = true;
                const QModelIndex at = index(int(i));
                emit dataChanged(at, at, {LeavingRole});
            }
        }
        return;
    }
    // Once new pages follow the kept ones, the old rows go at once, leaving ones included, without
    // waiting for finishLeaving. Removing them first makes the new rows start exactly at kept.
    if (kept < m_rows.size()) {
        beginRemoveRows({}, int(kept), int(m_rows.size()) - 1);
        m_rows.erase(m_rows.begin() + qsizetype(kept), m_rows.end());
        endRemoveRows();
    }
    if (kept < pages.size()) {
        beginInsertRows({}, int(kept), int(pages.size()) - 1);
        for (std::size_t i = kept; i < pages.size(); ++i)
            m_rows.push_back(Row{pages[i], false});
        endInsertRows();
    }
    emit countChanged();
}

void RouteStackModel::finishLeaving(const QString& key)
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // Both tests matter: a late call for a row already replaced, or one for a page that stays,
        // changes nothing.
        if (m_rows[i].page.key == key && m_rows[i].leaving) {
            beginRemoveRows({}, int(i), int(i));
            m_rows.erase(m_rows.begin() + qsizetype(i));
            endRemoveRows();
            emit countChanged();
            return;
        }
    }
}

QVariantMap RouteStackModel::pageAbove(const QString& key) const
{
    // Written as i + 1 < size, since size - 1 would wrap around for an empty, unsigned count. The
    // last row has nothing above it and is not tried.
    for (std::size_t i = 0; i + 1 < m_rows.size(); ++i) {
        if (m_rows[i].page.key == key) {
            const RoutePage& above = m_rows[i + 1].page;
            QVariantMap out = above.match.route ? above.match.route->data : QVariantMap();
            // These inserts come after the copy of the route's data, so they replace entries named
            // "key" or "path" there.
            out.insert(QStringLiteral("key"), above.key);
            out.insert(QStringLiteral("path"), above.match.location.path);
            return out;
        }
    }
    return {};
}

int RouteStackModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant RouteStackModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row& row = m_rows[std::size_t(index.row())];
    switch (role) {
    case KeyRole:
        return row.page.key;
    case LocationRole:
        return row.page.match.location.toString();
    case PathRole:
        return row.page.match.location.path;
    case DataRole:
        return row.page.match.route ? row.page.match.route->data : QVariantMap();
    case ArgumentsRole:
        return row.page.arguments();
    case LeavingRole:
        return row.leaving;
    case IndexRole:
        return index.row();
    default:
        return {};
    }
}

QHash<int, QByteArray> RouteStackModel::roleNames() const
{
    return {{KeyRole, "pageKey"},    {LocationRole, "pageLocation"},   {PathRole, "pagePath"},
            {DataRole, "pageData"},  {ArgumentsRole, "pageArguments"}, {LeavingRole, "pageLeaving"},
            {IndexRole, "pageIndex"}};
}

} // namespace ostrel
