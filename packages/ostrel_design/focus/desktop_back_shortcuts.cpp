// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "focus/desktop_back_shortcuts.h"

#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

namespace ostrel {

DesktopBackShortcuts::DesktopBackShortcuts(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemIsFocusScope, true);
    setAcceptedMouseButtons(Qt::BackButton);
}

void DesktopBackShortcuts::setBackEnabled(bool enabled)
{
    if (m_backEnabled == enabled)
        return;
    m_backEnabled = enabled;
    emit backEnabledChanged();
}

void DesktopBackShortcuts::componentComplete()
{
    QQuickItem::componentComplete();
    scheduleFocusClaim();
}

void DesktopBackShortcuts::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange && data.window)
        scheduleFocusClaim();
}

// Once, after the scene holding it is built: a posted call runs when the loading has ended.
void DesktopBackShortcuts::scheduleFocusClaim()
{
    if (m_claimScheduled || !isComponentComplete() || !window())
        return;
    m_claimScheduled = true;
    QTimer::singleShot(0, this, [self = QPointer(this)] {
        if (self)
            self->claimFocusIfUnheld();
    });
}

namespace {

// The item that holds the focus, or will once the window is active: the scopes' chain of
// focused children from the window's root.
QQuickItem* heldFocus(QQuickWindow* window)
{
    if (QQuickItem* active = window->activeFocusItem())
        return active;
    QQuickItem* item = window->contentItem();
    while (item && item->isFocusScope() && item->scopedFocusItem())
        item = item->scopedFocusItem();
    return item == window->contentItem() ? nullptr : item;
}

} // namespace

void DesktopBackShortcuts::claimFocusIfUnheld()
{
    QQuickWindow* shown = window();
    if (!shown)
        return;
    // Focus held inside it, or in a dialog or panel elsewhere, stays where it is.
    QQuickItem* focused = heldFocus(shown);
    if (focused && focused != this && !focused->isAncestorOf(this))
        return;
    forceActiveFocus(Qt::OtherFocusReason);
}

void DesktopBackShortcuts::keyPressEvent(QKeyEvent* event)
{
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

void DesktopBackShortcuts::mousePressEvent(QMouseEvent* event)
{
    if (m_backEnabled && (event->buttons() & Qt::BackButton)) {
        event->accept();
        emit backRequested();
        return;
    }
    event->ignore();
}

} // namespace ostrel
