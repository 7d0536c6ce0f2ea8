// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/enum_text.h"

namespace ostrel {

// Order fixed. The texts are those of the playback failure usage event.
OSTREL_ENUM(PlaybackFailureKind, unreachable, refused, gone, unsupportedFormat, interrupted, unknown)
OSTREL_ENUM_TEXTS(PlaybackFailureKind, "unreachable", "refused", "gone", "unsupported", "interrupted", "unknown")

OSTREL_ENUM(PlayerEscapeAction, clearDigitBuffer, exitFullscreen, close)

OSTREL_ENUM(PlayerControlsVisibilityState, hidden, visibleByPointerActivity, visibleByExplicitTap,
            visibleByWindowRefocus, visiblePinnedByOverlay)

// Order fixed: each reason maps by position to its visible state.
OSTREL_ENUM(PlayerControlsRevealReason, pointerActivity, explicitTap, windowRefocus)

constexpr PlayerControlsVisibilityState controlsVisibilityFor(PlayerControlsRevealReason reason)
{
    constexpr PlayerControlsVisibilityState visible[] = {
        PlayerControlsVisibilityState::visibleByPointerActivity,
        PlayerControlsVisibilityState::visibleByExplicitTap,
        PlayerControlsVisibilityState::visibleByWindowRefocus,
    };
    return visible[enumIndex(reason)];
}

OSTREL_ENUM(PlayerTapZone, left, center, right)

// Decoder choice handed to the player.
OSTREL_ENUM(ForceDecoder, auto_, hardware, software)

namespace priv {

// Order fixed.
OSTREL_PRIVATE_ENUM(UpNextMode, countdown, manual, stillWatching)
// Order fixed.
OSTREL_PRIVATE_ENUM(PlayerVideoFitMode, fit, zoom, stretch)

} // namespace priv
} // namespace ostrel
