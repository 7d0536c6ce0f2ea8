// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "focus/focus_item_core.h"

#include "focus/directional_focus.h"
#include "focus/focus_keys.h"
#include "focus/focus_regions.h"
#include "focus/tv_focus_shell.h"

#include <QMetaMethod>
#include <QQuickWindow>
#include <QTimer>

#include <limits>

namespace ostrel {

// Keeps one focusable control, either the item itself or an adopted node, registered with the
// shell around it, and turns its focus and key events into signals. Completion adopts the node,
// finds the shell and its registry, registers, then asks for autofocus. node() decides which item
// counts as the control, so the node is unregistered before it is released or swapped. Gaining
// focus records history and reveals the control; losing it starts a deferred check that passes
// focus to a neighbour if the item has left the scene.
FocusItemCore::FocusItemCore(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Its own node: can take focus and is visited by traversal.
    setActiveFocusOnTab(true);
}

FocusItemCore::~FocusItemCore()
{
    // A loss still waiting for its zero timer counts too, because that timer dies with this
    // object. The hand-off reads the node and the registry, so it runs before both are let go.
    if (m_focused || m_lossPending)
        handOffFocus();
    m_holdTimer.cancel();
    unregisterNode();
    releaseNode();
}

QQuickItem* FocusItemCore::node() const { return m_node ? m_node.data() : const_cast<FocusItemCore*>(this); }

void FocusItemCore::setRegion(const QString& region)
{
    if (m_region == region)
        return;
    // An empty new region makes registerNode return early, so this call is what takes the node out
    // of the old one.
    unregisterNode();
    m_region = region;
    registerNode();
    emit regionChanged();
}

void FocusItemCore::setIsEntryPoint(bool entryPoint)
{
    if (m_isEntryPoint == entryPoint)
        return;
    m_isEntryPoint = entryPoint;
    registerNode();
    emit isEntryPointChanged();
}

void FocusItemCore::setEntryPriority(int priority)
{
    if (m_entryPriority == priority)
        return;
    m_entryPriority = priority;
    registerNode();
    emit entryPriorityChanged();
}

void FocusItemCore::setFocusId(const QString& id)
{
    if (m_focusId == id)
        return;
    m_focusId = id;
    registerNode();
    emit focusIdChanged();
}

void FocusItemCore::setAutofocus(bool autofocus)
{
    if (m_autofocus == autofocus)
        return;
    // Autofocus is applied once, from componentComplete. Clearing the flag before the deferred
    // callback runs cancels it; setting it after completion moves no focus.
    m_autofocus = autofocus;
    emit autofocusChanged();
}

void FocusItemCore::setHandOffOnRemove(bool handOff)
{
    if (m_handOffOnRemove == handOff)
        return;
    m_handOffOnRemove = handOff;
    emit handOffOnRemoveChanged();
}

void FocusItemCore::setNodeKeepsKeys(bool keeps)
{
    if (m_nodeKeepsKeys == keeps)
        return;
    m_nodeKeepsKeys = keeps;
    emit nodeKeepsKeysChanged();
}

void FocusItemCore::setHoldDuration(int ms)
{
    if (m_holdMs == ms)
        return;
    // A hold already being timed keeps its old duration; the new one counts from the next press.
    m_holdMs = ms;
    emit holdDurationChanged();
}

void FocusItemCore::setRevealMargin(qreal margin)
{
    if (qFuzzyCompare(m_revealMargin, margin))
        return;
    m_revealMargin = margin;
    emit revealMarginChanged();
}

void FocusItemCore::setFocusNode(QQuickItem* node)
{
    if (m_external == node)
        return;
    m_external = node;
    // Before completion the node is only stored, and componentComplete adopts it. Afterwards the
    // order matters: unregisterNode must still see the old node, and registerNode the new one.
    if (isComponentComplete()) {
        unregisterNode();
        releaseNode();
        adoptNode();
        registerNode();
    }
    emit focusNodeChanged();
}

void FocusItemCore::requestFocus() { node()->forceActiveFocus(Qt::OtherFocusReason); }

void FocusItemCore::componentComplete()
{
    QQuickItem::componentComplete();
    // The node is settled first because followShell registers whatever node() returns.
    adoptNode();
    followShell();
    applyAutofocus();
}

void FocusItemCore::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // Moves during construction are skipped, since componentComplete looks up the shell itself.
    if (!isComponentComplete())
        return;
    if (change == ItemParentHasChanged || change == ItemSceneChange)
        followShell();
}

