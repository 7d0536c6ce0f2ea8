// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "playback/playback_enums.h"

#include <optional>

namespace ostrel {

// Whether the player's controls show, and why: revealed by the viewer, or pinned by an overlay
// (error card, up-next card, channel picker) that needs them until it goes.
class PlayerControlsVisibility {
public:
    PlayerControlsVisibilityState state() const { return m_state; }
    bool isPinned() const { return m_state == PlayerControlsVisibilityState::visiblePinnedByOverlay; }
    bool isHidden() const { return m_state == PlayerControlsVisibilityState::hidden; }

    // Reveals for the reason unless pinned; answers whether the state changed.
    bool applyReveal(PlayerControlsRevealReason reason);
    // The auto-hide step: answers whether the state changed (never while pinned).
    bool hide();
    // Answers whether the state changed.
    bool pin();
    // Back to the state before the pin (pointer activity when that was hidden); answers whether
    // the state changed.
    bool release();

private:
    PlayerControlsVisibilityState m_state = PlayerControlsVisibilityState::hidden;
    std::optional<PlayerControlsVisibilityState> m_beforePin;
};

} // namespace ostrel
