// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "interaction_sets.h"

#include <algorithm>

namespace ostrel {

// Keeps a set of present holders and a keyed table of progress records, and signals when either
// changes. A Presence joins its set while it is active and leaves when it is deactivated, moved or
// destroyed; a holder destroyed without leaving is dropped through its destroyed signal. Joining,
// leaving and forgetting update the list before they emit, so slots read the new state. The
// registry stands apart from the sets: it stores one entry per key and repeats the status changes
// of that entry's animation as its own signal.
void PresenceSet::join(QObject* holder)
{
    if (m_disposed || !holder || std::find(m_holders.begin(), m_holders.end(), holder) != m_holders.end())
        return;
    m_holders.push_back(holder);
    connect(holder, &QObject::destroyed, this, [this, holder] { forget(holder); });
    emit countChanged();
    if (m_holders.size() == 1) {
        emit emptyChanged();
        emit becameNonEmpty();
    }
}

void PresenceSet::leave(QObject* holder)
{
    if (m_disposed || !holder)
        return;
    disconnect(holder, &QObject::destroyed, this, nullptr);
    forget(holder);
}

// Reached from leave() and from the destroyed signal. It only compares the pointer and never
// dereferences it, because by then the holder may be partly destroyed.
void PresenceSet::forget(QObject* holder)
{
    const auto it = std::find(m_holders.begin(), m_holders.end(), holder);
    if (m_disposed || it == m_holders.end())
        return;
    m_holders.erase(it);
    emit countChanged();
    // Reached only after a real removal, so leaving twice does not announce emptiness again.
    if (m_holders.empty()) {
        emit emptyChanged();
        emit becameEmpty();
    }
}

void PresenceSet::dispose()
{
    if (m_disposed)
        return;
    for (QObject* holder : m_holders)
        disconnect(holder, &QObject::destroyed, this, nullptr);
    m_holders.clear();
    m_disposed = true;
    emit disposedChanged();
}

Presence::~Presence()
{
    if (m_set && m_active)
        m_set->leave(this);
}

void Presence::setSet(PresenceSet* value)
{
    if (value == m_set)
        return;
    // Uses the old set, so it must run before m_set is overwritten. An inactive holder is in
    // neither set and only the pointer changes.
    if (m_set && m_active)
        m_set->leave(this);
    m_set = value;
    if (m_set && m_active)
        m_set->join(this);
    emit setChanged();
}

void Presence::setActive(bool value)
{
    if (value == m_active)
        return;
    m_active = value;
    if (m_set) {
        if (m_active)
            m_set->join(this);
        else
            m_set->leave(this);
    }
    emit activeChanged();
}

// Disabling only makes later registrations return early; entries already stored stay readable.
void KeyedProgressRegistry::setEnabled(bool value)
{
    if (value == m_enabled)
        return;
    m_enabled = value;
    emit enabledChanged();
}

void KeyedProgressRegistry::registerEntry(const QString& key, QObject* holder, const QString& recordId,
                                          double recordValue, RouteAnimation* animation)
{
    std::optional<ProgressRecord> record;
    if (!recordId.isEmpty())
        record = ProgressRecord{recordId, recordValue};
    registerEntry(key, holder, std::move(record), animation);
}

void KeyedProgressRegistry::registerEntry(const QString& key, QObject* holder, std::optional<ProgressRecord> record,
                                          RouteAnimation* animation)
{
    if (!m_enabled)
        return;
    auto [it, created] = m_entries.try_emplace(key);
    Entry& entry = it->second;
    // A key enters the order once, when first seen, so registering it again does not move it.
    if (created) {
        entry.key = key;
        m_order.push_back(key);
    }
    entry.holder = holder;
    bool animationChanged = false;
    if (entry.animation.data() != animation) {
        if (entry.animation)
            disconnect(entry.animation, nullptr, this, nullptr);
        entry.animation = animation;
        if (animation)
            connect(animation, &RouteAnimation::statusChanged, this, [this, key] { emit changed(key); });
        animationChanged = true;
    }
    if (entry.record == record) {
        if (animationChanged)
            emit changed(key);
        return;
    }
    // Holds only for the first key ever registered, when it gains a record while its animation is
    // settled. The new animation is already stored, so that one is judged. With no animations,
    // registering "a" and then "b" with records marks "a" alone.
    if (!entry.record && record && isAnimationSettled(entry) && !m_order.empty() && m_order.front() == key)
        entry.settledAtRegistration = true;
    entry.record = std::move(record);
    emit changed(key);
}

bool KeyedProgressRegistry::settledAtRegistration(const QString& key) const
{
    const Entry* found = entry(key);
    return found && found->settledAtRegistration;
}

const KeyedProgressRegistry::Entry* KeyedProgressRegistry::entry(const QString& key) const
{
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
}

bool KeyedProgressRegistry::isAnimationSettled(const Entry& entry)
{
    return !entry.animation || entry.animation->status() == RouteAnimation::Completed;
}

} // namespace ostrel
