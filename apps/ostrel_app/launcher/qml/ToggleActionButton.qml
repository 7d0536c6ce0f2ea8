// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// A round toggle of the desktop details hero; its label is its tooltip.
DesignButton {
    id: round
    property bool selected: false
    property string label
    kind: "outlined"
    text: ""
    fill: round.selected ? Theme.white18 : "transparent"
    horizontalPadding: 12
    implicitHeight: 48
    implicitWidth: 48
    radius: height / 2
    borderColor: Theme.white20
    borderWidth: 1
    Accessible.name: round.label
    Rectangle {
        visible: round.hovered
        y: -height - 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: tip.implicitWidth + 16
        height: tip.implicitHeight + 10
        radius: 8
        color: "#22252E"
        Text {
            id: tip
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: round.label
            color: Theme.textPrimary
            font: Theme.label3.font
        }
    }

}
