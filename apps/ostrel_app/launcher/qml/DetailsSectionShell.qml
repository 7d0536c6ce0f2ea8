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
    // Drawn beside the title when given.
    property Component trailing: null
    default property alias content: body.data
    spacing: 16

    Row {
        x: shell.sideMargin
        width: shell.width - 2 * shell.sideMargin
        spacing: 20
        Text {
            objectName: "section-title:" + shell.title
            textFormat: Text.PlainText
            width: parent.width - (trailingSlot.item ? trailingSlot.width + parent.spacing : 0)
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
    }
    Item {
        id: body
        width: shell.width
        implicitHeight: body.childrenRect.height
        height: implicitHeight
    }
}
