// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// The desktop hero's metadata: its texts, the rating after a star, then the genres, one line
// with a small dot between consecutive pieces.
Item {
    id: metaLine
    objectName: "desktop-detail:meta"
    property var texts: []
    property string rating
    property var extras: []
    property real size: 15
    readonly property var pieces: {
        const trimmed = list => (list || []).map(t => String(t).trim()).filter(t => t.length > 0)
        const all = trimmed(metaLine.texts).map(t => ({ kind: "text", text: t }))
        if (metaLine.rating.length > 0)
            all.push({ kind: "rating", text: metaLine.rating })
        return all.concat(trimmed(metaLine.extras).map(t => ({ kind: "text", text: t })))
    }
    // The pieces as read, dots as " · ", for tests and screen readers.
    readonly property string text: metaLine.pieces.map(p => p.kind === "rating" ? "★ " + p.text : p.text).join(" · ")
    visible: metaLine.pieces.length > 0
    implicitWidth: row.implicitWidth
    implicitHeight: metaLine.pieces.length > 0 ? row.implicitHeight : 0
    width: implicitWidth
    height: implicitHeight
    clip: true

    Row {
        id: row
        Repeater {
            model: metaLine.pieces
            Row {
                id: piece
                required property var modelData
                required property int index
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                Item {
                    objectName: "detail:meta-dot"
                    visible: piece.index > 0
                    width: visible ? 21 : 0
                    height: 3
                    anchors.verticalCenter: parent.verticalCenter
                    Rectangle {
                        anchors.centerIn: parent
                        width: 3
                        height: 3
                        radius: 1.5
                        color: Qt.rgba(1, 1, 1, 0.4)
                    }
                }
                Text {
                    visible: piece.modelData.kind === "rating"
                    width: visible ? implicitWidth + 4 : 0
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: "★"
                    color: "#F5B82E"
                    font.pixelSize: 16
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: piece.modelData.text
                    color: Qt.rgba(1, 1, 1, 0.8)
                    font.family: Theme.label1.font.family
                    font.pixelSize: metaLine.size
                    font.weight: Font.Medium
                }
            }
        }
    }
}