TvFocusShell* FocusItemCore::liveShell() const { return qobject_cast<TvFocusShell*>(m_shell.data()); }

void FocusItemCore::followShell()
{
    TvFocusShell* shell = TvFocusShell::of(this);
    if (shell != m_shell) {
        disconnect(m_shellWatch);
        m_shell = shell;
        // A shell that swaps its registry runs this method again, which moves the node from the
        // old registry to the new one.
        if (shell)
            m_shellWatch = connect(shell, &TvFocusShell::registryChanged, this, &FocusItemCore::followShell);
    }
    FocusRegionRegistry* registry = shell ? shell->registry() : nullptr;
    if (registry != m_registry) {
        // Taken out of the page while focused: hand focus on while the old region is known.
        if ((m_focused || m_lossPending) && (!parentItem() || !window()))
            handOffFocus();
        // Must come before the assignment below, or the node would stay listed in the registry it
        // leaves.
        unregisterNode();
        m_registry = registry;
    }
    registerNode();
}

void FocusItemCore::registerNode()
{
    if (!m_registry || m_region.isEmpty() || !isComponentComplete())
        return;
    QQuickItem* target = node();
    // Re-registering replaces the node's entry point instead of adding another.
    m_registry->unregisterFocusNode(target);
    m_registry->registerFocusNode(m_region, target, m_focusId, m_entryPriority, m_isEntryPoint);
}

void FocusItemCore::unregisterNode()
{
    // The registry finds the entry by node, so call this while node() still returns the item that
    // was registered.
    if (m_registry)
        m_registry->unregisterFocusNode(node());
}

void FocusItemCore::adoptNode()
{
    m_node = m_external;
    QQuickItem* target = node();
    if (m_node) {
        // Only one of the two items is a tab stop, so traversal does not halt twice on one
        // control.
        setActiveFocusOnTab(false);
        m_node->setActiveFocusOnTab(true);
        m_node->installEventFilter(this);
    } else {
        setActiveFocusOnTab(true);
    }
    m_nodeFocusWatch = connect(target, &QQuickItem::activeFocusChanged, this, &FocusItemCore::onNodeFocusChanged);
    // Pruning drops nodes while they are hidden or disabled; they come back when usable again.
    auto comeBack = [this] {
        QQuickItem* target = node();
        // A node that is shown again but has a disabled ancestor still fails this test; it
        // registers once the last obstacle goes.
        if (canTakeFocus(target)) {
            registerNode();
        } else if (target->hasActiveFocus()) {
            // A hidden or disabled control gives its focus back to its scope.
            target->setFocus(false);
        }
    };
    m_nodeVisibleWatch = connect(target, &QQuickItem::visibleChanged, this, comeBack);
    m_nodeEnabledWatch = connect(target, &QQuickItem::enabledChanged, this, comeBack);
    emit nodeChanged();
    // A node adopted while it already has focus sends no change signal, so the gain is handled
    // here.
    if (target->hasActiveFocus())
        onNodeFocusChanged();
}

void FocusItemCore::releaseNode()
{
    disconnect(m_nodeFocusWatch);
    disconnect(m_nodeVisibleWatch);
    disconnect(m_nodeEnabledWatch);
    if (m_node)
        m_node->removeEventFilter(this);
    // From here node() returns this item again, so any unregistering of the adopted node has to
    // happen before.
    m_node = nullptr;
}

