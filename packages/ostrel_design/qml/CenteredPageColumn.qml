// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// Its content at the top centre, at most `maxWidth` wide.
Item {
    id: column

    default property alias content: holder.data
    property real maxWidth: 720
    readonly property real contentWidth: holder.width

    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        width: Math.min(column.maxWidth, column.width)
        height: column.height
        x: (column.width - width) / 2
    }
}
