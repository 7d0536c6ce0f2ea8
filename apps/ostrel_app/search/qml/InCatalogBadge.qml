// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The brand-red pill on a result the user's sources hold: its languages ("EN · FR"), or "In
// your catalog" when they name none.
Rectangle {
    id: badge

    property string text

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 8
    radius: 999
    color: Theme.brandRed

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            width: 13
            height: 13
            name: "icon.check"
            color: "white"
        }
        Text {
            textFormat: Text.PlainText
            objectName: "search:badge-text"
            anchors.verticalCenter: parent.verticalCenter
            text: badge.text
            color: "white"
            font.pixelSize: 11
            font.bold: true
        }
    }
}
