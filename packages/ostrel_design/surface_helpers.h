// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace ostrel {

// What a screen does to a subtree of its own according to the surface the context item is on.
class SurfaceHelpers : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SurfaceHelpers(QObject* parent = nullptr);

    // On the TV theme the child is moved into a new TvSurfaceRoot that takes its place (filling
    // the child's former parent), and that root is answered; a child already inside one keeps
    // it. Elsewhere the child itself is answered, untouched.
    Q_INVOKABLE QQuickItem* wrapForTvSurface(QQuickItem* context, QQuickItem* child) const;
};

} // namespace ostrel
