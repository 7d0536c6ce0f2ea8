// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// Wrapped text that does not end on a lone word: laid out at the narrowest width (in steps of
// 4, down to 60 % or the widest word) that keeps its line count and ends on two words.
Item {
    id: balanced

    property string text
    property font font: Theme.body3.font
    property color color: Theme.textPrimary
    property real lineHeight: 1

    readonly property real layoutWidth: DesignText.balancedWidth(text, font, width)

    implicitWidth: Math.ceil(DesignText.textWidth(text, font))
    implicitHeight: label.implicitHeight

    Text {
        id: label
        textFormat: Text.PlainText
        width: balanced.layoutWidth
        text: balanced.text
        font: balanced.font
        color: balanced.color
        lineHeight: balanced.lineHeight
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
}
