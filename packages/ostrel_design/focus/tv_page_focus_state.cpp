// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "focus/tv_page_focus_state.h"

#include "focus/tv_focus_shell.h"

#include <QQuickWindow>

namespace ostrel {

// Puts keyboard focus back on a page's control when the route, page, shell or window changes, or
// when the focused control goes away. The setters schedule restorePageFocus for after the next
// frame, with one delayed retry; a new route key also starts a run of hand-over steps, one per
// frame, that move focus out of the rail. A watch on the window's focus item lets a loss settle
// and then forces a restore. Restore and hand-over both prefer the node remembered for m_routeKey,
// then the page's entry node, and both yield to focus held beside the shell.
TvPageFocusState::TvPageFocusState(QObject* parent)
    : QObject(parent)
{
}

TvPageFocusState::~TvPageFocusState()
{
    m_restoreTimer.cancel();
    m_settleTimer.cancel();
}

void TvPageFocusState::setShell(TvFocusShell* shell)
{
    if (m_shell == shell)
        return;
    // The old shell must not keep calling in through windowChanged; watchFocus below drops the
    // connection to its window.
    if (m_shell)
        disconnect(m_shell, nullptr, this, nullptr);
    m_shell = shell;
    if (m_shell)
        connect(m_shell, &QQuickItem::windowChanged, this, [this] {
            // The focus signal belongs to the window, not the shell, so a shell that moves to
            // another window needs a new connection.
            watchFocus();
            scheduleRestore();
        });
    watchFocus();
    emit shellChanged();
    scheduleRestore();
}

void TvPageFocusState::setRouteKey(const QString& key)
{
    if (m_routeKey == key)
        return;
    m_routeKey = key;
    emit routeKeyChanged();
    startHandOver();
    scheduleRestore();
}

void TvPageFocusState::setPendingFocus(QQuickItem* node)
{
    if (m_pending == node)
        return;
    m_pending = node;
    emit pendingFocusChanged();
}

void TvPageFocusState::setPage(QQuickItem* page)
{
    if (m_page == page)
        return;
    m_page = page;
    emit pageChanged();
    scheduleRestore();
}

// True means there is nothing left to do: focus is held beside the shell, is already usable, or
// was just taken by a candidate. False makes scheduleRestore try again. With force, a usable focus
// is not kept and the candidates are tried straight away.
bool TvPageFocusState::restorePageFocus(bool force)
{
    if (!m_shell)
        return false;
    // A sheet or picker above the page has the keys, even while its list is still empty.
    if (m_shell->focusHeldBeside())
        return true;
    FocusHistory* history = m_shell->history();
    FocusRegionRegistry* registry = m_shell->registry();
    // Pruning comes before the lookups below, so they work on the pruned history and regions.
    if (history)
        history->pruneFocusHistory();
    if (registry)
        registry->pruneFocusRegions();
    QQuickItem* remembered = nullptr;
    if (!m_routeKey.isEmpty() && history) {
        if (const FocusEntry* entry = history->latestEntryForRoute(m_routeKey))
            remembered = entry->node;
    }
    QQuickItem* pageEntry = registry ? registry->regionEntryNode(focus_region::page()) : nullptr;
    QQuickItem* railEntry = registry ? registry->regionEntryNode(focus_region::rail()) : nullptr;
    QQuickItem* primary = m_shell->primaryFocus();
    if (!force && isFocusUsable(primary)) {
        const bool inRail = registry && registry->regionOfNode(primary) == focus_region::rail();
        // Usable focus in the rail moves to the page only when the route has no usable remembered
        // node. The result is true even if the page entry could not take focus, so no retry
        // follows.
        if (inRail && !isFocusUsable(remembered))
            focusIfUsable(pageEntry);
        return true;
    }
    return focusIfUsable(remembered) || focusIfUsable(pageEntry) || focusIfUsable(railEntry);
}

// True ends the hand-over run. After moving focus itself it still returns false, so the next
// frame's step checks that the focus stayed outside the rail.
bool TvPageFocusState::handOverFromRail()
{
    if (!m_shell)
        return false;
    if (m_shell->focusHeldBeside())
        return true;
    FocusRegionRegistry* registry = m_shell->registry();
    if (registry)
        registry->pruneFocusRegions();
    QQuickItem* primary = m_shell->primaryFocus();
    const QString primaryRegion = registry && primary ? registry->regionOfNode(primary) : QString();
    if (isFocusUsable(primary) && primaryRegion != focus_region::rail())
        return true;
    FocusHistory* history = m_shell->history();
    QQuickItem* remembered = nullptr;
    if (!m_routeKey.isEmpty() && history) {
        if (const FocusEntry* entry = history->latestEntryForRoute(m_routeKey))
            remembered = entry->node;
    }
    // A remembered node in the rail is passed over, since focusing it would keep focus in the
    // region being left.
    if (remembered && (!registry || registry->regionOfNode(remembered) != focus_region::rail()) &&
        focusIfUsable(remembered))
        return false;
    focusIfUsable(registry ? registry->regionEntryNode(focus_region::page()) : nullptr);
    return false;
}

bool TvPageFocusState::takePendingFocus()
{
    QQuickItem* node = m_pending;
    // Cleared before the attempt, so the node is tried once even if it cannot take focus. A node
    // destroyed meanwhile reads as null here and causes no signal.
    if (m_pending) {
        m_pending = nullptr;
        emit pendingFocusChanged();
    }
    return focusIfUsable(node);
}

void TvPageFocusState::startHandOver()
{
    if (!m_shell)
        return;
    // A higher run number stops the steps of an earlier hand-over: after two quick route changes
    // the waiting step of run 1 finds 2 in m_handOverRun and returns.
    handOverStep(QPointer<TvPageFocusState>(this), ++m_handOverRun, 0);
}

// Each frame schedules the next with its own copy of what it needs: nothing holds itself, so
// nothing outlives the last frame.
void TvPageFocusState::handOverStep(QPointer<TvPageFocusState> self, quint64 run, int frame)
{
    runAfterFrame(self->m_shell, [self, run, frame] {
        if (!self || self->m_handOverRun != run || !self->m_shell || !self->m_shell->window())
            return;
        // Frames count from 0, so with handOverFrames at 12 the last step is frame 11.
        if (self->handOverFromRail() || frame + 1 >= handOverFrames)
            return;
        handOverStep(self, run, frame + 1);
    });
}

void TvPageFocusState::scheduleRestore()
{
    if (!m_shell)
        return;
    QPointer<TvPageFocusState> self(this);
    runAfterFrame(m_shell, [self] {
        if (!self || self->restorePageFocus(false) || !self->m_shell)
            return;
        // A newer request replaces a waiting retry. The retry itself ignores its result, so it
        // does not repeat.
        self->m_restoreTimer.cancel();
        self->m_restoreTimer = self->m_shell->scheduler().singleShot(restoreRetry, [self] {
            if (self)
                self->restorePageFocus(false);
        });
    });
}

void TvPageFocusState::watchFocus()
{
    // Disconnecting first keeps a second call for the same window from connecting twice.
    disconnect(m_focusWatch);
    QQuickWindow* window = m_shell ? m_shell->window() : nullptr;
    if (window)
        m_focusWatch = connect(window, &QQuickWindow::activeFocusItemChanged, this, &TvPageFocusState::onFocusChanged);
}

bool TvPageFocusState::focusLost() const
{
    return m_shell && m_shell->window() && !m_shell->primaryFocus() && !m_shell->focusHeldBeside();
}

void TvPageFocusState::onFocusChanged()
{
    // One settling period runs at a time. Further changes are ignored because the check at its end
    // reads the focus afresh.
    if (m_settling || !focusLost())
        return;
    m_settling = true;
    QPointer<TvPageFocusState> self(this);
    runAfterFrame(m_shell, [self] {
        if (!self || !self->m_shell) {
            if (self)
                self->m_settling = false;
            return;
        }
        self->m_settleTimer.cancel();
        self->m_settleTimer = self->m_shell->scheduler().singleShot(lostFocusSettle, [self] {
            if (!self)
                return;
            self->m_settling = false;
            // Everything is checked again after the delay: focus may have landed somewhere by
            // itself, another route may be on top, or the shell may already show a route other
            // than m_routeKey.
            if (self->m_shell && self->m_shell->routeCurrent() && self->m_shell->route() == self->m_routeKey &&
                self->focusLost())
                self->restorePageFocus(true);
        });
    });
}

} // namespace ostrel
