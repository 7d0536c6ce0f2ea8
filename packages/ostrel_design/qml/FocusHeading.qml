// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// A section title over its content: white while focus is inside the section, white 70 %
// otherwise, the change eased over 180 ms; the title line is 48 high.
FocusScope {
    id: heading

    property string title
    default property alias content: body.data
    readonly property bool focusedInside: heading.activeFocus

    implicitWidth: Math.max(titleText.implicitWidth, body.childrenRect.width)
    implicitHeight: 48 + body.childrenRect.height

    Text {
        id: titleText
        textFormat: Text.PlainText
        objectName: "focus-heading:title"
        height: 48
        verticalAlignment: Text.AlignVCenter
        text: heading.title
        font.pixelSize: 22
        font.weight: Font.Bold
        color: heading.focusedInside ? "#FFFFFFFF" : "#B3FFFFFF"
        Behavior on color { ColorAnimation { duration: 180 } }
    }

    Item {
        id: body
        y: 48
        width: heading.width
        height: childrenRect.height
    }
}
