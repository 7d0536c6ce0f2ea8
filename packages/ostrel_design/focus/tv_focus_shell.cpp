// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "focus/tv_focus_shell.h"

#include "clock/clock.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QQuickWindow>
#include <QSet>
#include <QTimer>

namespace ostrel {

// Runs the callback at most once, after the next frame of the window that shows `context`. The
// item is also the connection's context and is held through a QPointer, so a callback whose item
// dies first is dropped, and a null item drops it at once. An item without a window waits for its
// first `windowChanged` and then comes through here again.
void runAfterFrame(QQuickItem* context, std::function<void()> callback)
{
    if (!context)
        return;
    QPointer<QQuickItem> guard(context);
    QQuickWindow* window = context->window();
    if (!window) {
        // Not shown yet (still being built): after the first frame it is part of.
        QObject::connect(
            context, &QQuickItem::windowChanged, context,
            [guard, callback = std::move(callback)](QQuickWindow* shown) mutable {
                if (guard && shown)
                    runAfterFrame(guard, std::move(callback));
            },
            Qt::SingleShotConnection);
        return;
    }
    // afterAnimating comes after the frame's polish; the callback runs once that frame is done.
    QObject::connect(
        window, &QQuickWindow::afterAnimating, context,
        [guard, callback = std::move(callback)]() mutable {
            // The zero timer moves the callback out of the signal and into a later turn of the
            // event loop.
            QTimer::singleShot(0, guard.data(), [guard, callback = std::move(callback)] {
                if (guard)
                    callback();
            });
        },
        Qt::SingleShotConnection);
    // An idle window draws nothing by itself, so without this request the callback could wait
    // indefinitely.
    window->update();
}

namespace {

// Shells between their own destructor and the end of the object.
QSet<const QObject*>& tornDownShells()
{
    // The pointers serve only as identities and are never dereferenced from here.
    static QSet<const QObject*> shells;
    return shells;
}

} // namespace

TvFocusShell::TvFocusShell(QQuickItem* parent)
    : FocusTraversalGroup(parent)
    , m_config(RegionNavigationConfig::disabled())
{
    setFlag(ItemIsFocusScope);
    // Coming back to the app, not its first activation, looks for lost focus.
    m_wasActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    // `m_wasActive` stays true once the app has been active, so passing through several inactive
    // states still counts as one absence. Started inactive: the first activation finds
    // `m_leftActive` false and recovers nothing; going inactive then sets it, and the next
    // activation recovers.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) {
            m_leftActive = m_wasActive;
            return;
        }
        const bool resumed = m_leftActive;
        m_wasActive = true;
        m_leftActive = false;
        if (resumed)
            scheduleRecoverLostFocus();
    });
}

TvFocusShell::~TvFocusShell()
{
    // The base item's destructor still tells children and attached objects of parent and window
    // changes; by then this is no longer a shell, so of() must not hand it out.
    tornDownShells().insert(this);
    // The entry has to go once the object ends: a later item allocated at the same address would
    // otherwise be taken for a shell in destruction.
    connect(this, &QObject::destroyed, [gone = static_cast<QObject*>(this)] { tornDownShells().remove(gone); });
    if (m_history)
        m_history->clear();
    if (m_registry)
        m_registry->clear();
}

// Finds the nearest shell strictly above `item`. The search starts at the parent, so a shell
// passed in gets the shell around it, not itself.
TvFocusShell* TvFocusShell::of(const QQuickItem* item)
{
    for (QQuickItem* at = item ? item->parentItem() : nullptr; at; at = at->parentItem()) {
        // A shell in destruction ends the search with null, so its items don't attach themselves
        // to an outer shell on the way out.
        if (tornDownShells().contains(at))
            return nullptr;
        if (auto* shell = qobject_cast<TvFocusShell*>(at))
            return shell;
    }
    return nullptr;
}

