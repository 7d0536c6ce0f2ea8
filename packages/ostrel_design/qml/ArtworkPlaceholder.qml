// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// What artwork shows until its image arrives: a dark diagonal gradient.
GradientBox {
    gradients: Backdrops.artworkPlaceholderGradients()
}
