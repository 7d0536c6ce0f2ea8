// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "tv_background_registries.h"

#include <QQuickWindow>

#include <algorithm>

namespace ostrel {

// The status is stored before the signal, so a slot such as TvAmbientRegistry::select reads the
// new one. Setting the same status again emits nothing.
void RouteAnimation::setStatus(Status value)
{
    if (value == m_status)
        return;
    m_status = value;
    emit statusChanged();
}

void RouteAnimation::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
}

// Without a window nothing is connected: the phase never reports being in a frame, and afterFrame
// runs its callback at once.
WindowFramePhase::WindowFramePhase(QQuickWindow* window)
    : m_window(window)
{
    if (!window)
        return;
    // Animations end, then polish (layout) and the scene-graph sync (paint) follow; the swap
    // ends the frame. Render-thread signals arrive queued on this thread.
    connect(
        window, &QQuickWindow::afterAnimating, this, [this] { m_inFrame = true; }, Qt::DirectConnection);
    // Queued, so frameDone runs on this object's thread and can touch m_inFrame and m_pending
    // without a lock.
    connect(window, &QQuickWindow::frameSwapped, this, &WindowFramePhase::frameDone, Qt::QueuedConnection);
}

// The callback is queued before the update request, which makes sure that a frame, and with it a
// swap, follows even when the window is idle. Once the window is destroyed the pointer reads null
// and the callback runs directly.
void WindowFramePhase::afterFrame(std::function<void()> callback)
{
    m_pending.push_back(std::move(callback));
    if (m_window)
        m_window->update();
    else
        frameDone();
}

void WindowFramePhase::frameDone()
{
    // The flag is cleared first, so a callback that asks for the phase sees that the frame is
    // over.
    m_inFrame = false;
    // The list is moved out before it is run, because a callback may call afterFrame again and
    // grow m_pending during the loop. Such a callback goes into the fresh list.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& callback : pending)
        callback();
}

// Ambient.

TvAmbientRegistry::~TvAmbientRegistry() { release(); }

std::vector<TvAmbientRegistry::Entry>::iterator TvAmbientRegistry::find(QObject* owner)
{
    return std::find_if(m_entries.begin(), m_entries.end(), [owner](const Entry& e) { return e.owner == owner; });
}

// Creates or updates the owner's entry, then selects again, since a new key, value or animation
// may change what is shown.
void TvAmbientRegistry::registerEntry(QObject* owner, const QVariant& key, const QVariant& value,
                                      RouteAnimation* animation)
{
    if (m_released || !owner)
        return;
    auto it = find(owner);
    if (it == m_entries.end()) {
        m_entries.push_back({owner, {}, {}, {}, {}, {}});
        it = std::prev(m_entries.end());
        // The lambda uses the owner's address only for comparison, as the object is already being
        // destroyed when the signal arrives.
        it->ownerGone = connect(owner, &QObject::destroyed, this, [this, owner] { unregisterEntry(owner); });
    }
    // An entry without a key stays in the list with its value cleared. It can still be the active
    // one, and then it hides the entries after it behind an empty key.
    const bool hasKey = key.isValid() && !key.isNull();
    it->key = hasKey ? key : QVariant();
    it->value = hasKey ? value : QVariant();
    // The status connection is replaced only when the animation differs, so registering the same
    // one again does not connect select twice.
    if (it->animation != animation) {
        disconnect(it->statusConnection);
        it->animation = animation;
        if (animation)
            it->statusConnection = connect(animation, &RouteAnimation::statusChanged, this, &TvAmbientRegistry::select);
    }
    select();
}

// Both connections are cut before the entry goes, so neither the animation nor a later destruction
// of the owner calls back for it. An unknown owner changes no entry.
void TvAmbientRegistry::unregisterEntry(QObject* owner)
{
    if (m_released)
        return;
    auto it = find(owner);
    if (it != m_entries.end()) {
        disconnect(it->statusConnection);
        disconnect(it->ownerGone);
        m_entries.erase(it);
    }
    select();
}

