// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A channel's logo at 40 × 40, filling its box; a tile with a channel icon without one or
// when it fails.
Item {
    id: logoBox

    property string logo

    width: 40
    height: 40

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.white10
        visible: image.status !== Image.Ready
        Icon {
            anchors.centerIn: parent
            name: "icon.live"
            width: 20
            height: 20
            color: Theme.white70
        }
    }
    Image {
        id: image
        anchors.fill: parent
        source: logoBox.logo
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        clip: true
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }
}
