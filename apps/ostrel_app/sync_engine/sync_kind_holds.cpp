// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync_engine/sync_kind_holds.h"

namespace ostrel {

// Parks changed kinds while holders remain and hands the whole set out once, to whichever call
// finds no holder left.
void SyncKindHolds::hold(const QString& holder) { m_holders.insert(holder); }

std::set<SyncEntity> SyncKindHolds::letGo(const QString& holder)
{
    // Letting go of a name that is not held answers nothing.
    if (m_holders.erase(holder) == 0 || !m_holders.empty())
        return {};
    return std::exchange(m_parked, {});
}

std::set<SyncEntity> SyncKindHolds::releaseChangedSyncKinds(const std::set<SyncEntity>& kinds)
{
    m_parked.insert(kinds.begin(), kinds.end());
    if (isHeld())
        return {};
    return std::exchange(m_parked, {});
}

} // namespace ostrel
