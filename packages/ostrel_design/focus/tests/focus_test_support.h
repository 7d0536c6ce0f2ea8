// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "focus/focus_item_core.h"
#include "focus/tv_focus_shell.h"
#include "support/qml_harness.h"
#include "support/qt_print.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QSignalSpy>

namespace ostrel::test {

// Waits for `count` drawn frames, so that after-frame work has run.
inline void waitFrames(QQuickWindow* window, int count = 2)
{
    for (int i = 0; i < count; ++i) {
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        window->update();
        swapped.wait(500);
        QCoreApplication::processEvents();
    }
}

// The focus id of the focused control, "<none>" when focus sits on no control.
inline QString focusedId(QQuickWindow* window)
{
    QQuickItem* item = window->activeFocusItem();
    for (QQuickItem* at = item; at; at = at->parentItem()) {
        if (auto* core = qobject_cast<FocusItemCore*>(at))
            return core->node() == item ? core->focusId() : QStringLiteral("<none>");
    }
    return QStringLiteral("<none>");
}

inline void sendKeyEvent(QQuickWindow* window, QEvent::Type type, int key, bool autoRepeat = false,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QCoreApplication::sendEvent(window, &event);
}

} // namespace ostrel::test