// Picks the first entry in insertion order that is not on its way out: one with no animation, or
// with a status other than Reverse and Dismissed. With A in Reverse and B Completed it picks B;
// with both Completed it picks A.
void TvAmbientRegistry::select()
{
    if (m_released)
        return;
    const Entry* active = nullptr;
    for (const Entry& entry : m_entries) {
        const RouteAnimation* animation = entry.animation;
        if (!animation ||
            (animation->status() != RouteAnimation::Reverse && animation->status() != RouteAnimation::Dismissed)) {
            active = &entry;
            break;
        }
    }
    // The old key is saved before the members are overwritten, so that the comparison below sees a
    // real change. Key and value are copies and outlast the entry they came from.
    const QVariant previousKey = m_hasSelection ? m_key : QVariant();
    m_hasSelection = active != nullptr;
    m_key = active ? active->key : QVariant();
    m_value = active ? active->value : QVariant();
    if (m_key != previousKey)
        emit selectionChanged();
}

// Runs once, either by an explicit call or from the destructor. The last key and value stay
// readable, and no signal is sent.
void TvAmbientRegistry::release()
{
    if (m_released)
        return;
    m_released = true;
    for (Entry& entry : m_entries) {
        disconnect(entry.statusConnection);
        disconnect(entry.ownerGone);
    }
    m_entries.clear();
}

// Backdrop.

void ScrollOffsetValue::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
}

KeyedAnimationRegistry::KeyedAnimationRegistry(QObject* parent)
    : QObject(parent)
{
}

KeyedAnimationRegistry::~KeyedAnimationRegistry() { release(); }

QQuickWindow* KeyedAnimationRegistry::frameWindow() const { return m_frameWindow; }

// The registry owns the phase built here, while m_phase only points to it and replaces whatever
// setFramePhase gave. A null window leaves no phase, so notifications go out immediately.
void KeyedAnimationRegistry::setFrameWindow(QQuickWindow* window)
{
    if (window == m_frameWindow)
        return;
    m_frameWindow = window;
    m_windowPhase = window ? std::make_unique<WindowFramePhase>(window) : nullptr;
    m_phase = m_windowPhase.get();
    emit frameWindowChanged();
}

std::vector<KeyedAnimationRegistry::Entry>::iterator KeyedAnimationRegistry::find(QObject* owner)
{
    return std::find_if(m_entries.begin(), m_entries.end(), [owner](const Entry& e) { return e.owner == owner; });
}

// Finds or creates the owner's entry. The reference holds only until m_entries next grows or
// shrinks, so callers use it at once. The scroll offset is an object of its own, so its address
// stays the same when the vector moves its entries.
KeyedAnimationRegistry::Entry& KeyedAnimationRegistry::entryFor(QObject* owner)
{
    auto it = find(owner);
    if (it != m_entries.end())
        return *it;
    // A fresh entry has no animation, no backdrop and a scroll offset of 0. It already counts in
    // contains() and entries(), even when only a scroll offset was asked for.
    Entry entry{owner, {}, {}, false, new ScrollOffsetValue(this), {}, {}};
    entry.ownerGone = connect(owner, &QObject::destroyed, this, [this, owner] { unregisterEntry(owner); });
    m_entries.push_back(std::move(entry));
    return m_entries.back();
}

void KeyedAnimationRegistry::registerEntry(QObject* owner, RouteAnimation* animation, const QVariant& backdrop,
                                           bool base)
{
    if (m_released || !owner)
        return;
    Entry& entry = entryFor(owner);
    if (entry.animation != animation) {
        disconnect(entry.animationConnection);
        entry.animation = animation;
        if (animation)
            entry.animationConnection =
                connect(animation, &RouteAnimation::statusChanged, this, &KeyedAnimationRegistry::notify);
    }
    entry.backdrop = backdrop;
    entry.base = base;
    // The latest call with base set decides the base owner and backdrop, replacing those of an
    // earlier owner.
    if (base) {
        m_baseOwner = owner;
        m_baseBackdrop = backdrop;
    }
    notify();
}

// Does not call notify(): only the offset object signals, so scrolling does not make listeners of
// changed() read all the entries again.
void KeyedAnimationRegistry::setScrollOffset(QObject* owner, double offset)
{
    if (m_released || !owner)
        return;
    entryFor(owner).scrollOffset->setValue(offset);
}

