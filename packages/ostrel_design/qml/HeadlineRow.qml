// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A headline taking the free width, then the trailing element.
Item {
    id: row

    property string title
    default property alias trailing: trail.data

    implicitHeight: Math.max(label.implicitHeight, trail.childrenRect.height)

    Text {
        id: label
        textFormat: Text.PlainText
        width: row.width - trail.width
        anchors.verticalCenter: parent.verticalCenter
        text: row.title
        font.family: Theme.headline3.font.family
        font.weight: Theme.headline3.font.weight
        font.letterSpacing: Theme.headline3.font.letterSpacing
        font.pixelSize: 22
        color: Theme.textPrimary
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
    }
    Item {
        id: trail
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
