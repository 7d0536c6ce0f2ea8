// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// Shows its child once the inherited animation has a positive value.
Item {
    id: reveal
    default property alias content: holder.data
    property RouteAnimation animation: null
    readonly property bool revealed: !animation || animation.value > 0

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        visible: reveal.revealed
    }
}
