// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// The large submit pill of the TV sign-in and sign-up form.
FocusableTile {
    id: submit

    property string label
    property string icon
    signal triggered()

    region: "tv-page"
    implicitWidth: row.implicitWidth + 56
    implicitHeight: 62
    onActivated: submit.triggered()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.brandRed
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 10
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: submit.icon.length > 0
                width: 22
                height: 22
                name: submit.icon
                color: "white"
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: submit.label
                color: "white"
                font.pixelSize: 20
                font.bold: true
            }
        }
    }
}
