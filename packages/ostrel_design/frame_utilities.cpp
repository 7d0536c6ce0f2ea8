// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "frame_utilities.h"

#include "focus/directional_focus.h"

#include <QEasingCurve>
#include <QJSEngine>
#include <QPropertyAnimation>
#include <QQuickWindow>
#include <QTimer>

namespace ostrel {

namespace {

// Scrolls lists for screens and hands focus on once a scroll has ended. A scroll to the top enters
// the list in m_running, animates contentY to originY and ends in focusAfterFrame, which removes
// the list and focuses the target; a list already at its top goes straight to that last step. QML
// and C++ share one static instance.
QEasingCurve easeOutCubic()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1, 1));
    return curve;
}

} // namespace

FrameUtilities* FrameUtilities::create(QQmlEngine*, QJSEngine*)
{
    FrameUtilities* utilities = &instance();
    // The instance is a function-local static, so the QML engine must not take ownership and
    // delete it.
    QJSEngine::setObjectOwnership(utilities, QJSEngine::CppOwnership);
    return utilities;
}

FrameUtilities& FrameUtilities::instance()
{
    static FrameUtilities utilities;
    return utilities;
}

void FrameUtilities::revealFocusedItem(QQuickItem* node)
{
    if (!node || !node->window() || !node->hasActiveFocus())
        return;
    // Not measurable yet: centred in every list, as a plain ensure-visible would.
    if (!ensureFocusedVisible(node, 300, easeOutCubic()))
        revealInScrollables(node, RevealAlignment::centre, 300, easeOutCubic());
}

void FrameUtilities::scrollToTopAndRefresh(QQuickItem* list, QQuickItem* focusTarget)
{
    if (!list || m_running.contains(list))
        return;
    m_running.insert(list);
    QPointer<QQuickItem> guard(list);
    QPointer<QQuickItem> target(focusTarget);
    // The top of a list's content is not always 0, so position and target are both taken relative
    // to originY.
    const qreal top = list->property("originY").toReal();
    if (list->property("contentY").toReal() <= top) {
        focusAfterFrame(guard, target);
        return;
    }
    auto* animation = new QPropertyAnimation(list, "contentY", list);
    animation->setDuration(340);
    animation->setEndValue(top);
    animation->setEasingCurve(easeOutCubic());
    connect(animation, &QPropertyAnimation::finished, this, [this, guard, target] { focusAfterFrame(guard, target); });
    // A list that goes mid-way takes its animation with it; its guard goes too.
    connect(list, &QObject::destroyed, this, [this, list] { m_running.remove(list); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void FrameUtilities::focusAfterFrame(QPointer<QQuickItem> list, QPointer<QQuickItem> target)
{
    QQuickWindow* window = list ? list->window() : nullptr;
    auto finish = [this, list, target] {
        // The entry is removed before focus moves, so a focus handler can already start a new
        // scroll of this list. A target that is gone or has no window gets no focus.
        if (list)
            m_running.remove(list.data());
        if (list && target && target->window())
            target->forceActiveFocus(Qt::OtherFocusReason);
    };
    // Without a window no frame would come, and the list would stay in m_running and block later
    // calls.
    if (!window) {
        finish();
        return;
    }
    // afterAnimating fires before the frame is rendered, so the zero timer puts the finish off
    // until control is back in the event loop.
    connect(
        window, &QQuickWindow::afterAnimating, this, [finish] { QTimer::singleShot(0, finish); },
        Qt::SingleShotConnection);
    // An idle window draws nothing by itself; this requests the frame that the connection above
    // waits for.
    window->update();
}

} // namespace ostrel