void TvFocusShell::setTv(bool tv)
{
    // Before the component is complete an equal value still goes through, so the history and
    // registry are set up even when `tv` is assigned the value it already holds.
    if (m_tv == tv && isComponentComplete())
        return;
    m_tv = tv;
    // Only `enabled` follows `tv`; the history capacity and remembered regions set earlier are
    // kept.
    TvFocusSettings settings = m_settings;
    settings.enabled = tv;
    setSettings(settings);
    setNavigationConfig(tv ? RegionNavigationConfig::tv() : RegionNavigationConfig::disabled());
    emit tvChanged();
}

void TvFocusShell::setRoute(const QString& route)
{
    if (m_route == route)
        return;
    m_route = route;
    emit routeChanged();
}

void TvFocusShell::setRouteCurrent(bool current)
{
    if (m_routeCurrent == current)
        return;
    m_routeCurrent = current;
    emit routeCurrentChanged();
}

void TvFocusShell::setBackEnabled(bool enabled)
{
    if (m_backEnabled == enabled)
        return;
    m_backEnabled = enabled;
    emit backEnabledChanged();
}

// The history is rebuilt, and its entries lost, only when it is switched on or off, changes
// capacity or is missing though enabled. A change of the remembered regions alone keeps the
// entries and affects later recordings.
void TvFocusShell::setSettings(const TvFocusSettings& settings)
{
    const bool wasEnabled = m_settings.enabled;
    const bool capacityChanged = m_settings.historyCapacity != settings.historyCapacity;
    m_settings = settings;
    if (wasEnabled != settings.enabled || capacityChanged || (settings.enabled && !m_history))
        rebuildHistory();
}

void TvFocusShell::setNavigationConfig(const RegionNavigationConfig& config)
{
    // Equal configs aren't enough to return early: an enabled config may still have no registry
    // built for it.
    if (m_config == config && (m_registry != nullptr) == config.enabled)
        return;
    m_config = config;
    rebuildRegistry();
}

// Entries aren't carried over. The old object is emptied at once but deleted from the event loop,
// so code still on the call stack can finish with it. Listeners of `historyChanged` find null when
// the history is disabled.
void TvFocusShell::rebuildHistory()
{
    if (m_history) {
        m_history->clear();
        m_history->deleteLater();
        m_history = nullptr;
    }
    if (m_settings.enabled)
        m_history = new FocusHistory(m_settings.historyCapacity, this);
    emit historyChanged();
}

void TvFocusShell::rebuildRegistry()
{
    if (m_registry) {
        m_registry->clear();
        m_registry->deleteLater();
        m_registry = nullptr;
    }
    if (m_config.enabled)
        m_registry = new FocusRegionRegistry(m_config, this);
    // Controls re-register with the new registry.
    emit registryChanged();
}

Scheduler& TvFocusShell::scheduler() const { return m_scheduler ? *m_scheduler : Scheduler::system(); }

void TvFocusShell::setScheduler(Scheduler* scheduler) { m_scheduler = scheduler; }

// The item that counts as the focused control, or null when the focus is nowhere useful. A focus
// scope passes only if it takes focus by Tab, which marks it as a control of its own.
QQuickItem* TvFocusShell::primaryFocus() const
{
    QQuickWindow* window = this->window();
    QQuickItem* focus = window ? window->activeFocusItem() : nullptr;
    if (!isFocusUsable(focus))
        return nullptr;
    // A bare scope (this root, a page scope, the window's content) holds no control.
    if ((focus->isFocusScope() && !focus->activeFocusOnTab()) || focus == window->contentItem())
        return nullptr;
    return focus;
}

bool TvFocusShell::focusHeldBeside() const
{
    QQuickWindow* window = this->window();
    QQuickItem* focus = window ? window->activeFocusItem() : nullptr;
    // Inside this root, or on a scope around it, the focus is this root's affair.
    if (!focus || focus == window->contentItem() || focus == this || isAncestorOf(focus) || focus->isAncestorOf(this))
        return false;
    // The layer beside this root that holds it (the focused list may be hidden while it loads):
    // held while that layer shows; a leftover in a hidden layer holds nothing.
    QQuickItem* layer = focus;
    // Climbs to the branch that sits next to this root under a common ancestor. With a dialog and
    // this root both in the window's content and the focus on a list in the dialog, the climb goes
    // from the list to the dialog and stops there, because the dialog's parent contains this root.
    while (layer->parentItem() && !layer->parentItem()->isAncestorOf(this))
        layer = layer->parentItem();
    return layer->isVisible();
}

