// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A number drawn as a 3-point outline around its glyphs (the home's rank numbers: white at 0.9
// on a focused or hovered card, else 0.42).
OutlinedNumeralPainter {
    property int number: 0
    text: String(number)
    font: Theme.display1.font
    outlineColor: Qt.rgba(1, 1, 1, 0.42)
    width: implicitWidth
    height: implicitHeight
}
