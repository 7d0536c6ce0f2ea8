// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/tv_shell_state.h"

#include "design_context.h"
#include "focus/focus_item_core.h"
#include "focus/tv_focus_shell.h"
#include "focus/tv_page_focus_state.h"
#include "frame_utilities.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace ostrel {

namespace {

// Observes the window's key events and active focus on behalf of the TV shell. Arrow presses seen
// by the event filter feed a repeat counter, and some of them queue one extra focus move. Focus
// changes update m_railFocused, which also decides what a focus retry asks of the page, and bring
// a focused page control into view. Deferred work goes through runAfterFrame and tests its guarded
// pointers first, since the objects may be gone by then. The filter and the focus connection move
// along when the item changes window.
bool isArrow(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

int directionOf(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return int(FocusDirection::up);
    case Qt::Key_Right:
        return int(FocusDirection::right);
    case Qt::Key_Down:
        return int(FocusDirection::down);
    // Any key but the other three arrows ends up here, so callers must have passed isArrow first.
    default:
        return int(FocusDirection::left);
    }
}

// The region of the focus item that holds `node` (the node itself or an ancestor).
QString regionOf(QQuickItem* node)
{
    for (QQuickItem* item = node; item; item = item->parentItem()) {
        if (auto* core = qobject_cast<FocusItemCore*>(item))
            return core->region();
    }
    return QString();
}

} // namespace

bool ArrowRepeatCounter::arrowDown(int key, Micros now)
{
    // A press exactly 220 ms after the last one still continues the run; a later one, or another
    // arrow, starts again at 1.
    if (now - m_last > gap || !m_key || *m_key != key)
        m_count = 1;
    else
        ++m_count;
    m_last = now;
    m_key = key;
    // Presses 1, 2, 3 and 5 of a run give false; 4, 6 and 8 give true.
    return m_count >= 4 && m_count % 2 == 0;
}

void ArrowRepeatCounter::reset()
{
    m_count = 0;
    // The empty key alone makes the next press start at 1, so m_last can stay as it is.
    m_key.reset();
}

TvShellState::TvShellState(QQuickItem* parent)
    : QQuickItem(parent)
{
}

TvShellState::~TvShellState()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void TvShellState::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // Leaving a window arrives here too, with a null window, and then only detaches.
    if (change == ItemSceneChange)
        followWindow(value.window);
}

void TvShellState::followWindow(QQuickWindow* window)
{
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_focusWatch);
    }
    m_window = window;
    if (!window)
        return;
    window->installEventFilter(this);
    m_focusWatch = connect(window, &QQuickWindow::activeFocusItemChanged, this, &TvShellState::onFocusChanged);
    // Focus the window already holds raises no signal, so it is read once here.
    onFocusChanged();
}

void TvShellState::onFocusChanged()
{
    QQuickItem* focused = m_window ? m_window->activeFocusItem() : nullptr;
    const bool inRail = focused && isAncestorOf(focused) && regionOf(focused) == QStringLiteral("tv-rail");
    if (inRail != m_railFocused) {
        m_railFocused = inRail;
        emit railFocusedChanged();
    }
    // Whatever moved the focus into the page, the focused control ends up in view.
    if (focused && !inRail && isAncestorOf(focused))
        revealAfterFrame(focused, revealRetryFrames);
}

void TvShellState::revealAfterFrame(QPointer<QQuickItem> node, int retries)
{
    QPointer<TvShellState> self(this);
    runAfterFrame(this, [self, node, retries] {
        if (!self || !node || !node->hasActiveFocus())
            return;
        // Starting with 3 retries, an item without a size waits at 3, 2 and 1; at 0 it is revealed
        // whatever its size.
        if ((node->width() <= 0 || node->height() <= 0) && retries > 0) {
            self->revealAfterFrame(node, retries - 1);
            return;
        }
        FrameUtilities::instance().revealFocusedItem(node);
    });
}

bool TvShellState::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || !isVisible())
        return false;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Held keys repeat as presses; the system's own auto-repeat of one press is not counted.
    if (event->type() == QEvent::KeyRelease) {
        // An auto-repeat release belongs to a key still held; resetting on it would break the run
        // before the fourth press.
        if (!key->isAutoRepeat()) {
            m_counter.reset();
            emit repeatCountChanged();
        }
        return false;
    }
    if (!isArrow(key->key())) {
        m_counter.reset();
        emit repeatCountChanged();
        return false;
    }
    DesignContext* design = DesignContext::of(this);
    const Micros now = design ? design->clock().now() : Clock::system().now();
    const bool extra = m_counter.arrowDown(key->key(), now);
    emit repeatCountChanged();
    if (extra)
        boost(key->key());
    return false;
}

void TvShellState::retryFocusRequest(TvPageFocusState* pageFocus)
{
    retryStep(pageFocus, ++m_focusGeneration, focusRetryFrames);
}

void TvShellState::retryStep(QPointer<TvPageFocusState> pageFocus, quint64 generation, int left)
{
    if (left <= 0)
        return;
    QPointer<TvShellState> self(this);
    runAfterFrame(this, [self, pageFocus, generation, left] {
        // A different generation means a newer retryFocusRequest has taken over, so this chain
        // ends.
        if (!self || !pageFocus || self->m_focusGeneration != generation)
            return;
        const bool placed = self->m_railFocused ? pageFocus->handOverFromRail() : pageFocus->restorePageFocus(true);
        if (!placed)
            self->retryStep(pageFocus, generation, left - 1);
    });
    // An idle window may draw no frame, and the step above waits for one.
    if (m_window)
        m_window->update();
}

void TvShellState::boost(int key)
{
    QPointer<TvShellState> self(this);
    // The filter sees the press before the focused item does; waiting for the frame puts the extra
    // step after the item's own handling.
    runAfterFrame(this, [self, key] {
        if (!self)
            return;
        if (TvFocusShell* shell = TvFocusShell::of(self))
            shell->moveFocus(directionOf(key));
    });
}

} // namespace ostrel
