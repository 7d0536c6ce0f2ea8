// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// A round toggle of the details hero; on TV it carries its label, elsewhere the label is its
// tooltip.
DesignButton {
    id: round
    property bool tv: false
    property bool selected: false
    property string label
    kind: "outlined"
    text: round.tv ? round.label : ""
    fill: round.selected ? Theme.white18 : "transparent"
    horizontalPadding: round.tv ? 18 : 12
    implicitHeight: round.tv ? 52 : 48
    implicitWidth: round.tv ? labelMetrics.advanceWidth + 2 * horizontalPadding + iconSize + 8 : 48
    TextMetrics {
        id: labelMetrics
        font: round.font
        text: round.label
    }
    radius: height / 2
    borderColor: round.focused && round.tv ? "white" : Theme.white20
    borderWidth: round.focused && round.tv ? 2.5 : 1
    Accessible.name: round.label
    // The label of a round button is its tooltip.
    Rectangle {
        visible: !round.tv && round.hovered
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
