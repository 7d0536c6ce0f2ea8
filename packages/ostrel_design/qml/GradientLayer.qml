// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A stack of gradients over its parent's whole area, drawn in the text direction of its
// surroundings so that mirrored screens get mirrored glows.
GradientLayerBox {
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    rightToLeft: LayoutMirroring.enabled
}
