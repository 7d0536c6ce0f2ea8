// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The body of a confirmation dialog on a floating panel: the title, the message and the
// dialog's actions (a DialogActions given as the content).
Rectangle {
    id: dialog

    property string title
    property string message
    default property alias actions: actionsHolder.data

    implicitWidth: 440
    implicitHeight: column.implicitHeight + 48
    radius: 18
    color: Theme.panelBackground
    border.width: 1
    border.color: Theme.white10

    Column {
        id: column
        x: 24
        y: 24
        width: dialog.width - 48
        spacing: 0

        Text {
            textFormat: Text.PlainText
            objectName: "confirm-dialog:title"
            width: parent.width
            text: dialog.title
            font: Theme.title1.font
            color: Theme.textPrimary
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
        }
        Text {
            textFormat: Text.PlainText
            visible: dialog.message.length > 0
            width: parent.width
            topPadding: 10
            text: dialog.message
            font: Theme.body2.font
            lineHeight: 1.4
            color: Theme.white70
            wrapMode: Text.Wrap
        }
        Item {
            width: parent.width
            height: 24
        }
        Item {
            id: actionsHolder
            width: parent.width
            height: childrenRect.height
            onChildrenChanged: {
                for (let i = 0; i < children.length; ++i)
                    children[i].width = Qt.binding(() => actionsHolder.width)
            }
        }
    }
}
