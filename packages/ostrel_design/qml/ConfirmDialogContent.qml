// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The body of every confirmation dialog: the title, then a column of at most 420 holding the
// message, the optional extra content (a field or a small form) and the dialog's actions (a
// DialogActions given as the content). The buttons live in the column, not in a row of the
// frame, so that they keep to its width.
Rectangle {
    id: dialog
    objectName: "confirm-dialog"

    property string title
    property string message
    default property alias actions: actionsHolder.data
    property alias extraContent: extraHolder.data
    // Handed on for the dialog that holds a form of several fields; the frame is the same.
    property bool contentFlag: false
    // A dialog that sets a form beside the TV keyboard needs a wider column.
    property real maxContentWidth: 420
    readonly property real contentWidth: Math.max(0, Math.min(dialog.maxContentWidth, dialog.width - 48))

    implicitWidth: 420 + 48
    implicitHeight: titleText.y + titleText.implicitHeight + column.implicitHeight + 12 + 20
    radius: 24
    color: Qt.rgba(13 / 255, 15 / 255, 23 / 255, 1)
    border.width: 0

    // A tap on the body never reaches the scrim under it.
    MouseArea { anchors.fill: parent; z: -1 }

    Text {
        id: titleText
        textFormat: Text.PlainText
        objectName: "confirm-dialog:title"
        x: 24
        y: 24
        width: dialog.width - 48
        text: dialog.title
        font.family: Theme.title1.font.family
        font.pixelSize: Theme.title1.font.pixelSize
        font.weight: Font.Bold
        color: Theme.textPrimary
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
    }

    Column {
        id: column
        objectName: "confirm-dialog:content"
        x: 24
        y: titleText.y + titleText.implicitHeight + 12
        width: dialog.contentWidth
        spacing: 0

        Text {
            textFormat: Text.PlainText
            objectName: "confirm-dialog:message"
            visible: dialog.message.length > 0
            width: parent.width
            text: dialog.message
            font: Theme.body2.font
            lineHeight: 1.45
            color: Theme.white70
            wrapMode: Text.Wrap
        }
        Item {
            objectName: "confirm-dialog:extra-gap"
            visible: extraHolder.children.length > 0
            width: parent.width
            height: 18
        }
        Item {
            id: extraHolder
            objectName: "confirm-dialog:extra"
            visible: children.length > 0
            width: parent.width
            height: childrenRect.height
            onChildrenChanged: {
                for (let i = 0; i < children.length; ++i)
                    children[i].width = Qt.binding(() => extraHolder.width)
            }
        }
        Item {
            width: parent.width
            height: 22
        }
        Item {
            id: actionsHolder
            width: parent.width
            // As tall as the actions ask: a dialog's own tap catcher lands here too, and as it
            // fills the holder the children's rect would keep the first (stacked) height.
            height: {
                let tallest = 0
                for (let i = 0; i < children.length; ++i)
                    tallest = Math.max(tallest, children[i].implicitHeight)
                return tallest
            }
            onChildrenChanged: {
                for (let i = 0; i < children.length; ++i)
                    children[i].width = Qt.binding(() => actionsHolder.width)
            }
        }
    }
}
