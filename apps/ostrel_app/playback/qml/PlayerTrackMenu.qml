// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel.Design

// The pop-up menu of the player's audio, subtitle and display-mode choices: rows 48 high with
// the label (the chosen one in the accent colour), a second line when there is one, and a
// tick at the right (or its empty space, so that labels stay aligned).
Menu {
    id: menu

    // Each entry: {id, label, secondary, selected}, or {divider: true}.
    property var entries: []
    signal chosen(string id)

    width: 300
    padding: 6
    background: Rectangle {
        radius: 12
        color: Qt.rgba(0.1, 0.1, 0.11, 0.97)
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }

    Repeater {
        model: menu.entries
        MenuItem {
            id: row
            required property var modelData
            required property int index
            readonly property bool divider: row.modelData.divider === true
            objectName: row.divider ? "player:menu-divider" : "player:menu-entry:" + row.modelData.id
            enabled: !row.divider
            implicitHeight: row.divider ? 9 : 48
            height: implicitHeight
            width: menu.availableWidth
            padding: 0
            // Closed before the choice rebuilds the rows (this one included).
            onTriggered: {
                const id = row.modelData.id
                menu.close()
                menu.chosen(id)
            }
            background: Rectangle {
                radius: 8
                color: row.highlighted && !row.divider ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
            }
            contentItem: Item {
                Rectangle {
                    visible: row.divider
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 1
                    color: Qt.rgba(1, 1, 1, 0.15)
                }
                Column {
                    visible: !row.divider
                    x: 12
                    width: parent.width - 12 - 18 - 20
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: row.divider ? "" : row.modelData.label
                        color: !row.divider && row.modelData.selected ? Theme.accentRed : "white"
                        font.pixelSize: 15
                        font.bold: !row.divider && row.modelData.selected
                        elide: Text.ElideRight
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        visible: !row.divider && (row.modelData.secondary || "").length > 0
                        text: row.divider ? "" : (row.modelData.secondary || "")
                        color: Theme.white70
                        font.pixelSize: 12
                        elide: Text.ElideRight
                    }
                }
                Icon {
                    objectName: "player:menu-tick"
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    name: "icon.check"
                    color: Theme.accentRed
                    opacity: !row.divider && row.modelData.selected ? 1 : 0
                    visible: !row.divider
                }
            }
        }
    }
}
