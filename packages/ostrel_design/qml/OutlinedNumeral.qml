// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A rank drawn as an outline around its glyphs, in `color` (the top-ten cards brighten it
// while active), in the theme's display face unless given another.
OutlinedNumeralPainter {
    property color color: Qt.rgba(1, 1, 1, 0.42)
    font: Theme.display1.font
    outlineColor: color
    width: implicitWidth
    height: implicitHeight
}
