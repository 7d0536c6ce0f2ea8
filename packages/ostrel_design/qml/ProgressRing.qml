// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A small ring: `value` in 0..1 (clamped), or indeterminate (turning) when `value` is negative.
ProgressRingPainter {
    id: ring

    implicitWidth: 18
    implicitHeight: 18
    color: Theme.textPrimary

    RotationAnimator on rotation {
        running: ring.value < 0 && ring.visible && !Theme.reduceMotion
        from: 0
        to: 360
        duration: 1000
        loops: Animation.Infinite
    }
}
