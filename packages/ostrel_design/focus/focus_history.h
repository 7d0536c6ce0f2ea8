// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The bounded memory of focused controls that lets a page, or the way back from the rail,
// land where the user left off.

#include "focus/focus_regions.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QString>

namespace ostrel {

struct FocusEntry {
    QPointer<QQuickItem> node;
    QString region; // empty: none
    QString route; // empty: none
    QString label; // the control's focus id; empty: none

    // Valid while the node can take focus, or would once the page over its own goes: a covered
    // page keeps its controls, so Back lands where the user left it.
    bool isValid() const { return canTakeFocus(node) || isHeldByCoveredPage(node); }
    QString toString() const;
};

class FocusHistory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by TvFocusShell")

public:
    static constexpr int defaultCapacity = 80;

    explicit FocusHistory(int capacity = defaultCapacity, QObject* parent = nullptr);

    int capacity() const { return m_capacity; }
    const QList<FocusEntry>& entries() const { return m_entries; }

    void recordFocusEntry(const FocusEntry& entry);
    const FocusEntry* lastFocusEntry() const;
    int pruneFocusHistory();
    const FocusEntry* latestEntryForRoute(const QString& route) const;
    const FocusEntry* latestEntryForRegion(const QString& region) const;
    // The `memory` lookup of the directional policy.
    QQuickItem* rememberedNodeForRegion(const QString& region) const;
    void clear() { m_entries.clear(); }

    Q_INVOKABLE int size() const { return int(m_entries.size()); }
    Q_INVOKABLE QString lastLabel() const;

private:
    int m_capacity;
    QList<FocusEntry> m_entries; // oldest first
};

// Whether focus is remembered, and for which regions (empty: every region, and controls
// without one).
struct TvFocusSettings {
    bool enabled = false;
    int historyCapacity = FocusHistory::defaultCapacity;
    QSet<QString> rememberedRegions;

    bool operator==(const TvFocusSettings&) const = default;
};

} // namespace ostrel
