// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A 32 by 32 pill (white 5 %, border white 8 %) holding one white 18 glyph; a press anywhere
// on the pill runs its action. Inside a tile that already takes the press, it is turned off
// and only drawn.
Rectangle {
    id: button

    property string icon: "icon.chevron-right"
    property string label

    signal clicked()

    width: 32
    height: 32
    radius: 16
    color: tap.pressed ? "#1AFFFFFF" : "#0DFFFFFF"
    border.width: 1
    border.color: "#14FFFFFF"
    Accessible.role: Accessible.Button
    Accessible.name: button.label

    Icon {
        anchors.centerIn: parent
        width: 18
        height: 18
        name: button.icon
        color: "white"
    }
    TapHandler {
        id: tap
        onTapped: button.clicked()
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
