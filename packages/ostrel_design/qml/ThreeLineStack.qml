// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// Three parts one over the other, as tall as they are, centred or aligned to the start.
Column {
    id: stack

    property bool centred: false
    property alias first: firstHolder.data
    property alias second: secondHolder.data
    property alias third: thirdHolder.data

    spacing: 8

    Item {
        id: firstHolder
        anchors.horizontalCenter: stack.centred ? stack.horizontalCenter : undefined
        width: childrenRect.width
        height: childrenRect.height
    }
    Item {
        id: secondHolder
        anchors.horizontalCenter: stack.centred ? stack.horizontalCenter : undefined
        width: childrenRect.width
        height: childrenRect.height
    }
    Item {
        id: thirdHolder
        anchors.horizontalCenter: stack.centred ? stack.horizontalCenter : undefined
        width: childrenRect.width
        height: childrenRect.height
    }
}
