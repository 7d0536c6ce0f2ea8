// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A channel's logo at 64 × 64, fitted whole; a dim channel icon without one or when it fails.
Item {
    id: logoBox

    property string logo

    width: 64
    height: 64

    Icon {
        anchors.centerIn: parent
        visible: image.status !== Image.Ready
        name: "icon.live"
        width: 32
        height: 32
        color: Theme.white40
    }
    Image {
        id: image
        anchors.fill: parent
        source: logoBox.logo
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }
}