void FocusItemCore::applyAutofocus()
{
    if (!m_autofocus)
        return;
    QPointer<FocusItemCore> self(this);
    // Waits for a frame and tests everything at that point, so a route change, an opened sheet or
    // a focus gained in the meantime is respected. A control that has had focus once is not pulled
    // back to it.
    runAfterFrame(this, [self] {
        if (!self || !self->m_autofocus || self->m_focusedOnce)
            return;
        TvFocusShell* shell = self->liveShell();
        if (shell && !shell->routeCurrent())
            return;
        // Controls that appear under an open sheet or picker leave it the keys.
        if (shell && shell->focusHeldBeside())
            return;
        // The rail's entries are made again when the destinations change (a profile that opens,
        // the language): a new one does not pull the keys out of the page that holds them.
        if (shell && self->m_region == focus_region::rail()) {
            QQuickItem* primary = shell->primaryFocus();
            FocusRegionRegistry* registry = shell->registry();
            if (isFocusUsable(primary) && registry && registry->regionOfNode(primary) != focus_region::rail())
                return;
        }
        focusIfUsable(self->node());
    });
}

void FocusItemCore::onNodeFocusChanged()
{
    QQuickItem* target = node();
    const bool has = target->hasActiveFocus();
    // adoptNode calls this directly as well as through the signal; the test drops a report that
    // changes nothing.
    if (has == m_focused)
        return;
    m_focused = has;
    if (has) {
        m_focusedOnce = true;
        // Kept from the moment of gain because focusRect has no answer once the item is out of its
        // window. handOffFocus measures distances from this rectangle.
        m_lastRect = focusRect(target);
        revealInVerticalList(target, 3);
        emit focusChange(true);
        if (TvFocusShell* shell = liveShell())
            shell->recordFocusOnGain(target, m_region, m_focusId);
        QPointer<FocusItemCore> self(this);
        runAfterFrame(this, [self] {
            // Focus may have moved on during the frame; a row must not scroll for a control that
            // lost it.
            if (self && self->node()->hasActiveFocus())
                revealFocusedInRow(self->node(), self->m_revealMargin);
        });
    } else {
        emit focusChange(false);
        // Focus also goes when the item leaves the scene; that is a removal, handed off below.
        m_lossPending = true;
        QPointer<FocusItemCore> self(this);
        // Whether this was a removal shows only after the current event: by then a removed item
        // has no window or parent. An ordinary move to another control finds both and ends here.
        // If the destructor or followShell hands off sooner, the cleared flag makes this callback
        // do nothing.
        QTimer::singleShot(0, this, [self] {
            if (!self || !self->m_lossPending)
                return;
            self->m_lossPending = false;
            if (!self->window() || !self->parentItem())
                self->handOffFocus();
        });
    }
    emit focusedChanged();
}

void FocusItemCore::handOffFocus()
{
    m_lossPending = false;
    // A control that never gained focus, or had no size when it did, has no rectangle to measure
    // from and hands nothing on.
    if (m_region.isEmpty() || !m_handOffOnRemove || !m_registry || !m_lastRect)
        return;
    QQuickItem* self = node();
    const QPointF centre = m_lastRect->center();
    QQuickItem* successor = nullptr;
    double best = std::numeric_limits<double>::infinity();
    // Iterates the registry's own list by reference, so nothing in the loop may register or
    // unregister.
    for (const auto& member : m_registry->membersOf(m_region)) {
        if (!member || member == self || !canTakeFocus(member) || !member->window())
            continue;
        const auto rect = focusRect(member);
        if (!rect)
            continue;
        const double dx = rect->center().x() - centre.x();
        const double dy = rect->center().y() - centre.y();
        // The one below wins an exact tie.
        const double score = dx * dx + dy * dy - (dy > 0 ? 1 : 0);
        if (score < best) {
            best = score;
            successor = member;
        }
    }
    if (!successor) {
        // With no neighbour left the region's entry is tried. Leaving the registry first keeps the
        // lookup from offering the control that is going away.
        m_registry->unregisterFocusNode(self);
        QQuickItem* entry = m_registry->regionEntryNode(m_region);
        if (entry != self && isFocusUsable(entry))
            successor = entry;
    }
    if (!successor)
        return;
    QPointer<QQuickItem> next(successor);
    // Tied to the successor rather than to this item, which may be in its destructor. The
    // successor is tested again after the frame, as it can vanish too.
    runAfterFrame(successor, [next] { focusIfUsable(next); });
}

