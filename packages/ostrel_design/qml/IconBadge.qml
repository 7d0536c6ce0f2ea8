// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A rounded square holding a glyph: brand-red tinted with an accent glyph, or faint white.
Rectangle {
    id: badge

    property string glyph
    property real size: 36
    property bool accent: false

    implicitWidth: size
    implicitHeight: size
    radius: 0.28 * size
    color: accent ? Qt.rgba(0xD9 / 255, 0x04 / 255, 0x16 / 255, 0.16) : Qt.rgba(1, 1, 1, 0.07)

    Icon {
        anchors.centerIn: parent
        width: 0.52 * badge.size
        height: width
        name: badge.glyph
        color: badge.accent ? Theme.accentRed : Theme.textPrimary
    }
}
