// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// A group of the TV groups editor: its name over its channel count and whether it shows;
// activating it asks for the opposite.
FocusableTile {
    id: row

    property string groupKey
    property string name
    property string count
    property bool shown: true

    signal toggled(bool visible)

    objectName: "live-groups:" + groupKey
    focusId: objectName
    radius: 10
    implicitHeight: Math.max(60, column.implicitHeight + 20)
    onActivated: row.toggled(!row.shown)

    Column {
        id: column
        x: 16
        width: parent.width - 32 - 40
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: row.name
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Theme.textPrimary
            font.pixelSize: 17
        }
        Text {
            textFormat: Text.PlainText
            text: row.count
            color: Theme.white70
            font.pixelSize: 13
        }
    }
    Icon {
        objectName: "live-groups:visibility:" + row.groupKey
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        name: row.shown ? "icon.eye" : "icon.eye-off"
        color: row.shown ? Theme.brandRed : Theme.white40
    }
}
