// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/state_container.h"
#include "sync/sync_enums.h"

#include <QString>

#include <memory>
#include <set>

namespace ostrel {

// The kinds a round changed wait here while something holds them (a profile switch, whose
// screens must not be read again half way), and are all let go once the last holder leaves.
class SyncKindHolds {
public:
    void hold(const QString& holder);
    // Answers the kinds parked meanwhile when this was the last holder; empty otherwise.
    std::set<SyncEntity> letGo(const QString& holder);

    // With holders, parks the kinds and releases nothing; else releases the parked ones with them.
    std::set<SyncEntity> releaseChangedSyncKinds(const std::set<SyncEntity>& kinds);

    bool isHeld() const { return !m_holders.empty(); }
    const std::set<SyncEntity>& parked() const { return m_parked; }

private:
    std::set<QString> m_holders;
    std::set<SyncEntity> m_parked;
};

// The app's one set of holds.
inline const ComputedHolder<std::shared_ptr<SyncKindHolds>> syncKindHoldsState{
    "syncKindHolds", [](Ref&) { return std::make_shared<SyncKindHolds>(); }};

} // namespace ostrel
