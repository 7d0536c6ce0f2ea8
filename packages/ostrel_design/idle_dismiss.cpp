// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "idle_dismiss.h"

#include "design_context.h"

#include <QQuickWindow>

namespace ostrel {

// Runs a single countdown that ends in `expired` unless input stops it first. The timer starts
// when the component is complete; keys are seen through an event filter on the window, pointer
// input arrives as the item's own events, and both lead to cancel.
IdleDismissWrapper::IdleDismissWrapper(QQuickItem* parent)
    : QQuickItem(parent)
{
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::AllButtons);
}

IdleDismissWrapper::~IdleDismissWrapper()
{
    m_timer.cancel();
    // The guarded pointer is null if the window was destroyed first.
    if (m_window)
        m_window->removeEventFilter(this);
}

void IdleDismissWrapper::componentComplete()
{
    QQuickItem::componentComplete();
    DesignContext* design = DesignContext::of(this);
    Scheduler& scheduler = design ? design->scheduler() : Scheduler::system();
    QPointer<IdleDismissWrapper> self(this);
    m_timer = scheduler.singleShot(delay, [self] {
        if (!self)
            return;
        emit self->pendingChanged();
        emit self->expired();
    });
    emit pendingChanged();
}

void IdleDismissWrapper::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    // The filter follows the item, so keys in a window it has left no longer cancel the countdown.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = value.window;
    if (m_window)
        m_window->installEventFilter(this);
}

void IdleDismissWrapper::cancel()
{
    // Further input after the first cancel emits no more signals.
    if (!m_timer.isActive())
        return;
    m_timer.cancel();
    emit pendingChanged();
}

bool IdleDismissWrapper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::KeyPress)
        cancel();
    return false;
}

void IdleDismissWrapper::hoverEnterEvent(QHoverEvent* event)
{
    cancel();
    event->ignore();
}

void IdleDismissWrapper::mousePressEvent(QMouseEvent* event)
{
    cancel();
    // Ignored so the press can still reach items underneath.
    event->ignore();
}

} // namespace ostrel
