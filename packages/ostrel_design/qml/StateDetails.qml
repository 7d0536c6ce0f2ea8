// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// The technical details of a state panel, behind a "Details" header that opens and closes
// them (240 ms, instant with reduce-motion).
Column {
    id: details

    property string text
    property string label: Motion.text("Details", "Détails")
    property bool centred: false
    property bool open: false

    spacing: 0

    FocusableRow {
        id: header
        objectName: "state:details"
        focusId: "state:details"
        radius: 10
        padding: 0
        anchors.horizontalCenter: details.centred ? parent.horizontalCenter : undefined
        onActivated: details.open = !details.open

        Item {
            width: headerRow.width + 16
            height: headerRow.height + 12
        Row {
            id: headerRow
            x: 8
            y: 6
            spacing: 4
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: details.label
                font: Theme.label2.font
                color: Theme.white40
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                name: details.open ? "icon.chevron-up" : "icon.chevron-down"
                color: Theme.white40
            }
        }
        }
    }

    Item {
        id: reveal
        objectName: "state:details-box"
        width: details.width
        clip: true
        height: details.open ? box.height + 8 : 0

        Behavior on height {
            NumberAnimation {
                duration: Motion.motionDuration(Theme.durationSwitch)
                easing.type: Easing.Bezier
                easing.bezierCurve: Theme.curveEnter
            }
        }

        Rectangle {
            id: box
            y: 8
            width: parent.width
            height: body.implicitHeight + 24
            radius: 10
            color: Theme.white04
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 13 / 255)

            TextEdit {
                id: body
                x: 12
                y: 12
                width: parent.width - 24
                text: details.text
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                color: Theme.white40
                font.family: "monospace"
                font.pixelSize: Theme.body3.font.pixelSize
            }
        }
    }
}
