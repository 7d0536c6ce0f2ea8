// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A titled section of a phone's details page: the title with an optional text at its right,
// 12 above what it holds (the children given).
Column {
    id: section
    property string title
    property string trailingText
    spacing: 12

    Item {
        width: section.width
        height: titleText.implicitHeight
        Text {
            id: titleText
            textFormat: Text.PlainText
            width: parent.width - (trailing.visible ? trailing.implicitWidth + 12 : 0)
            text: section.title
            color: Theme.textPrimary
            font.family: Theme.title3.font.family
            font.pixelSize: Theme.title3.font.pixelSize
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        Text {
            id: trailing
            objectName: "details-section:trailing"
            visible: section.trailingText.length > 0
            anchors.right: parent.right
            anchors.verticalCenter: titleText.verticalCenter
            textFormat: Text.PlainText
            text: section.trailingText
            color: Qt.rgba(1, 1, 1, 0.4)
            font: Theme.label2.font
        }
    }
}
