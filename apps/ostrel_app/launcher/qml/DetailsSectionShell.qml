// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A titled section of a details page: the title taking the free width, an optional element
// beside it, then the content, all inside the page's side margin.
Column {
    id: shell
    property string title
    property real sideMargin: 0
    property font titleFont: Theme.title2.font
    property real titleHeight: -1
    // Drawn beside the title when given: made here, or an item of the caller's moved here.
    property Component trailing: null
    property Item trailingItem: null
    onTrailingItemChanged: if (shell.trailingItem) shell.trailingItem.parent = itemSlot
    default property alias content: body.data
    spacing: 16

    Row {
        x: shell.sideMargin
        width: shell.width - 2 * shell.sideMargin
        spacing: 20
        Text {
            objectName: "section-title:" + shell.title
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            readonly property real trailingWidth: trailingSlot.item ? trailingSlot.width : shell.trailingItem ? itemSlot.width : 0
            width: parent.width - (trailingWidth > 0 ? trailingWidth + parent.spacing : 0)
            text: shell.title
            color: Theme.textPrimary
            font: shell.titleFont
            height: shell.titleHeight >= 0 ? shell.titleHeight : implicitHeight
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Loader {
            id: trailingSlot
            active: shell.trailing !== null
            sourceComponent: shell.trailing
        }
        Item {
            id: itemSlot
            visible: shell.trailingItem !== null
            anchors.verticalCenter: parent.verticalCenter
            width: shell.trailingItem ? shell.trailingItem.width : 0
            height: shell.trailingItem ? shell.trailingItem.height : 0
        }
    }
    Item {
        id: body
        width: shell.width
        implicitHeight: body.childrenRect.height
        height: implicitHeight
    }
}
