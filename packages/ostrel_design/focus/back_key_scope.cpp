// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "focus/back_key_scope.h"

namespace ostrel {

// Turns Escape, Meta+[ and the mouse's back button into backRequested() and ignores other events,
// so Qt offers them to the parent item; with m_backEnabled false, these are passed on as well.
BackKeyScope::BackKeyScope(QQuickItem* parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::BackButton);
}

void BackKeyScope::setBackEnabled(bool enabled)
{
    if (m_backEnabled == enabled)
        return;
    m_backEnabled = enabled;
    emit backEnabledChanged();
}

void BackKeyScope::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag says where a key sits, so it is dropped; the comparisons after it are exact,
    // and Shift+Escape does not match.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool escape = event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier;
    const bool metaBracket = event->key() == Qt::Key_BracketLeft && modifiers == Qt::MetaModifier;
    if (m_backEnabled && (escape || metaBracket)) {
        event->accept();
        emit backRequested();
        return;
    }
    event->ignore();
}

void BackKeyScope::mousePressEvent(QMouseEvent* event)
{
    if (m_backEnabled && (event->buttons() & Qt::BackButton)) {
        event->accept();
        emit backRequested();
        return;
    }
    event->ignore();
}

} // namespace ostrel
