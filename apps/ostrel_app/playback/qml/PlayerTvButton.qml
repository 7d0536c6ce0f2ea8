// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// The round button of the TV controls: a focusable tile of "tv-player-controls".
FocusableTile {
    id: button

    property string icon
    property string glyph
    property real diameter: 42
    property bool busy: false
    property bool highlighted: false
    // The glyph struck through (subtitles off).
    property bool crossedOut: false
    property bool actionable: true
    property string label
    signal triggered()

    region: "tv-player-controls"
    radius: diameter
    width: diameter
    height: diameter
    entryPriority: autofocus ? 100 : 0
    opacity: actionable ? 1 : 0.4
    onActivated: if (button.actionable && !button.busy) button.triggered()
    Accessible.name: button.label

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: button.focused ? "white" : Qt.rgba(0, 0, 0, 0.5)
        border.color: button.highlighted ? Theme.accentRed : "transparent"
        border.width: 2
        Icon {
            anchors.centerIn: parent
            visible: !button.busy && button.icon.length > 0
            width: button.diameter * 0.46
            height: width
            name: button.icon
            color: button.focused ? "black" : button.highlighted ? Theme.accentRed : "white"
        }
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            visible: !button.busy && button.icon.length === 0
            text: button.glyph
            color: button.focused ? "black" : button.highlighted ? Theme.accentRed : "white"
            font.pixelSize: button.diameter * 0.32
            font.bold: true
            font.strikeout: button.crossedOut
        }
        LoadingIndicator {
            anchors.centerIn: parent
            visible: button.busy
            loaderStyle: "mono"
            sizeClass: "sm"
        }
    }
}
