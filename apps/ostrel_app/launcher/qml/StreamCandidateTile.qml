// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus

// One stream of the TV sources page: its label over its source, quality, size and how sure the
// match is, a "Play" badge on the recommended (first) one and a chevron.
FocusableTile {
    id: row
    required property int index
    required property var modelData
    readonly property bool current: row.index === 0
    objectName: "tv-source:" + row.modelData.id
    focusId: "tv-source:" + row.modelData.id
    region: "tv-page"
    radius: 18
    autofocus: row.current
    entryPriority: row.current ? 100 : 0
    height: rowText.implicitHeight + 36
    Rectangle {
        width: row.width
        height: row.height
        radius: 18
        color: row.focused ? Theme.white12 : Theme.white04
        border.width: row.focused ? 2.5 : 1
        border.color: row.focused ? "white" : Theme.white10
        Column {
            id: rowText
            x: 20
            y: 18
            width: row.width - 20 - 84
            spacing: 6
            Text {
                objectName: "tv-source-label:" + row.index
                textFormat: Text.PlainText
                width: parent.width
                text: row.modelData.title
                color: Theme.textPrimary
                font: Theme.label1.font
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                objectName: "tv-source-detail:" + row.index
                textFormat: Text.PlainText
                width: parent.width
                text: [row.modelData.detail, row.modelData.match]
                    .filter(part => part.length > 0).join(" • ")
                color: Theme.white70
                font: Theme.label2.font
                wrapMode: Text.WordWrap
                maximumLineCount: 4
                elide: Text.ElideRight
            }
        }
        // The recommended stream is the one Play would start.
        Rectangle {
            visible: row.current
            anchors.right: chevron.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: badge.implicitWidth + 24
            height: badge.implicitHeight + 10
            radius: height / 2
            color: Theme.brandRed
            Text {
                id: badge
                objectName: "tv-source-current:" + row.index
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: L10n.text("Play", "Lecture")
                color: "white"
                font: Theme.label2.font
            }
        }
        Icon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            name: "icon.chevron-right"
            color: row.focused ? "white" : Theme.white40
        }
    }
}