void TvFocusShell::recordFocusOnGain(QQuickItem* node, const QString& region, const QString& label)
{
    if (!m_settings.enabled || !m_history || !node)
        return;
    const FocusEntry* last = m_history->lastFocusEntry();
    // A control that regains focus with no other recorded in between adds no second entry.
    if (last && last->node == node)
        return;
    // An empty set of remembered regions records everything. A non-empty one also shuts out
    // controls that have no region.
    if (!m_settings.rememberedRegions.isEmpty() && (region.isEmpty() || !m_settings.rememberedRegions.contains(region)))
        return;
    m_history->recordFocusEntry(FocusEntry{node, region, pageRouteOf(node), label});
}

QString TvFocusShell::pageRouteOf(const QQuickItem* node) const
{
    // A page coming in focuses its first control before the shell's route follows it: the
    // control is filed under its own page (the page stack's pages carry `pagePath`), else the
    // entry for the page under it would name the newcomer and Back would not find its card.
    for (const QQuickItem* at = node; at && at != this; at = at->parentItem()) {
        // The nearest `pagePath` wins, starting with the control itself; an empty path still
        // counts, as long as the property exists.
        const QVariant path = at->property("pagePath");
        if (path.isValid())
            return path.toString();
    }
    return m_route;
}

void TvFocusShell::scheduleRecoverLostFocus()
{
    if (m_recoveryScheduled)
        return;
    // Several requests before the next frame collapse into one recovery. The flag is cleared
    // before the recovery runs, so a request made during it is scheduled anew.
    m_recoveryScheduled = true;
    QPointer<TvFocusShell> self(this);
    runAfterFrame(this, [self] {
        if (!self)
            return;
        self->m_recoveryScheduled = false;
        self->recoverLostFocus();
    });
}

void TvFocusShell::recoverLostFocus()
{
    // Recovery never takes focus away from a usable control or from a visible layer beside this
    // root.
    if (!window() || primaryFocus() || focusHeldBeside())
        return;
    if (m_history) {
        // Only the newest entry left after pruning is tried. If it can't take focus, older entries
        // are passed over and the first usable control in traversal order gets it.
        m_history->pruneFocusHistory();
        const FocusEntry* last = m_history->lastFocusEntry();
        if (last && isFocusUsable(last->node)) {
            last->node->forceActiveFocus(Qt::OtherFocusReason);
            return;
        }
    }
    for (QQuickItem* node : traversalDescendants(this)) {
        if (focusIfUsable(node))
            return;
    }
}

bool TvFocusShell::moveFocusInDirection(QQuickItem* focused, FocusDirection direction)
{
    // The lookup holds the history weakly and answers null once the history has been replaced.
    QPointer<FocusHistory> history(m_history);
    RegionFocusPolicy policy(RegionFocusPolicy::Variant::root, m_registry, [history](const QString& region) {
        return history ? history->rememberedNodeForRegion(region) : nullptr;
    });
    return policy.moveFocusInDirection(focused, direction);
}

bool TvFocusShell::moveFocus(int direction)
{
    // The number is cast to `FocusDirection` below, so anything outside its four values is refused
    // first.
    if (direction < 0 || direction > 3)
        return false;
    QQuickItem* focused = primaryFocus();
    if (!focused) {
        scheduleRecoverLostFocus();
        return false;
    }
    const auto towards = FocusDirection(direction);
    // The group closest to the control decides how the move is made; plain directional traversal
    // serves only a control without a group.
    FocusTraversalGroup* group = nearestTraversalGroup(focused);
    if (group)
        return group->moveFocusInDirection(focused, towards);
    return standardDirectionalTraversal(focused, towards);
}

