// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "focus/focus_history.h"

namespace ostrel {

// Keeps a bounded log of focused nodes, oldest first, and answers lookups by scanning it from the
// newest end. Recording appends and trims, while pruning drops entries that are no longer valid.
// Lookups return pointers into the list itself, so use them before the next record or prune.
QString FocusEntry::toString() const
{
    const QString name = !label.isEmpty() ? label
                         : node           ? QString::number(quintptr(node.data()), 16)
                                          : QStringLiteral("null");
    return QStringLiteral("FocusEntry(%1, region: %2, route: %3, status: %4)")
        .arg(name, region.isEmpty() ? QStringLiteral("null") : region, route.isEmpty() ? QStringLiteral("null") : route,
             isValid() ? QStringLiteral("valid") : QStringLiteral("invalid"));
}

// A capacity of 0 or less becomes 1, so the entry just recorded survives trimming.
FocusHistory::FocusHistory(int capacity, QObject* parent)
    : QObject(parent)
    , m_capacity(std::max(1, capacity))
{
}

void FocusHistory::recordFocusEntry(const FocusEntry& entry)
{
    // Only the newest entry is compared: A, A stores one entry, but A, B, A stores three. A repeat
    // keeps the region and route recorded first.
    if (!m_entries.isEmpty() && m_entries.constLast().node == entry.node)
        return;
    m_entries.append(entry);
    // With capacity 2, recording A, B, C leaves B, C.
    while (m_entries.size() > m_capacity)
        m_entries.removeFirst();
}

const FocusEntry* FocusHistory::lastFocusEntry() const
{
    return m_entries.isEmpty() ? nullptr : &m_entries.constLast();
}

int FocusHistory::pruneFocusHistory()
{
    return int(m_entries.removeIf([](const FocusEntry& entry) { return !entry.isValid(); }));
}

const FocusEntry* FocusHistory::latestEntryForRoute(const QString& route) const
{
    for (auto it = m_entries.crbegin(); it != m_entries.crend(); ++it) {
        if (it->route == route)
            return &*it;
    }
    return nullptr;
}

const FocusEntry* FocusHistory::latestEntryForRegion(const QString& region) const
{
    for (auto it = m_entries.crbegin(); it != m_entries.crend(); ++it) {
        if (it->region == region)
            return &*it;
    }
    return nullptr;
}

QQuickItem* FocusHistory::rememberedNodeForRegion(const QString& region) const
{
    const FocusEntry* entry = latestEntryForRegion(region);
    // Only the region's newest entry counts; if its node can't take focus, older ones aren't
    // tried.
    return entry && canTakeFocus(entry->node) ? entry->node.data() : nullptr;
}

QString FocusHistory::lastLabel() const
{
    const FocusEntry* entry = lastFocusEntry();
    return entry ? entry->label : QString();
}

} // namespace ostrel
