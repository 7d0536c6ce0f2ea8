// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "focus/focus_keys.h"

#include <QQuickWindow>

namespace ostrel {

bool isActivationKey(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Select:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}

void HeldKeys::attach(QQuickWindow* window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    m_held.clear();
    m_current = {};
    if (m_window)
        m_window->installEventFilter(this);
}

KeyPhase HeldKeys::phaseWithout(const QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return KeyPhase::repeat;
    return event->type() == QEvent::KeyPress ? KeyPhase::down : KeyPhase::up;
}

KeyPhase HeldKeys::phaseOf(const QKeyEvent* event) const
{
    if (event == m_current.event && event->type() == m_current.type && event->key() == m_current.key)
        return m_current.phase;
    // An event sent to an item directly, past the window.
    return phaseWithout(event);
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        KeyPhase phase;
        if (key->isAutoRepeat()) {
            // X11 sends auto-repeat as release and press pairs: neither ends the hold.
            phase = KeyPhase::repeat;
        } else if (event->type() == QEvent::KeyPress) {
            phase = m_held.contains(key->key()) ? KeyPhase::repeat : KeyPhase::down;
            m_held.insert(key->key());
        } else {
            phase = m_held.remove(key->key()) ? KeyPhase::up : KeyPhase::stray;
        }
        m_current = Seen{key, event->type(), key->key(), phase};
    } else if (watched == m_window && event->type() == QEvent::FocusOut) {
        // Releases are not delivered to a window that lost focus.
        m_held.clear();
    }
    return false;
}

} // namespace ostrel
