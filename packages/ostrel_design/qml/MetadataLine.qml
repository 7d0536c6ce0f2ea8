// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Design

// A title's line of facts: its texts, the rating after an amber star, then the extras, a small
// dot between two pieces. Too narrow, the extras go from the first that no longer fits and the
// rest shrink with an ellipsis.
Item {
    id: metaLine
    property var texts: []
    property string rating
    property var trailingParts: []
    property real size: 15
    // Laid out within this width; the line is never wider than its pieces.
    property real availableWidth: Infinity
    readonly property real separatorWidth: 25
    readonly property var pieces: {
        const trimmed = list => (list || []).map(t => String(t).trim()).filter(t => t.length > 0)
        const all = trimmed(metaLine.texts).map(t => ({ kind: "text", text: t }))
        if (metaLine.rating.length > 0)
            all.push({ kind: "rating", text: metaLine.rating })
        let used = all.reduce((sum, p, i) => sum + (i > 0 ? metaLine.separatorWidth : 0) + metaLine.pieceWidth(p), 0)
        for (const extra of trimmed(metaLine.trailingParts).map(t => ({ kind: "text", text: t }))) {
            const next = used + (all.length > 0 ? metaLine.separatorWidth : 0) + metaLine.pieceWidth(extra)
            if (next > metaLine.availableWidth)
                break
            all.push(extra)
            used = next
        }
        return all
    }
    readonly property real naturalWidth: metaLine.pieces.reduce(
        (sum, p, i) => sum + (i > 0 ? metaLine.separatorWidth : 0) + metaLine.pieceWidth(p), 0)
    readonly property bool overflowing: metaLine.naturalWidth > metaLine.availableWidth
    // The pieces as read, dots as " · ", for tests.
    readonly property string text: metaLine.pieces.map(p => p.kind === "rating" ? "★ " + p.text : p.text).join(" · ")
    function pieceWidth(piece) {
        return measure.advanceWidth(piece.text) + (piece.kind === "rating" ? 22 : 0)
    }
    FontMetrics {
        id: measure
        font.family: Theme.label1.font.family
        font.pixelSize: metaLine.size
        font.weight: Font.Medium
    }
    visible: metaLine.pieces.length > 0
    implicitWidth: Math.min(metaLine.naturalWidth, metaLine.availableWidth)
    // As high as its text; the larger star stands out of it rather than pushing what follows.
    implicitHeight: metaLine.pieces.length > 0 ? measure.height : 0
    width: implicitWidth
    height: implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: metaLine.pieces.map(p => p.text).join(", ")

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        Repeater {
            model: metaLine.pieces
            Row {
                id: piece
                required property var modelData
                required property int index
                readonly property real natural: metaLine.pieceWidth(piece.modelData)
                // Overflowing, every piece gives up its share; otherwise only the last may.
                readonly property real room: metaLine.overflowing
                    ? piece.natural * metaLine.availableWidth / metaLine.naturalWidth - (piece.index > 0 ? metaLine.separatorWidth : 0)
                    : piece.natural
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                Accessible.ignored: true
                MetadataDot {
                    visible: piece.index > 0
                    width: visible ? metaLine.separatorWidth : 0
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    objectName: "detail:meta-star"
                    visible: piece.modelData.kind === "rating"
                    width: visible ? 22 : 0
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: "★"
                    color: "#FFC542"
                    font.pixelSize: 17
                }
                Text {
                    width: Math.max(0, Math.min(implicitWidth, piece.room - (piece.modelData.kind === "rating" ? 22 : 0)))
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: piece.modelData.text
                    elide: Text.ElideRight
                    color: Qt.rgba(1, 1, 1, 0.78)
                    font.family: Theme.label1.font.family
                    font.pixelSize: metaLine.size
                    font.weight: Font.Medium
                }
            }
        }
    }
}
