// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "surface_helpers.h"

#include "design_context.h"
#include "design_theme.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQmlProperty>
#include <QQuickItem>

namespace ostrel {

namespace {

// Puts a subtree under a TvSurfaceRoot when the context item's theme is for TV. wrapForTvSurface()
// hands back the child when there is nothing to wrap or creation fails, and the existing root when
// the child's holder already sits in one. Otherwise it creates a root from QML text, gives it the
// child's place and moves the child into its content. A root is recognised by its tvSurfaceRoot
// property alone.
bool isTvSurfaceRoot(const QQuickItem* item) { return item && item->property("tvSurfaceRoot").toBool(); }

} // namespace

SurfaceHelpers::SurfaceHelpers(QObject* parent)
    : QObject(parent)
{
}

QQuickItem* SurfaceHelpers::wrapForTvSurface(QQuickItem* context, QQuickItem* child) const
{
    DesignContext* design = context ? DesignContext::of(context) : nullptr;
    if (!child || !design || !design->theme() || !design->theme()->tv())
        return child;
    // The root's holder sits between it and the child.
    QQuickItem* holder = child->parentItem();
    if (holder && isTvSurfaceRoot(holder->parentItem()))
        return holder->parentItem();

    QQmlEngine* engine = qmlEngine(context);
    if (!engine)
        return child;
    QQmlComponent component(engine);
    component.setData("import Ostrel.Design.Focus\nTvSurfaceRoot {}", QUrl());
    // A child made outside QML has no context of its own.
    QQmlContext* creation = qmlContext(child) ? qmlContext(child) : engine->rootContext();
    auto* root = qobject_cast<QQuickItem*>(component.create(creation));
    if (!root) {
        qWarning().noquote() << "wrapForTvSurface:" << component.errorString();
        return child;
    }
    QQuickItem* place = child->parentItem();
    // The QObject parent decides who deletes the root, the parent item where it is shown; both are
    // needed.
    root->setParent(place ? static_cast<QObject*>(place) : child->parent());
    root->setParentItem(place);
    if (place) {
        // Just above the child among its siblings, so that what was drawn over it still is.
        root->stackBefore(child);
        QQmlProperty(root, QStringLiteral("anchors.fill")).write(QVariant::fromValue(place));
    }
    QQmlListReference content(root, "content");
    // Comes last, as stackBefore() needs the root and the child to be siblings.
    content.append(child);
    return root;
}

} // namespace ostrel
