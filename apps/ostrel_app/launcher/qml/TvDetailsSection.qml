// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A titled section of a TV details page: the 48 high title line lights from 70 % white to white
// while the focus is inside, then the content.
FocusScope {
    id: section
    property string title
    readonly property bool focusInside: section.activeFocus
    default property alias content: body.data
    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: section.width
        Text {
            objectName: "section-title:" + section.title
            textFormat: Text.PlainText
            width: parent.width
            height: 48
            verticalAlignment: Text.AlignVCenter
            text: section.title
            color: section.focusInside ? "white" : Theme.white70
            font: Theme.title1.font
            elide: Text.ElideRight
            maximumLineCount: 1
            Behavior on color { ColorAnimation { duration: Motion.motionDuration(180) } }
        }
        Item {
            id: body
            width: section.width
            implicitHeight: body.childrenRect.height
            height: implicitHeight
        }
    }
}