bool FocusItemCore::hasActivate() const
{
    static const QMetaMethod signal = QMetaMethod::fromSignal(&FocusItemCore::activated);
    return isSignalConnected(signal);
}

// A listener on longPressed changes when activation happens: handleKey then waits for the release
// instead of firing on the press.
bool FocusItemCore::hasLongPress() const
{
    static const QMetaMethod signal = QMetaMethod::fromSignal(&FocusItemCore::longPressed);
    return isSignalConnected(signal);
}

// Returns true when the key is used up; the callers accept or ignore the event accordingly.
bool FocusItemCore::handleKey(QKeyEvent* event)
{
    const bool press = event->type() == QEvent::KeyPress;
    TvFocusShell* shell = liveShell();
    if (press && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        // Traversal belongs to the focus root, which knows the groups.
        return shell && shell->tv() && shell->handleRootKey(event);
    }
    if (!isActivationKey(event))
        return false;
    // Without a shell the event alone decides, so a release always counts as up and stray cannot
    // occur.
    const KeyPhase phase = shell                   ? shell->keyPhase(event)
                           : event->isAutoRepeat() ? KeyPhase::repeat
                           : press                 ? KeyPhase::down
                                                   : KeyPhase::up;
    if (!hasLongPress()) {
        // Fires on the first press, so holding the key activates once. Repeats and releases are
        // left unhandled and can travel on to a parent.
        if (!press || phase != KeyPhase::down)
            return false;
        if (hasActivate())
            emit activated();
        return true;
    }
    if (press && phase == KeyPhase::down) {
        m_longPressFired = false;
        m_holdTimer.cancel();
        m_pressedKey = event->key();
        QPointer<FocusItemCore> self(this);
        Scheduler& scheduler = shell ? shell->scheduler() : Scheduler::system();
        // At the default 550 ms, a key released after 300 ms cancels the timer and activates; one
        // held for 600 ms emits longPressed at 550 and its release emits nothing more.
        m_holdTimer = scheduler.singleShot(Millis(m_holdMs), [self] {
            if (!self)
                return;
            self->m_longPressFired = true;
            emit self->longPressed();
        });
        return true;
    }
    if (!press && (phase == KeyPhase::up || phase == KeyPhase::stray)) {
        m_holdTimer.cancel();
        // Only a press this tile saw: a release left over from another control does nothing.
        const bool mine = m_pressedKey && *m_pressedKey == event->key();
        if (mine && !m_longPressFired)
            emit activated();
        m_longPressFired = false;
        m_pressedKey.reset();
        return true;
    }
    // Auto-repeats are swallowed and leave the hold timer running.
    return true;
}

void FocusItemCore::keyPressEvent(QKeyEvent* event)
{
    // With an adopted node the event filter does the work. A key the node ignores can bubble up to
    // this item, and handling it here would process it twice.
    if (!m_node && handleKey(event))
        event->accept();
    else
        event->ignore();
}

void FocusItemCore::keyReleaseEvent(QKeyEvent* event)
{
    if (!m_node && handleKey(event))
        event->accept();
    else
        event->ignore();
}

bool FocusItemCore::eventFilter(QObject* watched, QEvent* event)
{
    // Runs before the node's own key handlers; returning true keeps the key from them. With
    // nodeKeepsKeys set, Tab bypasses handleKey as well.
    if (watched == m_node && !m_nodeKeepsKeys &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (handleKey(key)) {
            key->accept();
            return true;
        }
    }
    return QQuickItem::eventFilter(watched, event);
}

} // namespace ostrel
