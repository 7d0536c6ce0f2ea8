// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Controls.Basic
import Ostrel.Design

// A round player button: an icon (or a short glyph text), its label as tooltip and accessible
// name; without an action it is dimmed and does nothing.
Item {
    id: button

    property string icon
    property string glyph
    property string label
    property real size: 42
    property bool active: false
    property bool busy: false
    property bool actionable: true
    // The glyph struck through (subtitles off).
    property bool crossedOut: false
    signal clicked()

    implicitWidth: size
    implicitHeight: size
    opacity: actionable ? 1 : 0.4
    Accessible.role: Accessible.Button
    Accessible.name: label

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: hover.hovered && button.actionable ? Qt.rgba(1, 1, 1, 0.18) : Qt.rgba(0, 0, 0, 0.35)
        border.color: button.active ? Theme.accentRed : "transparent"
        border.width: 2
    }
    Icon {
        anchors.centerIn: parent
        visible: !button.busy && button.icon.length > 0
        width: button.size * 0.5
        height: width
        name: button.icon
        color: button.active ? Theme.accentRed : "white"
    }
    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        visible: !button.busy && button.icon.length === 0
        text: button.glyph
        color: button.active ? Theme.accentRed : "white"
        font.pixelSize: button.size * 0.32
        font.bold: true
        font.strikeout: button.crossedOut
    }
    LoadingIndicator {
        anchors.centerIn: parent
        visible: button.busy
        loaderStyle: "mono"
        sizeClass: "sm"
    }
    HoverHandler { id: hover; enabled: button.actionable }
    // Takes the press for itself, so that the picture below does not take the tap as well; a
    // dimmed button swallows it.
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: if (button.actionable && !button.busy) button.clicked()
    }
    // Controls fading out are disabled: their tips go with them.
    ToolTip.visible: hover.hovered && button.enabled && button.label.length > 0
    ToolTip.text: button.label
    ToolTip.delay: 500
}