bool RegionFocusGroup::moveFocusInDirection(QQuickItem* focused, FocusDirection direction)
{
    // Registry and history come from the shell above this group, and either may be null. Unlike
    // the root's lookup, this one prunes first and then takes the region's latest entry.
    QPointer<FocusHistory> history(focusHistoryOf(this));
    RegionFocusPolicy policy(RegionFocusPolicy::Variant::group, focusRegistryOf(this),
                             [history](const QString& region) -> QQuickItem* {
                                 if (!history)
                                     return nullptr;
                                 history->pruneFocusHistory();
                                 const FocusEntry* entry = history->latestEntryForRegion(region);
                                 return entry ? entry->node.data() : nullptr;
                             });
    return policy.moveFocusInDirection(focused, direction);
}

namespace {

std::optional<FocusDirection> arrowDirection(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return FocusDirection::up;
    case Qt::Key_Right:
        return FocusDirection::right;
    case Qt::Key_Down:
        return FocusDirection::down;
    case Qt::Key_Left:
        return FocusDirection::left;
    default:
        return std::nullopt;
    }
}

} // namespace

// True means the key is used up, even when the focus could not move or had to be recovered first,
// so such a key never reaches `handleFallback`.
bool TvFocusShell::handleBinding(QKeyEvent* event, KeyPhase phase)
{
    if (phase != KeyPhase::down && phase != KeyPhase::repeat)
        return false;
    if (event->type() != QEvent::KeyPress)
        return false;
    // Arrow keys on a keypad carry this modifier and must still count as unmodified.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (modifiers == Qt::NoModifier) {
        if (auto direction = arrowDirection(key)) {
            moveFocus(int(*direction));
            return true;
        }
    }
    const bool next = (key == Qt::Key_Tab && modifiers == Qt::NoModifier) ||
                      (modifiers == Qt::NoModifier && (key == Qt::Key_MediaNext || key == Qt::Key_ChannelUp));
    // Qt usually reports Shift+Tab as Backtab, so that key counts whatever its modifiers.
    const bool previous = key == Qt::Key_Backtab || (key == Qt::Key_Tab && modifiers == Qt::ShiftModifier) ||
                          (modifiers == Qt::NoModifier && (key == Qt::Key_MediaPrevious || key == Qt::Key_ChannelDown));
    if (next || previous) {
        QQuickItem* focused = primaryFocus();
        if (!focused)
            scheduleRecoverLostFocus();
        else
            moveFocusInTraversalOrder(focused, next);
        return true;
    }
    if (modifiers == Qt::NoModifier && isActivationKey(event)) {
        QQuickItem* focused = primaryFocus();
        if (!focused) {
            scheduleRecoverLostFocus();
        } else if (focused->flags() & ItemAcceptsInputMethod) {
            // A text field raises the on-screen keyboard once it is activated.
            QGuiApplication::inputMethod()->show();
        }
        return true;
    }
    return false;
}

void TvFocusShell::handleFallback(QKeyEvent* event, KeyPhase phase)
{
    const int key = event->key();
    if (event->type() == QEvent::KeyPress && phase == KeyPhase::down) {
        if (key == Qt::Key_Escape || key == Qt::Key_Back) {
            if (m_backEnabled) {
                // Stored before the signal, so the rest of this key press stays here whatever the
                // handler changes. Holding Escape emits `backRequested` once; the repeats are
                // accepted silently, and the release is accepted and clears the key.
                m_consumedBackKey = key;
                event->accept();
                emit backRequested();
            } else {
                // With Back disabled the whole press, repeats and release included, passes on to
                // the items above.
                m_consumedBackKey.reset();
                event->ignore();
            }
            return;
        }
        if (key == Qt::Key_Menu) {
            event->accept();
            return;
        }
    }
    // The held back key's repeats and its release go no further.
    if (m_consumedBackKey && *m_consumedBackKey == key) {
        if (event->type() == QEvent::KeyRelease && phase == KeyPhase::up)
            m_consumedBackKey.reset();
        event->accept();
        return;
    }
    event->ignore();
}

