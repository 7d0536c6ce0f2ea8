// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// One stream of "Where to watch" on desktop and mobile: its label over its source, quality and
// size; a tap plays it. The recommended stream is tinted with the brand's red.
Rectangle {
    id: row
    required property int index
    required property var modelData
    property bool current: false
    property bool highlighted: false
    signal activated()

    objectName: "detail:source:" + row.index
    height: rowColumn.implicitHeight + 24
    radius: 14
    color: row.highlighted ? (row.current ? Qt.rgba(0xD9 / 255, 0x04 / 255, 0x16 / 255, 0.22)
                                          : Qt.rgba(0xD9 / 255, 0x04 / 255, 0x16 / 255, 0.12))
                           : row.current ? Theme.white12 : Theme.white04
    border.width: 1
    border.color: row.highlighted ? Qt.rgba(0xD9 / 255, 0x04 / 255, 0x16 / 255, 0.45) : Theme.white10
    Column {
        id: rowColumn
        x: 16
        y: 12
        width: row.width - 32
        spacing: 4
        Text {
            objectName: "detail:source-title:" + row.index
            textFormat: Text.PlainText
            width: parent.width
            text: row.modelData.title
            color: Theme.textPrimary
            font: Theme.label1.font
            elide: Text.ElideRight
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: row.modelData.detail
            color: Theme.white70
            font: Theme.label2.font
            elide: Text.ElideRight
        }
        // A stream whose match with the title is in doubt says so.
        Row {
            visible: (row.modelData.uncertain || "").length > 0
            spacing: 4
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                width: 13
                height: 13
                name: "icon.warning"
                color: Theme.amber
            }
            Text {
                objectName: "detail:source-uncertain:" + row.index
                textFormat: Text.PlainText
                text: row.modelData.uncertain || ""
                color: Theme.amber
                font: Theme.label3.font
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: row.activated()
    }
}
