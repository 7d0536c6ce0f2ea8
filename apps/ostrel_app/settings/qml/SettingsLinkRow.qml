// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// qmllint disable unqualified

// A TV card that opens a page or a chooser: icon, title, subtitle (may hold line breaks) and a
// chevron. An entry row is where the page's focus starts.
FocusableTile {
    id: row

    property string title
    property string subtitle
    property string icon
    property bool isEntry: false
    property bool autofocusRow: false

    signal triggered()

    objectName: focusId
    region: "tv-page"
    radius: 16
    isEntryPoint: row.isEntry
    autofocus: row.isEntry && row.autofocusRow
    handOffOnRemove: row.isEntry
    entryPriority: row.isEntry && row.autofocusRow ? 100 : 0
    implicitHeight: Math.max(76, texts.implicitHeight + 32)
    onActivated: row.triggered()

    Rectangle {
        width: row.width
        height: row.height
        radius: row.radius
        color: Theme.white04

        Icon {
            id: lead
            visible: row.icon.length > 0
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            name: row.icon
            color: Theme.white70
        }
        Column {
            id: texts
            x: lead.visible ? 60 : 20
            width: parent.width - x - 56
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                textFormat: Text.PlainText
                objectName: "link-row:title"
                width: parent.width
                text: row.title
                elide: Text.ElideRight
                font.family: Theme.title3.font.family
                font.pixelSize: Theme.title3.font.pixelSize
                font.weight: Font.Bold
                color: Theme.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                objectName: "link-row:subtitle"
                visible: row.subtitle.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                text: row.subtitle
                font: Theme.body2.font
                color: Theme.white70
            }
        }
        Icon {
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            name: Qt.locale().textDirection === Qt.RightToLeft ? "icon.chevron-left" : "icon.chevron-right"
            color: Theme.white70
        }
    }
}