ScrollOffsetValue* KeyedAnimationRegistry::scrollOffsetOf(QObject* owner)
{
    if (m_released || !owner)
        return nullptr;
    return entryFor(owner).scrollOffset;
}

bool KeyedAnimationRegistry::contains(QObject* owner) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [owner](const Entry& e) { return e.owner == owner; });
}

// Gives an invalid variant for an unknown owner and, unlike scrollOffsetOf, creates no entry.
QVariant KeyedAnimationRegistry::backdropOf(QObject* owner) const
{
    for (const Entry& entry : m_entries)
        if (entry.owner == owner)
            return entry.backdrop;
    return {};
}

QVariantList KeyedAnimationRegistry::entries() const
{
    // The result is a snapshot: later changes do not reach it. A destroyed animation appears as
    // null, and a backdrop that is not a map yields a number of 0.
    QVariantList out;
    for (const Entry& entry : m_entries)
        out.append(
            QVariantMap{{QStringLiteral("backdrop"), entry.backdrop},
                        {QStringLiteral("animation"), QVariant::fromValue<QObject*>(entry.animation.data())},
                        {QStringLiteral("base"), entry.base},
                        {QStringLiteral("number"), entry.backdrop.toMap().value(QStringLiteral("number")).toDouble()},
                        {QStringLiteral("scrollOffset"), entry.scrollOffset->value()}});
    return out;
}

// Removes the entry and, if the owner held the base, the base too. Listeners are told once for
// both, and not at all when nothing was removed.
void KeyedAnimationRegistry::unregisterEntry(QObject* owner)
{
    if (m_released)
        return;
    bool changedSomething = false;
    auto it = find(owner);
    if (it != m_entries.end()) {
        disconnect(it->animationConnection);
        disconnect(it->ownerGone);
        // Deletion waits for the event loop, because this call may come from code that is still
        // using the offset object.
        it->scrollOffset->deleteLater();
        m_entries.erase(it);
        changedSomething = true;
    }
    // The null test matters because m_baseOwner is itself null when there is no base; a null owner
    // would otherwise match it and cause a needless notification.
    if (owner && owner == m_baseOwner) {
        m_baseOwner = nullptr;
        m_baseBackdrop = QVariant();
        changedSomething = true;
    }
    if (changedSomething)
        notify();
}

void KeyedAnimationRegistry::notify()
{
    if (m_released)
        return;
    if (m_phase && m_phase->inLayoutOrPaint()) {
        // Telling listeners mid-frame would rebuild what is being laid out: wait for the frame.
        std::weak_ptr<bool> alive = m_alive;
        // Two guards cover the wait: the QPointer turns null if the registry is destroyed, and the
        // weak pointer expires when release() drops m_alive. Each notify() during the frame queues
        // its own callback.
        QPointer<KeyedAnimationRegistry> self(this);
        m_phase->afterFrame([alive, self] {
            if (!alive.expired() && self && !self->m_released)
                emit self->changed();
        });
        return;
    }
    emit changed();
}

// Resetting m_alive makes the callbacks already waiting for the end of a frame do nothing. The
// entries go without a changed() signal.
void KeyedAnimationRegistry::release()
{
    if (m_released)
        return;
    m_released = true;
    for (Entry& entry : m_entries) {
        disconnect(entry.animationConnection);
        disconnect(entry.ownerGone);
        entry.scrollOffset->deleteLater();
    }
    m_entries.clear();
    m_alive.reset();
}

// Glow.

void TvGlowRegistry::add(QObject* owner)
{
    // Each owner is held once, so a single remove() withdraws it however often it was added.
    // Destruction is not watched here, so an owner has to call remove() before it dies, as
    // TvGlowRequest does in its destructor.
    if (m_released || !owner || std::find(m_owners.begin(), m_owners.end(), owner) != m_owners.end())
        return;
    m_owners.push_back(owner);
    if (m_owners.size() == 1)
        emit changed();
}

void TvGlowRegistry::remove(QObject* owner)
{
    if (m_released)
        return;
    // The size beforehand tells a set that has just become empty from one that was empty already;
    // only the first is signalled.
    const auto before = m_owners.size();
    std::erase(m_owners, owner);
    if (before > 0 && m_owners.empty())
        emit changed();
}

