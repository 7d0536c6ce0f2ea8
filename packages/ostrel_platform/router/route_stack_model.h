// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "router/router.h"

#include <QAbstractListModel>
#include <QPointer>

namespace ostrel {

// The router's pages as a list model for a QML page stack. A page popped off the router stays
// in the model, marked leaving, until the stack's view calls finishLeaving(key) once its
// transition ran; kept pages keep their rows (and so their screens).
class RouteStackModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { KeyRole = Qt::UserRole + 1, LocationRole, PathRole, DataRole, ArgumentsRole, LeavingRole, IndexRole };

    explicit RouteStackModel(QObject* parent = nullptr);

    void setRouter(Router* router);
    Router* router() const { return m_router; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void finishLeaving(const QString& key);
    // The data of the page above `key` among the pages that stay or leave (empty at the top).
    Q_INVOKABLE QVariantMap pageAbove(const QString& key) const;

signals:
    void countChanged();

private:
    struct Row {
        RoutePage page;
        bool leaving = false;
    };
    void sync();

    QPointer<Router> m_router;
    std::vector<Row> m_rows;
};

} // namespace ostrel
