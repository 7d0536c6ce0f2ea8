// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// Marks a subtree as drawn for the TV surface; it holds its child and nothing else.
Item {
    default property alias content: holder.data
    // How wrapForTvSurface knows a subtree it was given is wrapped already.
    readonly property bool tvSurfaceRoot: true

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }
}
