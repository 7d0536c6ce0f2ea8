// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A raised warm-dark card, radius 24, with a deep shadow and 20 of padding.
Item {
    id: card

    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width + 40
    implicitHeight: holder.childrenRect.height + 40

    SoftShadow {
        anchors.fill: parent
        radius: 24
        color: "#4D000000"
        blur: 40
        offsetY: 18
    }
    Rectangle {
        objectName: "raised-card:box"
        anchors.fill: parent
        radius: 24
        color: "#FF16100F"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.07)
    }
    Item {
        id: holder
        x: 20
        y: 20
        width: card.width - 40
        height: card.height - 40
    }
}
