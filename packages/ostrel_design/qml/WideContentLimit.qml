// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// On screens whose shorter side is at least 600, holds its content in a box at most 720 wide,
// placed by `alignment`; on smaller screens the content takes the whole width.
Item {
    id: limit

    default property alias content: holder.data
    property int alignment: Qt.AlignHCenter
    readonly property real screenShortSide: Window.window ? Math.min(Window.window.width, Window.window.height) : 0
    readonly property bool limited: screenShortSide >= 600

    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        objectName: "wide-content-limit:box"
        width: limit.limited ? Math.min(720, limit.width) : limit.width
        height: limit.height
        x: !limit.limited ? 0 : (limit.alignment & Qt.AlignRight) ? limit.width - width
            : (limit.alignment & Qt.AlignLeft) ? 0 : (limit.width - width) / 2
    }
}
