// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A status pill ("Unsupported", "Present", "New"): the label in white on the given colour.
Rectangle {
    id: badge

    property string label
    property color fill: Theme.white12

    implicitWidth: text.implicitWidth + 20
    implicitHeight: text.implicitHeight + 10
    radius: height / 2
    color: fill

    Text {
        id: text
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: badge.label
        font.family: Theme.label2.font.family
        font.pixelSize: Theme.label2.font.pixelSize
        font.weight: 700
        font.letterSpacing: 0.4
        color: "#FFFFFFFF"
    }
}