void TvFocusShell::keyPressEvent(QKeyEvent* event)
{
    // Outside TV mode every key is left to the parent items.
    if (!m_tv) {
        event->ignore();
        return;
    }
    const KeyPhase phase = keyPhase(event);
    if (handleBinding(event, phase)) {
        event->accept();
        return;
    }
    handleFallback(event, phase);
}

void TvFocusShell::keyReleaseEvent(QKeyEvent* event)
{
    if (!m_tv) {
        event->ignore();
        return;
    }
    handleFallback(event, keyPhase(event));
}

void TvFocusShell::itemChange(ItemChange change, const ItemChangeData& value)
{
    FocusTraversalGroup::itemChange(change, value);
    if (change == ItemSceneChange)
        m_heldKeys.attach(value.window);
}

void TvFocusShell::componentComplete()
{
    FocusTraversalGroup::componentComplete();
    // Initial property values are in place by now, so any settings or navigation config given with
    // them are replaced when `tv` is off.
    if (!m_tv) {
        // Disabled: no history and no registry.
        setSettings(TvFocusSettings{});
        setNavigationConfig(RegionNavigationConfig::disabled());
    }
}

TvFocusScope::TvFocusScope(QObject* attachee)
    : QObject(attachee)
    , m_item(qobject_cast<QQuickItem*>(attachee))
{
    if (m_item) {
        connect(m_item, &QQuickItem::parentChanged, this, &TvFocusScope::follow);
        connect(m_item, &QQuickItem::windowChanged, this, &TvFocusScope::follow);
    }
    // The item may already have its parent and window, in which case no signal would announce
    // them.
    follow();
}

void TvFocusScope::follow()
{
    TvFocusShell* shell = this->shell();
    if (shell != m_followed.data()) {
        // Without this, changes of the shell left behind would still be reported here.
        if (m_followed)
            disconnect(m_followed, nullptr, this, nullptr);
        m_followed = shell;
        if (shell) {
            connect(shell, &TvFocusShell::tvChanged, this, &TvFocusScope::changed);
            connect(shell, &TvFocusShell::registryChanged, this, &TvFocusScope::changed);
            connect(shell, &TvFocusShell::historyChanged, this, &TvFocusScope::changed);
        }
    }
    emit changed();
}

TvFocusShell* TvFocusScope::shell() const
{
    // Tested before the cast, which still succeeds while the shell's own destructor is running.
    if (tornDownShells().contains(m_item))
        return nullptr;
    // An attached object on the shell itself resolves to that shell, which `of()` would skip.
    if (auto* self = qobject_cast<TvFocusShell*>(m_item))
        return self;
    return TvFocusShell::of(m_item);
}

FocusRegionRegistry* TvFocusScope::registry() const { return focusRegistryOf(m_item); }

FocusHistory* TvFocusScope::history() const { return focusHistoryOf(m_item); }

bool TvFocusScope::tv() const
{
    TvFocusShell* shell = this->shell();
    return shell && shell->tv();
}

// Looked up on each call, because the shell replaces its registry when the config changes. Null
// means no shell above or navigation disabled.
FocusRegionRegistry* focusRegistryOf(const QQuickItem* item)
{
    TvFocusShell* shell = TvFocusShell::of(item);
    return shell ? shell->registry() : nullptr;
}

FocusHistory* focusHistoryOf(const QQuickItem* item)
{
    TvFocusShell* shell = TvFocusShell::of(item);
    return shell ? shell->history() : nullptr;
}

// Null covers both a missing shell and disabled settings, so callers need a single check. The
// result points into the shell and must not outlive it.
const TvFocusSettings* focusSettingsOf(const QQuickItem* item)
{
    TvFocusShell* shell = TvFocusShell::of(item);
    return shell && shell->settings().enabled ? &shell->settings() : nullptr;
}

} // namespace ostrel