void TvGlowRegistry::release()
{
    if (m_released)
        return;
    m_released = true;
    m_owners.clear();
}

// Scope.

namespace {

// The visual parent comes first, as it is what places an item in the scene. Objects that are not
// items, and items without a visual parent, go on through the QObject parent.
QObject* parentOf(QObject* object)
{
    if (auto* item = qobject_cast<QQuickItem*>(object))
        if (item->parentItem())
            return item->parentItem();
    return object ? object->parent() : nullptr;
}

// Climbs from the object itself to the root. Passing false keeps the lookup from creating a scope
// on each ancestor. A scope that lacks this kind of registry is passed over: one that sets only a
// glow does not stop an ambient lookup.
template <typename Registry, typename Getter> Registry* nearestOf(QObject* object, Getter local)
{
    for (QObject* o = object; o; o = parentOf(o)) {
        auto* scope = qobject_cast<TvShellScope*>(qmlAttachedPropertiesObject<TvShellScope>(o, false));
        if (scope)
            if (Registry* found = local(*scope))
                return found;
    }
    return nullptr;
}

} // namespace

// The attachee is also the QObject parent, so the scope cannot outlive the object at which its
// lookups start.
TvShellScope::TvShellScope(QObject* attachee)
    : QObject(attachee)
    , m_attachee(attachee)
{
}

// The lambda reads the scope's own field. Calling ambient() there would start the same lookup
// again and never end.
TvAmbientRegistry* TvShellScope::ambientFor(QObject* object)
{
    return nearestOf<TvAmbientRegistry>(object, [](const TvShellScope& s) { return s.m_ambient.data(); });
}

KeyedAnimationRegistry* TvShellScope::backdropFor(QObject* object)
{
    return nearestOf<KeyedAnimationRegistry>(object, [](const TvShellScope& s) { return s.m_backdrop.data(); });
}

TvGlowRegistry* TvShellScope::glowFor(QObject* object)
{
    return nearestOf<TvGlowRegistry>(object, [](const TvShellScope& s) { return s.m_glow.data(); });
}

TvAmbientRegistry* TvShellScope::ambient() const { return ambientFor(m_attachee); }

// Compares with the scope's own registry, not the inherited one that ambient() may return. Setting
// null makes lookups continue to the ancestors. The signal comes from this scope alone.
void TvShellScope::setAmbient(TvAmbientRegistry* value)
{
    if (value == m_ambient)
        return;
    m_ambient = value;
    emit scopeChanged();
}

KeyedAnimationRegistry* TvShellScope::backdrop() const { return backdropFor(m_attachee); }

void TvShellScope::setBackdrop(KeyedAnimationRegistry* value)
{
    if (value == m_backdrop)
        return;
    m_backdrop = value;
    emit scopeChanged();
}

TvGlowRegistry* TvShellScope::glow() const { return glowFor(m_attachee); }

void TvShellScope::setGlow(TvGlowRegistry* value)
{
    if (value == m_glow)
        return;
    m_glow = value;
    emit scopeChanged();
}

// Glow request.

TvGlowRequest::TvGlowRequest(QQuickItem* parent)
    : QQuickItem(parent)
{
}

// The pointer is already null if the registry went first, so removal happens only while there is
// one to tell.
TvGlowRequest::~TvGlowRequest()
{
    if (m_registry)
        m_registry->remove(this);
}

void TvGlowRequest::componentComplete()
{
    QQuickItem::componentComplete();
    refresh();
}

void TvGlowRequest::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    // Changes before completion are ignored, since componentComplete() does the first lookup.
    // After that, a new parent or a move into or out of a window may lead to a different registry.
    if (isComponentComplete() && (change == ItemParentHasChanged || change == ItemSceneChange))
        refresh();
}

void TvGlowRequest::refresh()
{
    // Without a window the result is null, which withdraws the request from the registry that held
    // it.
    TvGlowRegistry* nearest = window() ? TvShellScope::glowFor(this) : nullptr;
    if (nearest == m_registry)
        return;
    if (m_registry)
        m_registry->remove(this);
    // Set before add(), so a slot that runs on the registry's changed() already sees requested()
    // as true.
    m_registry = nearest;
    if (nearest)
        nearest->add(this);
    emit requestedChanged();
}

} // namespace ostrel
