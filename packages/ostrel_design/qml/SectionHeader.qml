// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A section's title with its optional subtitle, and 16 apart the trailing element.
Item {
    id: header

    property string title
    property string subtitle
    default property alias trailing: trail.data

    implicitHeight: Math.max(texts.implicitHeight, trail.childrenRect.height)

    Column {
        id: texts
        width: header.width - (trail.width > 0 ? trail.width + 16 : 0)
        anchors.verticalCenter: parent.verticalCenter

        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: header.title
            font.family: Theme.headline3.font.family
            font.pixelSize: Theme.headline3.font.pixelSize
            font.letterSpacing: Theme.headline3.font.letterSpacing
            font.weight: 700
            color: Theme.textPrimary
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
        }
        Text {
            textFormat: Text.PlainText
            visible: header.subtitle.length > 0
            width: parent.width
            topPadding: 4
            text: header.subtitle
            font: Theme.body2.font
            color: Theme.white70
            wrapMode: Text.Wrap
        }
    }
    Item {
        id: trail
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
