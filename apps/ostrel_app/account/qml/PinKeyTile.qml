// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// A key or a button of the TV PIN keypad; a disabled one is dimmed and takes no focus.
Item {
    id: key

    property string label
    property string iconName
    property bool mirrorIcon: false
    property bool primary: false
    property bool autofocus: false
    // The dialog's key handling, which comes before the tile's own activation.
    property var keyHandler: null

    signal pressed()

    height: 64
    opacity: enabled ? 1 : 0.45
    Behavior on opacity { NumberAnimation { duration: 120 } }

    Rectangle {
        anchors.fill: parent
        radius: 18
        color: !key.enabled ? "#0DFFFFFF" : key.primary ? "#FFD90416" : "#14FFFFFF"
        border.width: 1
        border.color: !key.enabled ? "#73FFFFFF" : key.primary ? "#73EF1B2D" : "#1AFFFFFF"
    }
    FocusableTile {
        id: tile
        objectName: key.objectName + ":focus"
        anchors.fill: parent
        visible: key.enabled
        enabled: key.enabled
        region: "tv-page"
        focusScale: 1.02
        radius: 18
        autofocus: key.autofocus
        onActivated: key.pressed()
        Keys.priority: Keys.BeforeItem
        Keys.onPressed: (event) => { event.accepted = key.keyHandler ? key.keyHandler(event) : false }
    }
    Icon {
        anchors.centerIn: parent
        visible: key.iconName.length > 0
        width: 24
        height: 24
        name: key.iconName
        color: "white"
        transform: Scale { origin.x: 12; xScale: key.mirrorIcon ? -1 : 1 }
    }
    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        visible: key.label.length > 0
        leftPadding: 16
        rightPadding: 16
        text: key.label
        font.family: Theme.title2.font.family
        font.pixelSize: Theme.title2.font.pixelSize
        font.weight: Font.Bold
        color: "white"
    }
}
