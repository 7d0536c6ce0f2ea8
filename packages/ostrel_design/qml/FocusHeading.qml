// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// A section title over its content: white while the focus is inside the section, white 70 %
// otherwise, the change eased over 180 ms; the title line is 48 high. Not a focus scope of its
// own, so the arrows still walk from one section's controls to the next one's.
Item {
    id: heading

    property string title
    property font titleFont: Qt.font({ pixelSize: 22, weight: Font.Bold })
    default property alias content: body.data
    // Whether the window's focused item is this section or lies inside it.
    readonly property bool focused: {
        for (let item = heading.Window.activeFocusItem; item; item = item.parent) {
            if (item === heading)
                return true
        }
        return false
    }

    implicitWidth: Math.max(titleText.implicitWidth, body.childrenRect.width)
    implicitHeight: 48 + body.childrenRect.height

    Text {
        id: titleText
        textFormat: Text.PlainText
        objectName: "focus-heading:title"
        width: heading.width
        height: 48
        verticalAlignment: Text.AlignVCenter
        text: heading.title
        font: heading.titleFont
        elide: Text.ElideRight
        maximumLineCount: 1
        color: heading.focused ? "#FFFFFFFF" : "#B3FFFFFF"
        Behavior on color { ColorAnimation { duration: 180 } }
    }

    Item {
        id: body
        y: 48
        width: heading.width
        height: Math.max(0, heading.height - 48)
    }
}
