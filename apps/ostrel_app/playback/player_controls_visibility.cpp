// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/player_controls_visibility.h"

namespace ostrel {

// Moves the controls between hidden, revealed and pinned, with the pin outranking the others:
// reveals and hides are refused until release() restores what pin() saved.
bool PlayerControlsVisibility::applyReveal(PlayerControlsRevealReason reason)
{
    if (isPinned())
        return false;
    const PlayerControlsVisibilityState next = controlsVisibilityFor(reason);
    const bool changed = next != m_state;
    m_state = next;
    return changed;
}

bool PlayerControlsVisibility::hide()
{
    if (isHidden() || isPinned())
        return false;
    m_state = PlayerControlsVisibilityState::hidden;
    return true;
}

bool PlayerControlsVisibility::pin()
{
    if (isPinned())
        return false;
    // The check above keeps a second pin from saving the pinned state here, which release() would
    // then restore.
    m_beforePin = m_state;
    m_state = PlayerControlsVisibilityState::visiblePinnedByOverlay;
    return true;
}

bool PlayerControlsVisibility::release()
{
    if (!isPinned())
        return false;
    const std::optional<PlayerControlsVisibilityState> before = m_beforePin;
    m_beforePin.reset();
    // Pinned from hidden, the controls stay visible and the ordinary auto-hide can take them.
    m_state = !before || *before == PlayerControlsVisibilityState::hidden
                  ? PlayerControlsVisibilityState::visibleByPointerActivity
                  : *before;
    return true;
}

} // namespace ostrel
