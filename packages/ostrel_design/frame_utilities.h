// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace ostrel {

// Work that runs across frames on behalf of screens.
class FrameUtilities : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static FrameUtilities* create(QQmlEngine*, QJSEngine*);
    static FrameUtilities& instance();

    // A focused item is scrolled into view in the vertical lists around it (300 ms, ease-out),
    // only as far as needed; an item without focus or out of any window is left alone.
    Q_INVOKABLE void revealFocusedItem(QQuickItem* node);
    // Home's "back to the top": a scrolled list (a Flickable) eases to its top in 340 ms, then,
    // after the frame, `focusTarget` takes focus; at the top only the focus moves. A second call
    // for the same list while one runs does nothing.
    Q_INVOKABLE void scrollToTopAndRefresh(QQuickItem* list, QQuickItem* focusTarget);
    Q_INVOKABLE bool scrollingToTop(QQuickItem* list) const { return m_running.contains(list); }

private:
    FrameUtilities() = default;
    void focusAfterFrame(QPointer<QQuickItem> list, QPointer<QQuickItem> target);

    QSet<const QQuickItem*> m_running;
};

} // namespace ostrel
